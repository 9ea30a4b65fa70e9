#pragma once

// The firmware images shipped in <appdir>/bin: which of them fits a device and
// whether its version differs from the device's. Every "*.bin" file is a
// candidate; the files are taken in name order, ignoring case, and a file
// shorter than its 728-byte header is skipped.

#include "device/FirmwareImageCheck.h"

#include <QByteArray>
#include <QString>

constexpr int FirmwareHeaderSize = 728;

// What an image must carry to fit: its kind, customer id, model id and name
// (header bytes 20, 21, 22 and 87..150), and the version the device runs now
// ("v1.05", or empty when it is not known).
struct FirmwareQuery {
    int kind = MouseImageKind;
    QString version;
    QString name;
    int cid = 0;
    int mid = 0;
};

// How a fitting image's version is judged against the device's.
enum class FirmwareRule {
    // Different text is an update, unless both texts read as the same decimal
    // number, which ends the scan; an empty device version makes every fitting
    // image an update.
    Update,
    // Different text, or an empty device version, is an update.
    Repair,
};

struct FirmwareScan {
    bool found = false;    // an update was found and no file failed to open
    QByteArray image;      // the whole file of the last update found in name order
};

// Scans `folder`. A "*.bin" file that cannot be opened ends the scan with nothing found.
FirmwareScan ScanFirmwareImages(const QString& folder, const FirmwareQuery& query, FirmwareRule rule);

// <appdir>/bin
QString FirmwareFolder();

// The scans that choose an image: each keeps the image it found for a later
// update or repair (CheckUpdateImage of device/FirmwareImageCheck.h only answers).
bool SelectUpdateImage(int kind, const QString& version, const QString& name, int cid, int mid);
bool SelectRepairImage(int kind, const QString& version, const QString& name, int cid, int mid);

// The images kept by the last successful SelectUpdateImage and SelectRepairImage.
QByteArray KeptUpdateImage();
QByteArray KeptRepairImage();
