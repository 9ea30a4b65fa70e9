/*
 * Builds symbols and letters as painter paths laid out on a box from 0 to 1, with y growing
 * downwards. A shape keeps the paths to stroke apart from the paths to fill and carries one pen
 * cap for its strokes; pen width and colour are not set here. glyphShape() puts each symbol
 * together from the small path helpers, while textShape() places letters side by side on their own
 * cell and scales the row to a height of 1. Info and Warning take the letter route and are then
 * centred. Nothing is kept between calls, so each one builds its shape afresh.
 */
#include "Glyphs.h"

#include <QTransform>
#include <QtMath>

namespace artgen {
namespace {

// Needs at least one point, as the first is read before any check. The path stays open, which
// leaves two ends for the pen cap.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Angles follow QPainterPath: 0 is at three o'clock and a positive sweep runs counter-clockwise.
QPainterPath arc(const QRectF& box, qreal startDegrees, qreal sweepDegrees)
{
    QPainterPath path;
    // Without this move, arcTo() would draw a line from the path's origin to the start of the arc.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, sweepDegrees);
    return path;
}

// Head of an arrow whose tip is `tip`, pointing along `direction` (unit vector).
QPainterPath arrowHead(QPointF tip, QPointF direction, qreal length)
{
    const QPointF back = tip - direction * length;
    // The direction turned by a quarter, 0.8 of the length to each side. For tip (0.05, 0.5),
    // direction (-1, 0) and length 0.45 the back is at x 0.5 and the ends are (0.5, 0.14) and
    // (0.5, 0.86).
    const QPointF side(-direction.y() * length * 0.8, direction.x() * length * 0.8);
    return polyline({back + side, tip, back - side});
}

// Two arcs over the top quarter of circles round the centre, from 45 to 135 degrees, so they open
// like ripples above it.
QPainterPath wavesAt(QPointF centre)
{
    QPainterPath path;
    for (const qreal r : {0.32, 0.62})
        path.addPath(arc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45, 90));
    return path;
}

QPainterPath gear()
{
    constexpr int teeth = 8;
    QPainterPath path;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: two points on the outer radius, two on the inner.
        const qreal angle = (i - 1.5) * M_PI * 2 / (teeth * 4);
        // Of every four steps of 11.25 degrees, the first two lie on the outer radius and the next
        // two on the inner one: i = 0 and 1 make a tooth, 2 and 3 the gap after it.
        const qreal r = (i % 4 < 2) ? 0.5 : 0.36;
        const QPointF p(0.5 + r * qCos(angle), 0.5 + r * qSin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(0.5, 0.5), 0.16, 0.16);
    // Odd-even filling leaves the middle circle empty, as it lies inside both outlines.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

GlyphShape strokes(QPainterPath path, Qt::PenCapStyle cap = Qt::FlatCap)
{
    GlyphShape shape;
    shape.strokes = std::move(path);
    shape.cap = cap;
    return shape;
}

GlyphShape fills(QPainterPath path)
{
    GlyphShape shape;
    shape.fills = std::move(path);
    return shape;
}

// Letters on a cell of 8 x 12 units.
constexpr qreal kCellWidth = 8;
constexpr qreal kCellHeight = 12;
// Added after every letter, so each one starts 10.5 units after the one before.
constexpr qreal kLetterGap = 2.5;

// A character without a case gives an empty shape, but textShape() still advances by a full cell
// for it and so leaves a blank.
GlyphShape letter(QChar c)
{
    switch (c.unicode()) {
    case '1': return strokes(polyline({{1.8, 2.6}, {4.6, 0}, {4.6, 12}}));
    case '2': {
        // Runs clockwise from 165 to -47 degrees, ending at the lower right of the bowl, where the
        // diagonal to the foot takes over.
        QPainterPath path = arc(QRectF(0.6, 0.2, 6.8, 6.8), 165, -212);
        path.lineTo(0.6, 12);
        path.lineTo(7.8, 12);
        return strokes(path);
    }
    case '4': return strokes(polyline({{6, 12}, {6, 0}, {0.3, 8.4}, {8, 8.4}}));
    case '8': {
        QPainterPath path;
        path.addEllipse(QRectF(1.2, 0, 5.6, 5.4));
        path.addEllipse(QRectF(0.6, 5.4, 6.8, 6.6));
        return strokes(path);
    }
    case 'K': {
        QPainterPath path = polyline({{1, 0}, {1, 12}});
        path.addPath(polyline({{7.6, 0}, {1, 7}}));
        path.addPath(polyline({{3.5, 4.6}, {8, 12}}));
        return strokes(path);
    }
    case '?': {
        // The sweep ends at -90 degrees, the lowest point of the bowl at (4, 6.6), so the stem
        // goes straight down from there.
        GlyphShape shape = strokes(arc(QRectF(0.8, 0.2, 6.4, 6.4), 160, -250));
        shape.strokes.lineTo(4, 8.4);
        shape.fills = circle({4, 11}, 1.2);
        return shape;
    }
    case 'i': {
        GlyphShape shape = strokes(polyline({{4, 4.4}, {4, 12}}));
        shape.fills = circle({4, 1.2}, 1.2);
        return shape;
    }
    case '!': {
        GlyphShape shape = strokes(polyline({{4, 0}, {4, 8}}));
        shape.fills = circle({4, 10.8}, 1.2);
        return shape;
    }
    default: return {};
    }
}

// A single letter centred in the unit box.
GlyphShape letterGlyph(QChar c)
{
    const TextShape text = textShape(QString(c));
    // One letter is 8 / 12 = 0.67 wide, so it moves right by 0.17 and its middle, x 4 in the cell,
    // lands on 0.5.
    const QTransform t = QTransform::fromTranslate((1 - text.width) / 2, 0);
    GlyphShape shape = text.shape;
    shape.strokes = t.map(shape.strokes);
    shape.fills = t.map(shape.fills);
    return shape;
}

} // namespace

TextShape textShape(const QString& text)
{
    TextShape out;
    qreal x = 0;
    for (const QChar c : text) {
        const GlyphShape one = letter(c);
        const QTransform t = QTransform::fromTranslate(x, 0);
        // Only the paths are merged; the cap of a single letter does not reach the result.
        out.shape.strokes.addPath(t.map(one.strokes));
        out.shape.fills.addPath(t.map(one.fills));
        x += kCellWidth + kLetterGap;
    }
    const QTransform unit = QTransform::fromScale(1 / kCellHeight, 1 / kCellHeight);
    out.shape.strokes = unit.map(out.shape.strokes);
    out.shape.fills = unit.map(out.shape.fills);
    // The gap after the last letter does not count: two letters give (21 - 2.5) / 12 = 1.54. Empty
    // text is handled apart, as the formula would give a negative width.
    out.width = text.isEmpty() ? 0 : (x - kLetterGap) / kCellHeight;
    return out;
}

GlyphShape glyphShape(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Close: {
        QPainterPath path = polyline({{0, 0}, {1, 1}});
        path.addPath(polyline({{1, 0}, {0, 1}}));
        return strokes(path);
    }
    case Glyph::Minus: return strokes(polyline({{0, 0.5}, {1, 0.5}}));
    case Glyph::Plus: {
        QPainterPath path = polyline({{0, 0.5}, {1, 0.5}});
        path.addPath(polyline({{0.5, 0}, {0.5, 1}}));
        return strokes(path);
    }
    case Glyph::Equal: {
        QPainterPath path = polyline({{0, 0.3}, {1, 0.3}});
        path.addPath(polyline({{0, 0.7}, {1, 0.7}}));
        return strokes(path);
    }
    case Glyph::Check: return strokes(polyline({{0, 0.55}, {0.36, 0.9}, {1, 0.15}}), Qt::RoundCap);
    case Glyph::Back: {
        QPainterPath path = polyline({{1, 0.5}, {0.05, 0.5}});
        path.addPath(arrowHead({0.05, 0.5}, {-1, 0}, 0.45));
        return strokes(path);
    }
    case Glyph::ChevronLeft: return strokes(polyline({{0.75, 0}, {0.25, 0.5}, {0.75, 1}}), Qt::RoundCap);
    case Glyph::ChevronRight: return strokes(polyline({{0.25, 0}, {0.75, 0.5}, {0.25, 1}}), Qt::RoundCap);
    case Glyph::ChevronUp: return strokes(polyline({{0, 0.75}, {0.5, 0.25}, {1, 0.75}}), Qt::RoundCap);
    case Glyph::ChevronDown: return strokes(polyline({{0, 0.25}, {0.5, 0.75}, {1, 0.25}}), Qt::RoundCap);
    case Glyph::TriangleUp: return fills(polygon({{0, 1}, {0.5, 0}, {1, 1}}));
    case Glyph::TriangleDown: return fills(polygon({{0, 0}, {0.5, 1}, {1, 0}}));
    case Glyph::ArrowUp: {
        QPainterPath path = polyline({{0.5, 1}, {0.5, 0.04}});
        path.addPath(arrowHead({0.5, 0.04}, {0, -1}, 0.42));
        return strokes(path);
    }
    case Glyph::ArrowDown: {
        QPainterPath path = polyline({{0.5, 0}, {0.5, 0.96}});
        path.addPath(arrowHead({0.5, 0.96}, {0, 1}, 0.42));
        return strokes(path);
    }
    case Glyph::Info: return letterGlyph('i');
    case Glyph::Warning: return letterGlyph('!');
    case Glyph::Repair: {
        // A circular arrow: three quarters of a circle, the head at its open end.
        constexpr qreal start = 90, sweep = 270;
        const QRectF ring(0.05, 0.05, 0.9, 0.9);
        GlyphShape shape = strokes(arc(ring, start, sweep));
        const qreal end = qDegreesToRadians(start + sweep);
        // The arc starts at the top and ends at three o'clock, so this is (0.95, 0.5). It has to
        // be read while the arc is the last thing in the path.
        const QPointF tip = shape.strokes.currentPosition();
        // The counter-clockwise direction of travel at the end of the arc, with y downwards: here
        // (0, -1), straight up. The head therefore has its point at (0.95, 0.2) and its base from
        // x 0.73 to 1.17.
        const QPointF along(-qSin(end), -qCos(end));
        const QPointF across(along.y(), -along.x());
        shape.fills = polygon({tip + along * 0.3, tip - across * 0.22, tip + across * 0.22});
        return shape;
    }
    case Glyph::Summary: {
        QPainterPath path;
        for (const qreal y : {0.1, 0.5, 0.9}) {
            path.addPath(polyline({{0, y}, {0.14, y}}));
            path.addPath(polyline({{0.34, y}, {1, y}}));
        }
        return strokes(path);
    }
    case Glyph::Mouse: {
        QPainterPath path;
        // Relative radii are percentages of half the width and half the height: 36 gives 0.13
        // across and 30 gives 0.15 down.
        path.addRoundedRect(QRectF(0.14, 0, 0.72, 1), 36, 30, Qt::RelativeSize);
        path.addPath(polyline({{0.5, 0}, {0.5, 0.38}}));
        return strokes(path);
    }
    case Glyph::Crosshair: {
        QPainterPath path = circle({0.5, 0.5}, 0.34);
        // The four lines cross the ring and stop 0.2 short of the middle, which stays open.
        path.addPath(polyline({{0.5, 0}, {0.5, 0.3}}));
        path.addPath(polyline({{0.5, 0.7}, {0.5, 1}}));
        path.addPath(polyline({{0, 0.5}, {0.3, 0.5}}));
        path.addPath(polyline({{0.7, 0.5}, {1, 0.5}}));
        return strokes(path);
    }
    case Glyph::Keyboard: {
        // A key board: the case, a row of keys and the space bar.
        GlyphShape shape;
        shape.strokes.addRect(QRectF(0, 0.16, 1, 0.68));
        shape.strokes.addPath(polyline({{0.3, 0.64}, {0.7, 0.64}}));
        for (const qreal x : {0.25, 0.5, 0.75})
            shape.fills.addRect(QRectF(x - 0.065, 0.34, 0.13, 0.13));
        return shape;
    }
    case Glyph::Gear: return fills(gear());
    case Glyph::Light: {
        GlyphShape shape;
        shape.fills = circle({0.5, 0.5}, 0.2);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            const QPointF d(qCos(a), qSin(a));
            // Each ray runs from 0.36 to 0.5 from the middle, leaving a gap of 0.16 round the
            // disc.
            shape.strokes.addPath(polyline({QPointF(0.5, 0.5) + d * 0.36, QPointF(0.5, 0.5) + d * 0.5}));
        }
        return shape;
    }
    case Glyph::Sliders: {
        GlyphShape shape;
        // The two arrays go together by index, a knob position for each row, and the loop counts
        // on three of both.
        const qreal rows[] = {0.15, 0.5, 0.85}, knobs[] = {0.7, 0.3, 0.55};
        for (int i = 0; i < 3; ++i) {
            shape.strokes.addPath(polyline({{0, rows[i]}, {1, rows[i]}}));
            shape.fills.addEllipse(QPointF(knobs[i], rows[i]), 0.13, 0.13);
        }
        return shape;
    }
    case Glyph::Clock: {
        QPainterPath path = circle({0.5, 0.5}, 0.5);
        path.addPath(polyline({{0.5, 0.22}, {0.5, 0.5}, {0.74, 0.5}}));
        return strokes(path);
    }
    case Glyph::Folder: return strokes(polygon({{0, 0}, {0.4, 0}, {0.5, 0.2}, {1, 0.2}, {1, 1}, {0, 1}}));
    case Glyph::Plug: {
        QPainterPath path;
        path.addRect(QRectF(0.22, 0.24, 0.56, 0.36));
        path.addPath(polyline({{0.38, 0}, {0.38, 0.24}}));
        path.addPath(polyline({{0.62, 0}, {0.62, 0.24}}));
        path.addPath(polyline({{0.5, 0.6}, {0.5, 1}}));
        return strokes(path);
    }
    case Glyph::Waves: {
        GlyphShape shape = strokes(wavesAt({0.5, 0.86}), Qt::RoundCap);
        shape.fills = circle({0.5, 0.86}, 0.1);
        return shape;
    }
    case Glyph::NoSignal: {
        // Starts from the finished waves, so a change to them shows here too, and the slash takes
        // their round cap.
        GlyphShape shape = glyphShape(Glyph::Waves);
        shape.strokes.addPath(polyline({{0.08, 0.08}, {0.92, 0.92}}));
        return shape;
    }
    case Glyph::BoltSideways:
        // The outline is unchanged by a half turn about (0.5, 0.5): point (x, y) pairs with (1 -
        // x, 1 - y), as (0, 0.62) does with (1, 0.38). Move both points of a pair together to keep
        // that.
        return fills(polygon({{0, 0.62}, {0.52, 0}, {0.5, 0.42}, {1, 0.38}, {0.48, 1}, {0.5, 0.58}}));
    case Glyph::Image: {
        QPainterPath path;
        path.addRect(QRectF(0, 0, 1, 1));
        path.addPath(polyline({{0, 0.85}, {0.35, 0.45}, {0.6, 0.7}, {0.75, 0.55}, {1, 0.8}}));
        GlyphShape shape = strokes(path);
        shape.fills = circle({0.72, 0.26}, 0.1);
        return shape;
    }
    }
    // Reached by a value without a case, which gives an empty shape. With no default label above,
    // a compiler can warn when a new enumerator is not handled.
    return {};
}

} // namespace artgen
