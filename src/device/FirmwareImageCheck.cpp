/*
 * Answers whether a shipped image differs in version from a device, reading only the header of
 * each file. IsFirmwareUpdateAvailable turns the selected model's Config.ini entries into an image
 * name, CID and MID, and CheckUpdateImage walks the folder with them. Versions are compared as
 * text first and as decimal numbers second, so the device's "v" has to be removed before the loop.
 */
#include "device/FirmwareImageCheck.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>

namespace {
constexpr int HeaderSize = 728;
constexpr int VersionOffset = 16;
constexpr int KindOffset = 20;
constexpr int CidOffset = 21;
constexpr int MidOffset = 22;
constexpr int NameOffset = 87;
constexpr int NameSize = 64;

// Works from the last byte back to the first: 06 01 00 00 gives 0x0106. The quint8 cast keeps
// bytes from 0x80 up from being sign-extended where char is signed.
quint32 ReadU32(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

// "major.minor" with the minor as two upper-case hex digits, without the "v".
QString ImageVersionText(quint32 version)
{
    // 0x010A splits into 1 and 0A, which gives "1.0A".
    const QString minor = QStringLiteral("%1").arg(version & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1.%2").arg(version >> 8).arg(minor);
}

double DecimalValue(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

bool Matches(const QByteArray& header, int kind, const QString& imageName, int cid, int mid)
{
    const QByteArray nameField = header.mid(NameOffset, NameSize);
    // A name that fills all 64 bytes has no zero byte; the whole field is then the name.
    const int end = nameField.indexOf('\0');
    const QString name = QString::fromLatin1(end < 0 ? nameField : nameField.left(end));
    return quint8(header.at(KindOffset)) == kind && quint8(header.at(CidOffset)) == cid
        && quint8(header.at(MidOffset)) == mid && name == imageName;
}

QString ReceiverImageKey(int receiverClass)
{
    switch (receiverClass) {
    case 1: return QStringLiteral("DM");
    case 2: return QStringLiteral("D2M");
    case 4: return QStringLiteral("D4M");
    case 8: return QStringLiteral("D8M");
    default: return QString();
    }
}
} // namespace

bool CheckUpdateImage(int kind, const QString& version, const QString& imageName, int cid, int mid)
{
    if (version.isEmpty())
        return false;
    const QDir folder(platform::AppPaths::appDir() + QStringLiteral("/bin"));
    if (!folder.exists())
        return false;
    const QString current = QString(version).remove(QLatin1Char('v'));
    bool update = false;
    const QStringList files = folder.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& fileName : files) {
        QFile file(folder.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray header = file.read(HeaderSize);
        // The size test must come first: Matches reads fixed offsets that a shorter buffer does
        // not have.
        if (header.size() < HeaderSize || !Matches(header, kind, imageName, cid, mid))
            continue;
        const QString imageVersion = ImageVersionText(ReadU32(header, VersionOffset));
        if (imageVersion == current)
            continue;
        // Ends the scan but keeps an update that an earlier file set, whereas a file that fails to
        // open discards it.
        if (DecimalValue(imageVersion) == DecimalValue(current))
            break;
        update = true;
    }
    return update;
}

bool IsFirmwareUpdateAvailable(int kind, const QString& version, int receiverClass)
{
    ConfigIni* config = ConfigIni::Instance();
    // DriveIndex counts from 0 and the groups from 1: index 0 reads Drive1.
    const QString group = QStringLiteral("Drive%1").arg(g_selectedDevice.DriveIndex + 1);
    const QString key = kind == MouseImageKind ? QStringLiteral("MM") : ReceiverImageKey(receiverClass);
    if (key.isEmpty())
        return false;
    return CheckUpdateImage(kind, version, config->Value(group, key),
                            config->IntValue(QStringLiteral("Option"), QStringLiteral("CID")),
                            config->IntValue(group, QStringLiteral("MID")));
}
