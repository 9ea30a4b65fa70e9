/*
 * Turns bodies, frames, glyphs and text into paths and paints them with the colour passed in,
 * without changing the painter's own pen, brush or transform. Control bodies go through stateBody,
 * which picks an edged or a solid fill. Glyphs and text both end in drawShape, which maps a
 * unit-box shape onto a target box.
 */
#include "Shapes.h"

#include "Palette.h"

#include <QPainterPath>

namespace artgen {

qreal cornerRadius(const QSize& size)
{
    return size.height() >= 24 ? 4 : 2;
}

QRectF glyphBox(const QSize& size)
{
    const int inset = qMin(size.width(), size.height()) / 4;
    return QRectF(QRect(QPoint(0, 0), size).adjusted(inset, inset, -inset, -inset));
}

QRectF squareGlyphBox(const QSize& size)
{
    const int smaller = qMin(size.width(), size.height());
    // The integer inset matches glyphBox: for 30 x 21 it is 5, giving a side of 11 at (9.5, 5).
    const int side = smaller - 2 * (smaller / 4);
    return QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
}

void fillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, colour);
}

void edgedBody(QPainter& p, const QRect& r, qreal radius, const QColor& fill, const QColor& edge)
{
    const QRectF outer(r);
    fillRounded(p, outer, radius, edge);
    // The edge colour is laid under the whole body and the fill covers all but 1 px, so a
    // translucent fill would be tinted by it.
    fillRounded(p, outer.adjusted(1, 1, -1, -1), qMax<qreal>(radius - 1, 0), fill);
}

void edgeOnly(QPainter& p, const QRect& r, qreal radius, const QColor& edge)
{
    const QRectF outer(r);
    QPainterPath ring;
    ring.addRoundedRect(outer, radius, radius);
    const qreal inner = qMax<qreal>(radius - 1, 0);
    ring.addRoundedRect(outer.adjusted(1, 1, -1, -1), inner, inner);
    ring.setFillRule(Qt::OddEvenFill);
    p.fillPath(ring, edge);
}

void stateBody(QPainter& p, const QRect& r, State state, const QColor& fill)
{
    const qreal radius = cornerRadius(r.size());
    switch (state) {
    case State::Normal: edgedBody(p, r, radius, fill, palette::line); break;
    case State::Hover: edgedBody(p, r, radius, fill, palette::accent); break;
    // Active ignores the fill argument.
    case State::Active: fillRounded(p, QRectF(r), radius, palette::accent); break;
    }
}

QColor glyphColour(State state)
{
    return state == State::Normal ? palette::muted : palette::white;
}

void drawShape(QPainter& p, const GlyphShape& shape, const QRectF& box, const QColor& colour, qreal strokeWidth)
{
    QTransform t;
    t.translate(box.x(), box.y());
    t.scale(box.width(), box.height());
    if (!shape.strokes.isEmpty()) {
        QPen pen(colour, strokeWidth, Qt::SolidLine, shape.cap, Qt::RoundJoin);
        // The path is mapped before it is stroked, so the stroke width stays in pixels and does
        // not scale with the box.
        p.strokePath(t.map(shape.strokes), pen);
    }
    if (!shape.fills.isEmpty())
        p.fillPath(t.map(shape.fills), colour);
}

void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour, qreal strokeWidth)
{
    drawShape(p, glyphShape(glyph), box, colour, strokeWidth);
}

void drawText(QPainter& p, const QString& text, QPointF centre, qreal height, const QColor& colour, qreal strokeWidth)
{
    const TextShape shape = textShape(text);
    // The path is one unit high; map it with the same scale on both axes.
    const QPointF topLeft = centre - QPointF(shape.width * height / 2, height / 2);
    // The box is one unit square, not the text's extent: a shape 1.5 wide at height 10 spans 15
    // px, starting 7.5 px left of the centre.
    drawShape(p, shape.shape, QRectF(topLeft, QSizeF(height, height)), colour, strokeWidth);
}

} // namespace artgen
