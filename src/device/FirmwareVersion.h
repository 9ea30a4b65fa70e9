#pragma once

// Firmware version numbers and their text: "v" + major in decimal + "." + minor as
// two upper-case hexadecimal digits. The number keeps the minor in its low byte and
// the major above it, the same way in an image header and in a device's answer.

#include <QString>

#include <optional>

QString FirmwareVersionText(quint32 value);

// The number of a version text ("v1.0A", "1.0A", "V1.6"): the major read as a decimal
// number, the minor as a hexadecimal one of at most two digits. Nothing for any other
// text (empty, no dot, letters in the major, a minor above FF).
std::optional<quint32> ParseFirmwareVersion(const QString& text);

// Whether two version texts name the same version: equal texts, or texts that both
// read as the same number ("v1.6" and "1.06"). Texts that do not read as a version
// are the same only when equal.
bool SameFirmwareVersion(const QString& a, const QString& b);
