// Paints the pictures of the table and writes them as reproducible PNG files.
#pragma once

#include "RecipeTable.h"

#include <QImage>
#include <QString>

namespace artgen {

// The picture painted on a transparent canvas of its exact size, then laid over its
// ground when it has one.
QImage render(const Picture& picture);

// The cheapest form of a painted picture that decodes to exactly its pixels. A
// picture without a translucent pixel loses its alpha channel, and one of at most
// kPaletteSize colours takes a palette (one byte a pixel instead of four: the
// flat window backgrounds decode in a fraction of the time). Translucent pictures
// keep their alpha channel.
constexpr int kPaletteSize = 256;
QImage encodable(const QImage& painted);

// Writes <root>/<folder>/<name> for every picture of the table, each in its
// encodable() form, and removes other PNG files from those folders. Returns the
// number of pictures that could not be written; every problem is reported in `errors`.
int writeAll(const QString& root, QStringList* errors);

} // namespace artgen
