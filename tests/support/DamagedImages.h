#pragma once

// The one table of damaged firmware images: copies of a good mouse image (KV390X_MM,
// v1.06, customer 10, model 3) that no scan may take and no flash may get. A test
// that includes it links kv_fwimage.

#include "FirmwareImage.h"

#include <QByteArray>
#include <QVector>

#include <utility>

namespace kvtest {

inline QByteArray GoodMouseImage()
{
    return fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", 0x0106, 10, 3});
}

// Named rows: (what was done to the image, its bytes).
inline QVector<std::pair<const char*, QByteArray>> DamagedImages()
{
    const QByteArray image = GoodMouseImage();
    const auto flipped = [](QByteArray bytes, int offset) {
        bytes[offset] = char(bytes.at(offset) ^ 0x01);
        return bytes;
    };
    QByteArray noMagic = image;
    noMagic.replace(0, 16, QByteArray(16, '\0'));
    return {
        {"magic flipped", flipped(image, 1)},
        {"cut short after the header", image.left(fwgen::kHeaderSize + 1000)},
        {"payload byte flipped", flipped(image, fwgen::kHeaderSize + 100)},
        {"magic flipped and cut to the header", flipped(image, 1).left(fwgen::kHeaderSize)},
        {"bytes appended", image + QByteArray(16, '\0')},
        {"header without the generator's fields", noMagic},
        {"version the device cannot take", fwgen::buildImage({fwgen::kMouseImage, "KV390X_MM", 0x10006, 10, 3})},
    };
}

} // namespace kvtest
