// Every picture the program loads from Picture/<folder>/: name, exact size and recipe.
#pragma once

#include "Recipes.h"

#include <QSize>
#include <QString>

#include <vector>

namespace artgen {

struct Picture {
    QString folder;
    QString name;
    QSize size;
    Recipe paint;
};

const std::vector<Picture>& pictureTable();

} // namespace artgen
