/*
 * Builds firmware images in memory and writes sets of them to disk. buildImage derives the payload
 * from type and version, then fills a zeroed header with its length, checksum and identity;
 * fileBytes may cut the result short. The shipped and fixture lists only describe files, and their
 * bytes are made when writeImages reaches each entry. Only writeImages touches the file system.
 */
#include "FirmwareImage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <array>

namespace fwgen {
namespace {

// Overwrites four existing bytes, lowest first, so the array must already reach at + 4. 0x0106 is
// stored as 06 01 00 00.
void putU32(QByteArray& bytes, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        // Each entry holds the effect of shifting eight bits through the reflected polynomial,
        // which lets crc32 work a byte at a time.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

ImageInfo mouse(quint32 version)
{
    return {kMouseImage, "KV390X_MM", version, kDefaultCid, kDefaultMid};
}

ImageInfo receiver(const char* name)
{
    return {kReceiverImage, name, 0x0103, kDefaultCid, kDefaultMid};
}

} // namespace

quint32 crc32(const QByteArray& data)
{
    static const std::array<quint32, 256> table = makeCrcTable();
    // Starting from all ones and inverting at the end is part of the standard CRC-32. Empty data
    // gives 0.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray payload(quint8 type, quint32 version)
{
    QByteArray bytes(kPayloadSize, '\0');
    // Type and version form the seed: 210 with 0x0106 gives 0x00D20106. A zero seed, type 0 with
    // version 0, stays zero through every step and yields an all-zero payload.
    quint32 x = quint32(type) * 65536u + version;
    for (int i = 0; i < kPayloadSize; i += 4) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        putU32(bytes, i, x);
    }
    return bytes;
}

QByteArray buildImage(const ImageInfo& info)
{
    const QByteArray body = payload(info.type, info.version);
    QByteArray image(kHeaderSize, '\0');
    // Four bytes replace four bytes. A different length would shift every later header offset.
    image.replace(hdr::Magic, 4, "KVFW");
    putU32(image, hdr::Length, quint32(kHeaderSize + body.size()));
    // The checksum covers the payload only, so name, cid and mid can change without affecting it.
    putU32(image, hdr::Crc, crc32(body));
    putU32(image, hdr::Version, info.version);
    image[hdr::Type] = static_cast<char>(info.type);
    image[hdr::Cid] = static_cast<char>(info.cid);
    image[hdr::Mid] = static_cast<char>(info.mid);
    const QByteArray name = info.name.left(kMaxNameLength);
    image.replace(hdr::Name, name.size(), name);
    return image + body;
}

QByteArray fileBytes(const ImageFile& file)
{
    const QByteArray image = buildImage(file.info);
    // A cut file keeps the header of the whole image: 100 bytes still state a length of 4824.
    return file.truncateTo < 0 ? image : image.left(file.truncateTo);
}

QString versionText(quint32 version)
{
    const QString minor = QString::number(version & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("v%1.%2").arg(version >> 8).arg(minor);
}

bool parseVersion(const QString& text, quint32* version)
{
    // The major part is decimal and the minor part hex, so "1.10" becomes 0x0110.
    static const QRegularExpression form(QStringLiteral("^v?(\\d{1,8})\\.([0-9A-Fa-f]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    bool ok = false;
    if (m.hasMatch()) {
        const quint32 major = m.captured(1).toUInt(&ok);
        // The major part has 24 bits above the minor byte; eight digits can exceed that limit of
        // 16777215.
        if (!ok || major > 0xFFFFFF)
            return false;
        *version = (major << 8) | m.captured(2).toUInt(nullptr, 16);
        return true;
    }
    // Base 0 takes the prefix into account: "262" and "0x0106" are equal, and a leading zero means
    // octal. *version is left alone on failure.
    const quint32 v = text.toUInt(&ok, 0);
    if (ok)
        *version = v;
    return ok;
}

QVector<ImageFile> shippedImages()
{
    QVector<ImageFile> files{{QString(), mouse(0x0106)},
                             {QString(), receiver("KV390X_DM")},
                             {QString(), receiver("KV390X_D2M")},
                             {QString(), receiver("KV390X_D4M")},
                             {QString(), receiver("KV390X_D8M")}};
    // Names are derived from the image data, so file name and header agree, as in
    // KV390X_MM_v1.06.bin.
    for (ImageFile& f : files)
        f.relativePath = QStringLiteral("%1_%2.bin").arg(QString::fromLatin1(f.info.name), versionText(f.info.version));
    return files;
}

QVector<ImageFile> fixtureImages()
{
    // Each foreign image differs from the same v1.07 mouse image in one field, so each identity
    // check can be tested alone.
    ImageInfo foreignCid = mouse(0x0107);
    foreignCid.cid = 11;
    ImageInfo foreignMid = mouse(0x0107);
    foreignMid.mid = 4;
    ImageInfo foreignName = mouse(0x0107);
    foreignName.name = "KV390X_XM";
    return {
        {QStringLiteral("two-versions/a.bin"), mouse(0x0103)},
        {QStringLiteral("two-versions/B.bin"), mouse(0x0107)},
        {QStringLiteral("short/a.bin"), mouse(0x0106)},
        {QStringLiteral("short/b.bin"), mouse(0x0107), 100},
        {QStringLiteral("foreign/a.bin"), mouse(0x0106)},
        {QStringLiteral("foreign/cid.bin"), foreignCid},
        {QStringLiteral("foreign/mid.bin"), foreignMid},
        {QStringLiteral("foreign/name.bin"), foreignName},
        {QStringLiteral("hex-minor/a.bin"), mouse(0x010B)},
        {QStringLiteral("hex-minor/b.bin"), mouse(0x0200)},
        {QStringLiteral("unreadable/a.bin"), mouse(0x0106)},
        {QStringLiteral("unreadable/b.bin"), mouse(0x0107), -1, true},
    };
}

bool writeImages(const QString& dir, const QVector<ImageFile>& files, QString* error)
{
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther;
    for (const ImageFile& f : files) {
        const QString path = QDir(dir).filePath(f.relativePath);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            *error = QStringLiteral("cannot create the folder of %1").arg(path);
            return false;
        }
        // An unreadable file of an earlier run would refuse to be replaced.
        if (QFileInfo::exists(path))
            QFile::setPermissions(path, readable);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an earlier file in place.
        QSaveFile out(path);
        const QByteArray bytes = fileBytes(f);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
            return false;
        }
        // Permissions come last because the commit puts a new file at the path. An error stops the
        // loop, but files already written remain.
        if (!QFile::setPermissions(path, f.unreadable ? QFileDevice::Permissions() : readable)) {
            *error = QStringLiteral("cannot set the permissions of %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace fwgen
