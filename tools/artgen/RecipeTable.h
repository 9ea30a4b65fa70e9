// Every picture the program loads from Picture/<folder>/: name, exact size and recipe.
#pragma once

#include "Recipes.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <vector>

namespace artgen {

struct Picture {
    QString folder;
    QString name;
    QSize size;
    Recipe paint;
    // Set for a picture that only ever shows over a flat ground of this colour (a
    // home-page tile over the window background): it is painted onto that ground,
    // so it is opaque and loads without an alpha channel to convert.
    QColor ground = {};
};

const std::vector<Picture>& pictureTable();

} // namespace artgen
