// Drawing helpers shared by the recipes: bodies, frames, glyphs and text on the pixel grid.
#pragma once

#include "Glyphs.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace artgen {

// Look of a control picture.
enum class State { Normal, Hover, Active };

// 4 px on controls 24 px and taller, 2 px below that.
qreal cornerRadius(const QSize& size);

// The glyph area: the picture inset by a quarter of its smaller side (whole pixels).
QRectF glyphBox(const QSize& size);
// The same inset, as a square centred in the picture (for glyphs that must not stretch).
QRectF squareGlyphBox(const QSize& size);

void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& colour);

// A filled body with a 1-px edge, rounded; straight edges stay on the pixel grid.
void edgedBody(QPainter& p, const QRect& r, qreal radius, const QColor& fill, const QColor& edge);

// A 1-px edge only, transparent inside.
void edgeOnly(QPainter& p, const QRect& r, qreal radius, const QColor& edge);

// A control body in one of the three states: Raised (or `fill`) with a Line edge,
// the same fill with an Accent edge, or Accent throughout.
void stateBody(QPainter& p, const QRect& r, State state, const QColor& fill);

// Glyph colour that goes with a state.
QColor glyphColour(State state);

// Strokes and fills a unit-box shape mapped onto `box`.
void drawShape(QPainter& p, const GlyphShape& shape, const QRectF& box, const QColor& colour, qreal strokeWidth = 2);
void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour, qreal strokeWidth = 2);

// Stroked text ("1K", "?") of the given cap height, centred on `centre`.
void drawText(QPainter& p, const QString& text, QPointF centre, qreal height, const QColor& colour,
              qreal strokeWidth = 2);

} // namespace artgen
