#pragma once

// Firmware images for the simulated devices: a 728-byte header followed by a
// 4,096-byte payload from a fixed xorshift32 stream. Everything here is a pure
// function of its arguments, so the images are byte-for-byte reproducible.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace fwgen {

constexpr int kHeaderSize = 728;
constexpr int kPayloadSize = 4096;
constexpr int kMaxNameLength = 63; // a terminating zero always remains in the 64-byte field
constexpr quint8 kMouseImage = 210;
constexpr quint8 kReceiverImage = 211;
constexpr quint8 kDefaultCid = 10;
constexpr quint8 kDefaultMid = 3;

// Header field offsets.
namespace hdr {
constexpr int Magic = 0;    // "KVFW"
constexpr int Length = 4;   // total file length, u32 LE
constexpr int Crc = 8;      // CRC-32 (IEEE) of the payload, u32 LE
constexpr int Version = 16; // u32 LE: low byte minor, the rest major
constexpr int Type = 20;
constexpr int Cid = 21;
constexpr int Mid = 22;
constexpr int Name = 87; // 64 bytes, zero-padded
constexpr int NameSize = 64;
} // namespace hdr

struct ImageInfo {
    quint8 type = kMouseImage;
    QByteArray name; // at most kMaxNameLength bytes; longer names are cut
    quint32 version = 0;
    quint8 cid = kDefaultCid;
    quint8 mid = kDefaultMid;
};

// One file of a generated folder: the image, possibly cut short, and whether
// it is left without read permission.
struct ImageFile {
    QString relativePath;
    ImageInfo info;
    int truncateTo = -1; // -1 = the whole image
    bool unreadable = false;
};

quint32 crc32(const QByteArray& data);
QByteArray payload(quint8 type, quint32 version);
QByteArray buildImage(const ImageInfo& info);
QByteArray fileBytes(const ImageFile& file);

// "v" + major in decimal + "." + minor as two upper-case hex digits.
QString versionText(quint32 version);
// A number (decimal or 0x-hex) or a version text "v1.06" / "1.06"; false when it is neither.
bool parseVersion(const QString& text, quint32* version);

// The five images laid into bin/ next to the program.
QVector<ImageFile> shippedImages();

// Test folders, one sub-folder per case. All images are mouse images of
// KV390X_MM, Cid 10, Mid 3 unless said otherwise.
//   two-versions/  a.bin v1.03, B.bin v1.07
//   short/         a.bin v1.06, b.bin = the first 100 bytes of a v1.07 image
//   foreign/       a.bin v1.06, cid.bin (Cid 11), mid.bin (Mid 4), name.bin (KV390X_XM), all v1.07
//   hex-minor/     a.bin v1.0B, b.bin v2.00
//   unreadable/    a.bin v1.06, b.bin v1.07 without any permission bits
QVector<ImageFile> fixtureImages();

// Writes the files below `dir` (sub-folders are created). On failure returns
// false and sets *error.
bool writeImages(const QString& dir, const QVector<ImageFile>& files, QString* error);

} // namespace fwgen
