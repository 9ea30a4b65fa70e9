// Recipes: each returns a painter of one kind of picture, with its parameters bound.
// The painter gets a transparent ARGB32 canvas of the picture's exact size.
#pragma once

#include "Glyphs.h"
#include "Shapes.h"

#include <QColor>
#include <QPainter>
#include <QSize>

#include <functional>
#include <vector>

namespace artgen {

using Recipe = std::function<void(QPainter& p, const QSize& size)>;

// Controls.
Recipe button(State state, const QColor& fill);
Recipe button(State state);
Recipe glyphButton(Glyph glyph, State state);
enum class Mark { Record, Stop, Failed, Succeeded, Update };
Recipe markedButton(State state, Mark mark);
Recipe listOpener(State state); // a list button that opens a second list
Recipe pictureSlot(State state);
Recipe toggle(bool on);
Recipe checkBox(bool checked);
Recipe radio(bool checked);
Recipe handle();
Recipe sliderStep(Glyph glyph); // the minus and plus beside a slider
Recipe valueButton(bool current);
Recipe barFrame(bool current);

// Icons and marks on a transparent canvas.
Recipe icon(Glyph glyph, const QColor& colour);
Recipe roundMark(Glyph glyph);
Recipe tips();
Recipe dot();
Recipe sectionMark();
Recipe numberMarker(State state);
Recipe numberPlate();
Recipe stageMarker(State state);
Recipe valueBadge();
Recipe centrePoint();
Recipe battery();
Recipe charge();
Recipe triggerPicture(Glyph arrow);
Recipe badge(const QString& text);

// Backgrounds.
Recipe windowBack();
Recipe dialogBack(bool roundedCorners);
Recipe panel();
Recipe comboBody(const QColor& fill);

// Colour pictures.
Recipe swatch(const QColor& colour);
Recipe previewSwatch();
Recipe hueStrip();
Recipe legendBar(std::vector<QColor> colours);
// Three LED marks, one beside each of three rows `pitch` pixels apart.
Recipe ledColumn(int pitch);

} // namespace artgen
