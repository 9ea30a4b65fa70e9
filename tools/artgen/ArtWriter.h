// Paints the pictures of the table and writes them as reproducible PNG files.
#pragma once

#include "RecipeTable.h"

#include <QImage>
#include <QString>

namespace artgen {

// The picture painted on a transparent canvas of its exact size.
QImage render(const Picture& picture);

// Writes <root>/<folder>/<name> for every picture of the table and removes other PNG files
// from those folders. Returns the number of pictures that could not be written; every
// problem is reported in `errors`.
int writeAll(const QString& root, QStringList* errors);

}  // namespace artgen
