/*
 * Saves and loads whole FlashDataMap images, one file for each pair of cid and mid.
 * WriteLiveImageToCache copies the shared image and its name, and WriteDeviceCache stores them as
 * a length followed by the raw bytes. ReadDeviceCache accepts only that exact layout and fills the
 * caller's image last, after every check has passed.
 */
#include "device/DeviceCache.h"

#include "device/GlobalState.h"
#include "device/SaveWhole.h"
#include "device/UserFileRead.h"
#include "platform/AppPaths.h"

#include <QDataStream>

#include <cstring>
#include <mutex>

namespace {
// The struct's memory is the file format. If its size changes, older files are refused; if fields
// move while the size stays the same, older files are still accepted and read wrongly.
constexpr quint32 ImageSize = sizeof(FlashDataMap);
constexpr qint64 FileSize = ImageSize + sizeof(quint32);
// Far above the one size a cache file has: a larger file is not read, and not written over.
constexpr qint64 MaxFileBytes = 1 << 20;
} // namespace

QString DeviceCacheName(quint8 cid, quint8 mid)
{
    // Only the digits are put in upper case, padded to two: cid 10 and mid 3 give
    // "Device_CID0A_MID03.bin".
    return QStringLiteral("Device_CID%1_MID%2.bin")
        .arg(QStringLiteral("%1").arg(cid, 2, 16, QLatin1Char('0')).toUpper())
        .arg(QStringLiteral("%1").arg(mid, 2, 16, QLatin1Char('0')).toUpper());
}

QString DeviceCachePath(const QString& name)
{
    return platform::AppPaths::userPath(QStringLiteral("Device_Info/") + name);
}

bool WriteDeviceCache(QString name, FlashDataMap image)
{
    if (name.isEmpty())
        return false;
    const QString path = DeviceCachePath(name);
    // A file that could not be read (no regular file, far too large) is no cache of ours.
    if (LeftAsItIs(path, MaxFileBytes)) {
        qWarning("Device image cache %s could not be read: it is left as it is, and not written", qUtf8Printable(path));
        return false;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // writeBytes puts a 32-bit length before the data, which is the extra four bytes in FileSize.
    out.writeBytes(reinterpret_cast<const char*>(&image), ImageSize);
    QString error;
    if (!SaveUserFile(path, bytes, &error)) {
        qWarning("Device image cache %s could not be written: %s", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    return true;
}

bool WriteLiveImageToCache()
{
    QString name;
    FlashDataMap image;
    {
        // Held only for the two copies; the file is written after release, so a slow disk does not
        // hold up other users of the image.
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        name = g_loadedCacheName;
        image = g_flashData;
    }
    return WriteDeviceCache(name, image);
}

bool ReadDeviceCache(QString name, FlashDataMap* destination)
{
    if (name.isEmpty() || !destination)
        return false;
    const QString path = DeviceCachePath(name);
    QByteArray bytes;
    // A missing or refused file is passed over silently; the other failures are logged.
    switch (ReadUserFile(path, MaxFileBytes, &bytes)) {
    case UserFileRead::Read: break;
    case UserFileRead::Missing:
    case UserFileRead::Refused: return false;
    case UserFileRead::NotRegular:
        qWarning("Device image cache %s is no regular file; ignored", qUtf8Printable(path));
        return false;
    case UserFileRead::TooLarge:
    case UserFileRead::Failed:
        qWarning("Device image cache %s cannot be read or is far too large; ignored", qUtf8Printable(path));
        return false;
    }
    // Tested before anything is parsed, so the copy below cannot run past the end of the bytes.
    if (bytes.size() != FileSize) {
        qWarning("Device image cache %s has %d bytes instead of %lld; ignored", qUtf8Printable(path), bytes.size(),
                 FileSize);
        return false;
    }
    QDataStream in(bytes);
    quint32 length = 0;
    in >> length;
    if (length != ImageSize) {
        qWarning("Device image cache %s holds no %u-byte image; ignored", qUtf8Printable(path), ImageSize);
        return false;
    }
    std::memcpy(destination, bytes.constData() + sizeof(quint32), ImageSize);
    return true;
}
