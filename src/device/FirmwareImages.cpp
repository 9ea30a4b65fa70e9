/*
 * Scans the shipped image files for one that fits a device, passes the integrity checks and has
 * another version, and keeps the chosen file's bytes in memory. The queries end in
 * ScanFirmwareImages, where the rule decides whether the image itself is returned or only the
 * answer. Update and repair each have their own slot, written by SelectInto and read through the
 * Kept functions under one mutex, so a scan for one does not replace the other's image. A kept
 * image is the very buffer that was checked, so a later change of the file on disk does not reach
 * it.
 */
#include "device/FirmwareImages.h"

#include "device/ConfigIni.h"
#include "device/FirmwareVersion.h"
#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr int LengthOffset = 4;
constexpr int CrcOffset = 8;
constexpr int VersionOffset = 16;
constexpr int KindOffset = 20;
constexpr int CidOffset = 21;
constexpr int MidOffset = 22;
constexpr int NameOffset = 87;
constexpr int NameSize = 64;
static_assert(NameOffset + NameSize <= FirmwareHeaderSize, "the image name lies inside the header");
static_assert(LengthOffset + 4 <= CrcOffset && CrcOffset + 4 <= VersionOffset, "the check fields precede the version");
constexpr char Magic[] = "KVFW";
// The device library refuses versions above this.
constexpr quint32 MaxVersion = 0xFFFF;

// Guards both slots below; hold it for each read or write of them.
QMutex s_keptMutex;
QByteArray s_keptUpdate;
QByteArray s_keptRepair;

// Where char is signed, a kind byte of 0xD2 (210) would read as negative without the cast and
// match no query.
quint8 Byte(const QByteArray& header, int offset)
{
    return static_cast<quint8>(header.at(offset));
}

QString ImageName(const QByteArray& header)
{
    const QByteArray field = header.mid(NameOffset, NameSize);
    const int end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

bool Fits(const QByteArray& header, const FirmwareQuery& query)
{
    if (Byte(header, KindOffset) != query.kind || Byte(header, CidOffset) != query.cid
        || Byte(header, MidOffset) != query.mid)
        return false;
    return ImageName(header) == query.name;
}

// The loop starts at the highest byte, so 06 01 00 00 builds 0x0106 whatever the byte order of the
// machine.
quint32 Word(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | Byte(bytes, offset + i);
    return value;
}

quint32 ImageVersion(const QByteArray& image)
{
    return Word(image, VersionOffset);
}

// Every image we ship is the generator's: it opens with the magic and carries its own
// length and the CRC-32 of what follows the header. An image without the magic, or a
// cut or damaged copy, is never flashed; nor is a version the device library refuses.
bool Intact(const QByteArray& image)
{
    // Needs at least a full header, which the scan checks beforehand. The CRC comes last because
    // it walks the whole payload; a failed cheaper test skips it.
    return image.startsWith(Magic) && ImageVersion(image) <= MaxVersion
           && Word(image, LengthOffset) == quint32(image.size())
           && Word(image, CrcOffset) == FirmwarePayloadCrc(image.mid(FirmwareHeaderSize));
}

// `current` is the device's version without its "v".
bool IsUpdate(const QString& imageVersion, const QString& current)
{
    return current.isEmpty() || !SameFirmwareVersion(imageVersion, current);
}

bool SelectInto(QByteArray& kept, const FirmwareQuery& query, FirmwareRule rule)
{
    // The slot is emptied by every scan: it holds the image this scan took, if any.
    const FirmwareScan scan = ScanFirmwareImages(FirmwareFolder(), query, rule);
    // The files are read before the lock is taken, so a reader of a kept image does not wait for
    // the disk.
    QMutexLocker locker(&s_keptMutex);
    kept = scan.image;
    return scan.found;
}

} // namespace

// Type 0 is a receiver and gives class 1, while the result 0 means no receiver class, so do not
// test the type itself against zero.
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

quint32 FirmwarePayloadCrc(const QByteArray& bytes)
{
    // An empty payload leaves this start value unchanged, and the final inversion turns it into 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // The lowest bit is shifted out first. 0 - (crc & 1) is all ones when that bit is 1 and
        // zero otherwise, so the polynomial is applied or left out without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QString FirmwareImageVersionText(const QByteArray& image)
{
    return image.size() < FirmwareHeaderSize ? QString() : FirmwareVersionText(ImageVersion(image));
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
    // An empty path would make QDir stand for the current directory, so it is refused separately.
    if (folder.isEmpty() || !dir.exists())
        return scan;
    const QString current = QString(query.version).remove(QLatin1Char('v'));
    const QStringList files = dir.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            // An unreadable file ends the scan without an answer; an image taken
            // before it stays taken.
            scan.found = false;
            return scan;
        }
        // The whole file is read because the checks cover the payload, and these same bytes are
        // the ones handed back.
        const QByteArray image = file.readAll();
        // The order matters: Fits and Intact read fixed header offsets, so a short file must be
        // dropped first. Fits comes before Intact to spare the images of other models the CRC.
        if (image.size() < FirmwareHeaderSize || !Fits(image, query) || !Intact(image))
            continue;
        if (IsUpdate(FirmwareVersionText(ImageVersion(image)).remove(QLatin1Char('v')), current)) {
            // The loop goes on after a hit and a later one replaces it: when a.bin and b.bin both
            // differ from the device, b.bin is taken.
            scan.found = true;
            if (rule != FirmwareRule::Check)
                scan.image = image;
        }
    }
    return scan;
}

FirmwareQuery FirmwareImageIdentity(const QByteArray& image)
{
    FirmwareQuery identity;
    if (image.size() < FirmwareHeaderSize) {
        // A default query carries the mouse kind, so without this reset a short buffer would pass
        // for a mouse image.
        identity.kind = 0;
        return identity;
    }
    identity.kind = Byte(image, KindOffset);
    identity.cid = Byte(image, CidOffset);
    identity.mid = Byte(image, MidOffset);
    identity.name = ImageName(image);
    return identity;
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
    // Stored before the key is tested, so g_updateCid is refreshed even when the class is unknown
    // and the answer is false.
    g_updateCid = config->IntValue(QStringLiteral("Option"), QStringLiteral("CID"));
    const QString key = kind == MouseImageKind ? QStringLiteral("MM") : ReceiverClassImageKey(receiverClass);
    if (key.isEmpty())
        return false;
    return CheckUpdateImage(kind, version, config->Value(group, key), g_updateCid,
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
    // The copy is made under the lock; a later scan replaces the slot without changing the bytes
    // the caller holds.
    QMutexLocker locker(&s_keptMutex);
    return s_keptUpdate;
}

QByteArray KeptRepairImage()
{
    QMutexLocker locker(&s_keptMutex);
    return s_keptRepair;
}
