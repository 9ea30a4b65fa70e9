#include "device/DeviceCache.h"

#include "device/GlobalState.h"
#include "device/SaveWhole.h"
#include "platform/AppPaths.h"

#include <QDataStream>
#include <QFile>

#include <cstring>
#include <mutex>

namespace {
constexpr quint32 ImageSize = sizeof(FlashDataMap);
constexpr qint64 FileSize = ImageSize + sizeof(quint32);
} // namespace

QString DeviceCacheName(quint8 cid, quint8 mid)
{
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
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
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
    QFile file(DeviceCachePath(name));
    const platform::UserFileOpen opened = platform::OpenUserFileForReading(&file);
    if (opened == platform::UserFileOpen::NotRegular)
        qWarning("Device image cache %s is no regular file; ignored", qUtf8Printable(file.fileName()));
    if (opened != platform::UserFileOpen::Opened)
        return false;
    if (file.size() != FileSize) {
        qWarning("Device image cache %s has %lld bytes instead of %lld; ignored", qUtf8Printable(file.fileName()),
                 file.size(), FileSize);
        return false;
    }
    QDataStream in(&file);
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok || length != ImageSize) {
        qWarning("Device image cache %s holds no %u-byte image; ignored", qUtf8Printable(file.fileName()), ImageSize);
        return false;
    }
    FlashDataMap image;
    if (in.readRawData(reinterpret_cast<char*>(&image), ImageSize) != static_cast<int>(ImageSize)) {
        qWarning("Device image cache %s is truncated; ignored", qUtf8Printable(file.fileName()));
        return false;
    }
    std::memcpy(destination, &image, ImageSize);
    return true;
}
