#pragma once

// Whether a firmware image shipped in <appdir>/bin has another version than a device.
// Image header (first 728 bytes): version u32 little-endian at byte 16 (low byte minor,
// the rest major), image kind at 20 (210 mouse, 211 receiver), CID at 21, MID at 22,
// image name at 87 (up to 64 bytes, ends at the first zero byte).

#include <QString>

constexpr int MouseImageKind = 210;
constexpr int ReceiverImageKind = 211;

// The check scan: the "*.bin" files in case-insensitive name order; a file that cannot
// be opened ends the scan with false, a file shorter than the header or of another
// kind, CID, MID or name is skipped. A matching image whose version text differs from
// `version` (its "v" removed) is an update, unless both texts read as the same decimal
// number (a text that is no plain number reads as 0), which ends the scan. False at
// once for an empty `version` or a missing folder.
bool CheckUpdateImage(int kind, const QString& version, const QString& imageName, int cid, int mid);

// CheckUpdateImage for the selected device's model: the mouse image (key MM) for kind
// 210, whatever the class; for kind 211 the receiver image of `receiverClass` 1, 2, 4
// or 8 (keys DM, D2M, D4M, D8M), and false for any other class.
bool IsFirmwareUpdateAvailable(int kind, const QString& version, int receiverClass);
