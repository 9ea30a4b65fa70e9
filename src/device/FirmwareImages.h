#pragma once

// The firmware images shipped in <appdir>/bin: which of them fits a device and
// whether its version differs from the device's. Every "*.bin" file is a
// candidate; the files are taken in name order, ignoring case, and a file
// shorter than its 728-byte header is skipped.
//
// Header: the magic "KVFW" at byte 0, the file's length u32 little-endian at 4, the
// CRC-32 of the payload after the header at 8, version u32 little-endian at byte 16 (low byte minor, the rest major),
// image kind at 20, CID at 21, MID at 22, image name at 87 (up to 64 bytes, ends
// at the first zero byte).

#include <QByteArray>
#include <QString>

constexpr int MouseImageKind = 210;
constexpr int ReceiverImageKind = 211;
constexpr int FirmwareHeaderSize = 728;

// The receiver class (1, 2, 4 or 8) of a receiver's device type, 0 for any other type.
int ReceiverClassNumber(quint8 deviceType);
// The Config.ini key of a receiver class's image name ("DM", "D2M", "D4M", "D8M"),
// "" for any other class.
QString ReceiverClassImageKey(int receiverClass);
// The image-name key of a receiver's device type; "" for a type that is no receiver class.
QString ReceiverImageKey(quint8 deviceType);

// What an image must carry to fit: its kind, customer id, model id and name, and
// the version the device runs now ("v1.05", or empty when it is not known).
struct FirmwareQuery {
    int kind = MouseImageKind;
    QString version;
    QString name;
    int cid = 0;
    int mid = 0;
};

// How a fitting image's version is judged against the device's: a version that
// differs, older or newer, is an update; the same version (equal texts, or texts of
// the same number, every digit read by its value: "1.0A" is not "1.0B") is none, and
// a device version that is empty makes every fitting image an update.
// Every image must be the generator's: the magic "KVFW" in its first four bytes, its
// own length and the CRC-32 of its payload, and a version no higher than 0xFFFF. An
// image that is not, or a damaged or cut copy, is skipped like one of another model.
enum class FirmwareRule {
    // Keeps the last update found.
    Update,
    // Update without keeping the image; an empty device version answers false at once.
    Check,
    // Keeps the last update found, for a repair.
    Repair,
};

struct FirmwareScan {
    bool found = false; // an update was found and no file failed to open
    QByteArray image;   // the whole file of the last update found in name order (not under Check)
};

// CRC-32 (IEEE) of `bytes`, as the image header carries it for its payload.
quint32 FirmwarePayloadCrc(const QByteArray& bytes);
// The version text ("v1.06") of an image's header; "" for a buffer shorter than a header.
QString FirmwareImageVersionText(const QByteArray& image);

// The kind, customer id, model id and name an image's header carries (the version
// left empty); kind 0 and nothing else for a buffer shorter than a header.
FirmwareQuery FirmwareImageIdentity(const QByteArray& image);

// Scans `folder`. A "*.bin" file that cannot be opened ends the scan with nothing found.
FirmwareScan ScanFirmwareImages(const QString& folder, const FirmwareQuery& query, FirmwareRule rule);

// <appdir>/bin
QString FirmwareFolder();

// The Check scan of FirmwareFolder(): answers only.
bool CheckUpdateImage(int kind, const QString& version, const QString& imageName, int cid, int mid);

// CheckUpdateImage for the selected device's model (group Drive<DriveIndex + 1>; the
// customer id is kept in g_updateCid): the
// mouse image (key MM) for kind 210, whatever the class; for kind 211 the receiver
// image of `receiverClass` 1, 2, 4 or 8, and false for any other class.
bool IsFirmwareUpdateAvailable(int kind, const QString& version, int receiverClass);

// The Update and Repair scans of FirmwareFolder(): each keeps the image it found for
// a later update or repair; a scan without an answer keeps what was chosen before.
bool SelectUpdateImage(int kind, const QString& version, const QString& name, int cid, int mid);
bool SelectRepairImage(int kind, const QString& version, const QString& name, int cid, int mid);

// The images kept by the last successful SelectUpdateImage and SelectRepairImage.
QByteArray KeptUpdateImage();
QByteArray KeptRepairImage();
