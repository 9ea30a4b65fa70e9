/*
 * Finds the firmware file that fits a device and keeps its bytes for a later update or repair.
 * ScanFirmwareImages filters each file by its header with Fits, then lets Judge compare versions.
 * The two Select functions run the scan and store a found image in separate buffers under one
 * mutex, and a scan that finds nothing leaves the earlier image in place.
 */
#include "pages/settings/FirmwareImages.h"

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
// The name field ends at byte 150, well inside the 728-byte header, so the length check in the
// scan covers each read at these offsets.
constexpr int NameSize = 64;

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
    // The name ends at its first zero byte, or fills the whole field when there is none.
    const int end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end)) == query.name;
}

// "1.06" for the version field 0x00000106: the major number, then the minor
// as two upper-case hexadecimal digits.
QString ImageVersionText(const QByteArray& header)
{
    quint32 value = 0;
    // The field is stored low byte first, so it is read from the top down: bytes 06 01 00 00 give
    // 0x00000106.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | Byte(header, VersionOffset + i);
    return QStringLiteral("%1.%2").arg(value >> 8).arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString WithoutV(const QString& version)
{
    return version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive) ? version.mid(1) : version;
}

enum class Verdict { Same, Update, Stop };

Verdict Judge(const QString& imageVersion, const QString& deviceVersion, FirmwareRule rule)
{
    if (deviceVersion.isEmpty())
        return Verdict::Update;
    const QString current = WithoutV(deviceVersion);
    if (imageVersion == current)
        return Verdict::Same;
    // Catches texts that differ only in form: "1.06" and "1.060" are unequal as text but the same
    // number, so the scan stops.
    if (rule == FirmwareRule::Update && imageVersion.toDouble() == current.toDouble())
        return Verdict::Stop;
    return Verdict::Update;
}

} // namespace

FirmwareScan ScanFirmwareImages(const QString& folder, const FirmwareQuery& query, FirmwareRule rule)
{
    FirmwareScan scan;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return scan;
    const QStringList files =
        dir.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return FirmwareScan{};
        const QByteArray header = file.read(FirmwareHeaderSize);
        if (header.size() < FirmwareHeaderSize || !Fits(header, query))
            continue;
        const Verdict verdict = Judge(ImageVersionText(header), query.version, rule);
        // Stopping keeps an update found in an earlier file.
        if (verdict == Verdict::Stop)
            break;
        if (verdict == Verdict::Update) {
            scan.found = true;
            // The header has already been read, so readAll returns the rest; a later fitting file
            // replaces this image.
            scan.image = header + file.readAll();
        }
    }
    return scan;
}

QString FirmwareFolder()
{
    return platform::AppPaths::appDir() + QStringLiteral("/bin");
}

bool SelectUpdateImage(int kind, const QString& version, const QString& name, int cid, int mid)
{
    const FirmwareScan scan = ScanFirmwareImages(FirmwareFolder(), {kind, version, name, cid, mid}, FirmwareRule::Update);
    if (scan.found) {
        // The lock covers only the assignment, so the slow file reading does not hold up a reader
        // of the kept image.
        QMutexLocker locker(&s_keptMutex);
        s_keptUpdate = scan.image;
    }
    return scan.found;
}

bool SelectRepairImage(int kind, const QString& version, const QString& name, int cid, int mid)
{
    const FirmwareScan scan = ScanFirmwareImages(FirmwareFolder(), {kind, version, name, cid, mid}, FirmwareRule::Repair);
    if (scan.found) {
        QMutexLocker locker(&s_keptMutex);
        s_keptRepair = scan.image;
    }
    return scan.found;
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
