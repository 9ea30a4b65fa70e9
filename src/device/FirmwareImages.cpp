#include "device/FirmwareImages.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr int VersionOffset = 16;
constexpr int KindOffset = 20;
constexpr int CidOffset = 21;
constexpr int MidOffset = 22;
constexpr int NameOffset = 87;
constexpr int NameSize = 64;
static_assert(NameOffset + NameSize <= FirmwareHeaderSize, "the image name lies inside the header");

QMutex s_keptMutex;
QByteArray s_keptUpdate;
QByteArray s_keptRepair;

quint8 Byte(const QByteArray& header, int offset)
{
    return static_cast<quint8>(header.at(offset));
}

bool Fits(const QByteArray& header, const FirmwareQuery& query)
{
    if (Byte(header, KindOffset) != query.kind || Byte(header, CidOffset) != query.cid
        || Byte(header, MidOffset) != query.mid)
        return false;
    const QByteArray field = header.mid(NameOffset, NameSize);
    const int end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end)) == query.name;
}

// "1.06" for the version field 0x00000106: the major number, then the minor
// as two upper-case hexadecimal digits.
QString ImageVersionText(const QByteArray& header)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | Byte(header, VersionOffset + i);
    return QStringLiteral("%1.%2").arg(value >> 8).arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

enum class Verdict { Same, Update, Stop };

// `current` is the device's version without its "v".
Verdict Judge(const QString& imageVersion, const QString& current, FirmwareRule rule)
{
    if (current.isEmpty())
        return Verdict::Update;
    if (imageVersion == current)
        return Verdict::Same;
    // QString::toDouble gives 0 for a text that is no plain number.
    if (rule != FirmwareRule::Repair && imageVersion.toDouble() == current.toDouble())
        return Verdict::Stop;
    return Verdict::Update;
}

bool SelectInto(QByteArray& kept, const FirmwareQuery& query, FirmwareRule rule)
{
    // The slot is emptied by every scan: it holds the image this scan took, if any.
    const FirmwareScan scan = ScanFirmwareImages(FirmwareFolder(), query, rule);
    QMutexLocker locker(&s_keptMutex);
    kept = scan.image;
    return scan.found;
}

} // namespace

int ReceiverClassNumber(quint8 deviceType)
{
    switch (deviceType) {
    case 0: return 1;
    case 4: return 2;
    case 1: return 4;
    case 5: return 8;
    default: return 0;
    }
}

QString ReceiverClassImageKey(int receiverClass)
{
    switch (receiverClass) {
    case 1: return QStringLiteral("DM");
    case 2: return QStringLiteral("D2M");
    case 4: return QStringLiteral("D4M");
    case 8: return QStringLiteral("D8M");
    default: return QString();
    }
}

QString ReceiverImageKey(quint8 deviceType)
{
    return ReceiverClassImageKey(ReceiverClassNumber(deviceType));
}

FirmwareScan ScanFirmwareImages(const QString& folder, const FirmwareQuery& query, FirmwareRule rule)
{
    FirmwareScan scan;
    if (rule == FirmwareRule::Check && query.version.isEmpty())
        return scan;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return scan;
    const QString current = QString(query.version).remove(QLatin1Char('v'));
    const QStringList files =
        dir.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            // An unreadable file ends the scan without an answer; an image taken
            // before it stays taken.
            scan.found = false;
            return scan;
        }
        const QByteArray header = file.read(FirmwareHeaderSize);
        if (header.size() < FirmwareHeaderSize || !Fits(header, query))
            continue;
        const Verdict verdict = Judge(ImageVersionText(header), current, rule);
        if (verdict == Verdict::Stop)
            break;
        if (verdict == Verdict::Update) {
            scan.found = true;
            if (rule != FirmwareRule::Check)
                scan.image = header + file.readAll();
        }
    }
    return scan;
}

QString FirmwareFolder()
{
    return platform::AppPaths::appDir() + QStringLiteral("/bin");
}

bool CheckUpdateImage(int kind, const QString& version, const QString& imageName, int cid, int mid)
{
    return ScanFirmwareImages(FirmwareFolder(), {kind, version, imageName, cid, mid}, FirmwareRule::Check).found;
}

bool IsFirmwareUpdateAvailable(int kind, const QString& version, int receiverClass)
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
    const QString key = kind == MouseImageKind ? QStringLiteral("MM") : ReceiverClassImageKey(receiverClass);
    if (key.isEmpty())
        return false;
    return CheckUpdateImage(kind, version, config->Value(group, key),
                            config->IntValue(QStringLiteral("Option"), QStringLiteral("CID")),
                            config->IntValue(group, QStringLiteral("MID")));
}

bool SelectUpdateImage(int kind, const QString& version, const QString& name, int cid, int mid)
{
    return SelectInto(s_keptUpdate, {kind, version, name, cid, mid}, FirmwareRule::Update);
}

bool SelectRepairImage(int kind, const QString& version, const QString& name, int cid, int mid)
{
    return SelectInto(s_keptRepair, {kind, version, name, cid, mid}, FirmwareRule::Repair);
}

QByteArray KeptUpdateImage()
{
    QMutexLocker locker(&s_keptMutex);
    return s_keptUpdate;
}

QByteArray KeptRepairImage()
{
    QMutexLocker locker(&s_keptMutex);
    return s_keptRepair;
}
