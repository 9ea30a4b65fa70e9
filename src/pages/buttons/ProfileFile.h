#pragma once

// The profile export file: the whole device image with the sensor model it belongs to, as
// three length-prefixed blocks of a big-endian data stream: the 12-byte tag "Tolvu", the
// 12-byte model and the image. UpDataParam::CheckImportFile reads it back.

#include "FlashDataMap.h"

#include <QByteArray>
#include <QString>

namespace ProfileFile {

constexpr int kFieldSize = 12;
constexpr int kImageSize = int(sizeof(FlashDataMap));
constexpr int kFileSize = 3 * 4 + 2 * kFieldSize + kImageSize;
static_assert(kImageSize == 10544, "the profile file holds the image as the program keeps it");
static_assert(kFileSize == 10580, "tag, model and image blocks");

// The file's bytes: the model as UTF-8, cut to or zero-filled to 12 bytes.
QByteArray Bytes(const QString& model, const FlashDataMap& image);

// Writes the file at `path` whole or not at all (an existing file stays as it was on failure;
// a FIFO, a device or a folder there is refused and left as it is).
bool Write(const QString& path, const QString& model, const FlashDataMap& image);

} // namespace ProfileFile
