/*
 * Builds painters for the picture set. Each function here binds its parameters into a lambda and
 * returns it; nothing is drawn until a caller runs that Recipe with a painter and a picture size.
 * Positions and radii are worked out from that size at paint time, with some fixed pixel measures
 * for rims and gaps. Bodies, glyphs and text go through the Shapes helpers, while discs, rings and
 * plain bars are painted directly. Later calls cover earlier ones, so the order of calls inside a
 * lambda is the layering.
 */
#include "Recipes.h"

#include "Palette.h"

#include <QPainterPath>

namespace artgen {
namespace {

QRect full(const QSize& size)
{
    return QRect(QPoint(0, 0), size);
}

QPointF centreOf(const QSize& size)
{
    return QPointF(size.width() / 2.0, size.height() / 2.0);
}

void disc(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    p.fillPath(path, colour);
}

void ring(QPainter& p, QPointF centre, qreal radius, qreal width, const QColor& colour)
{
    // A pen straddles its path, so the ellipse runs half a pen width inside the radius and the ink
    // ends exactly on it: radius 10 with width 2 puts the path at 9 and covers 8 to 10. The pen
    // and the empty brush stay set on the painter afterwards.
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius - width / 2, radius - width / 2);
}

} // namespace

Recipe button(State state, const QColor& fill)
{
    // The capture is by value because the Recipe outlives this call; a captured reference to the
    // fill could dangle by the time the picture is painted.
    return [=](QPainter& p, const QSize& size) { stateBody(p, full(size), state, fill); };
}

Recipe button(State state)
{
    return button(state, palette::raised);
}

Recipe glyphButton(Glyph glyph, State state)
{
    return [=](QPainter& p, const QSize& size) {
        stateBody(p, full(size), state, palette::raised);
        drawGlyph(p, glyph, squareGlyphBox(size), glyphColour(state));
    };
}

Recipe listOpener(State state)
{
    return [=](QPainter& p, const QSize& size) {
        stateBody(p, full(size), state, palette::raised);
        // The chevron's box ends half a height from the right edge. For 200 x 30 the side is 13
        // and the box starts at (172, 8), leaving 15 px on its right. The integer divisions keep
        // the box on whole pixels.
        const int side = size.height() / 2 - 2;
        const QRectF box(size.width() - size.height() / 2 - side, (size.height() - side) / 2, side, side);
        drawGlyph(p, Glyph::ChevronRight, box, glyphColour(state));
    };
}

Recipe pictureSlot(State state)
{
    return [=](QPainter& p, const QSize& size) {
        stateBody(p, full(size), state, palette::raised);
        drawGlyph(p, Glyph::Image, squareGlyphBox(size), glyphColour(state));
    };
}

Recipe markedButton(State state, Mark mark)
{
    return [=](QPainter& p, const QSize& size) {
        stateBody(p, full(size), state, palette::raised);
        // The program centres its text; the mark stays clear of it at the left (right for Update).
        const qreal h = size.height();
        // The mark's centre scales with the height but its box is a fixed 10 x 10: at height 30
        // the centre is (18, 15) and the box spans 13 to 23 across and 10 to 20 down.
        const QPointF at(h * 0.6, h / 2);
        const QRectF box(at - QPointF(5, 5), QSizeF(10, 10));
        switch (mark) {
        // An Active body is Accent throughout, so an Accent dot would vanish on it; the dot turns
        // white there. The Update dot follows the same rule.
        case Mark::Record: disc(p, at, 5, state == State::Active ? palette::white : palette::accent); break;
        // An odd height puts the box on half pixels, for example y 7.5 at height 25. Rounding to
        // whole pixels keeps the square's edges sharp.
        case Mark::Stop: p.fillRect(box.toRect(), glyphColour(state)); break;
        case Mark::Failed: drawGlyph(p, Glyph::Close, box.adjusted(1, 1, -1, -1), glyphColour(state)); break;
        case Mark::Succeeded: drawGlyph(p, Glyph::Check, box, glyphColour(state)); break;
        case Mark::Update:
            // Mirrors the left-hand position: the same 0.6 of the height, measured from the right
            // edge.
            disc(p, QPointF(size.width() - h * 0.6, h / 2), 3.5,
                 state == State::Active ? palette::white : palette::accent);
            break;
        }
    };
}

Recipe toggle(bool on)
{
    return [=](QPainter& p, const QSize& size) {
        const qreal h = size.height();
        fillRounded(p, QRectF(full(size)), h / 2, on ? palette::accent : palette::line);
        // The knob sits in the track's rounded end with a 3 px gap around it. At height 24 the
        // track radius is 12 and the knob radius 9, centred 12 px from the left edge when off and
        // from the right edge when on.
        const qreal knob = h / 2 - 3;
        const QPointF centre(on ? size.width() - h / 2 : h / 2, h / 2);
        disc(p, centre, knob, on ? palette::white : palette::muted);
    };
}

Recipe checkBox(bool checked)
{
    return [=](QPainter& p, const QSize& size) {
        // Checked borrows the Active look, a solid Accent body, which is what gives the white
        // check mark its contrast.
        stateBody(p, full(size), checked ? State::Active : State::Normal, palette::raised);
        if (checked)
            drawGlyph(p, Glyph::Check, glyphBox(size), palette::white);
    };
}

Recipe radio(bool checked)
{
    return [=](QPainter& p, const QSize& size) {
        const QPointF c = centreOf(size);
        const qreal r = qMin(size.width(), size.height()) / 2.0;
        if (checked) {
            disc(p, c, r, palette::accent);
            disc(p, c, r / 3, palette::white);
        } else {
            // Two stacked discs make the rim: the Raised one is 1 px smaller, so 1 px of Line
            // stays visible around it.
            disc(p, c, r, palette::line);
            disc(p, c, r - 1, palette::raised);
        }
    };
}

Recipe handle()
{
    return [](QPainter& p, const QSize& size) {
        // Half the smaller side as radius gives a circle on a square picture and a capsule on an
        // oblong one.
        fillRounded(p, QRectF(full(size)), qMin(size.width(), size.height()) / 2.0, palette::white);
    };
}

Recipe sliderStep(Glyph glyph)
{
    // Minus and plus share one length, a quarter of the width in from each side,
    // so the flat minus picture matches the square plus beside it.
    return [=](QPainter& p, const QSize& size) {
        const int inset = size.width() / 4;
        const int length = size.width() - 2 * inset;
        // The box takes its size from the width alone, so on a flat picture it reaches past the
        // canvas: 20 x 4 gives a 10 x 10 box at (5, -3). Its middle still falls on the picture's
        // middle, y 2, so a stroke at mid-height stays visible.
        const QRectF box(inset, (size.height() - length) / 2.0, length, length);
        drawGlyph(p, glyph, box, palette::white);
    };
}

Recipe valueButton(bool current)
{
    return [=](QPainter& p, const QSize& size) {
        if (current) {
            fillRounded(p, QRectF(full(size)), 4, palette::accent);
            // The inner radius is the outer 4 less the 2 px inset, which keeps the Accent border
            // evenly thick round the corners. The other branch has an edge of only 1 px.
            fillRounded(p, QRectF(full(size)).adjusted(2, 2, -2, -2), 2, palette::raised);
        } else {
            edgedBody(p, full(size), 4, palette::raised, palette::line);
        }
    };
}

Recipe barFrame(bool current)
{
    return [=](QPainter& p, const QSize& size) {
        edgeOnly(p, full(size), cornerRadius(size), current ? palette::accent : palette::line);
    };
}

Recipe icon(Glyph glyph, const QColor& colour)
{
    // glyphBox keeps the same inset on all sides, so the glyph stretches on an oblong picture: 40
    // x 20 gives a 30 x 10 box.
    return [=](QPainter& p, const QSize& size) { drawGlyph(p, glyph, glyphBox(size), colour); };
}

Recipe roundMark(Glyph glyph)
{
    return [=](QPainter& p, const QSize& size) {
        disc(p, centreOf(size), qMin(size.width(), size.height()) / 2.0, palette::accent);
        drawGlyph(p, glyph, glyphBox(size), palette::white);
    };
}

Recipe tips()
{
    return [](QPainter& p, const QSize& size) {
        ring(p, centreOf(size), qMin(size.width(), size.height()) / 2.0, 1.5, palette::muted);
        drawGlyph(p, Glyph::Info, glyphBox(size), palette::muted);
    };
}

Recipe dot()
{
    return [](QPainter& p, const QSize& size) {
        // The radius stops 1 px short of the picture's edge, leaving room for the smoothed rim.
        disc(p, centreOf(size), qMin(size.width(), size.height()) / 2.0 - 1, palette::accent);
    };
}

Recipe sectionMark()
{
    return [](QPainter& p, const QSize& size) { p.fillRect(QRect(0, 0, 3, size.height()), palette::accent); };
}

Recipe numberMarker(State state)
{
    // Black digits are drawn over it, so the disc is Muted or Accent, never Raised.
    return [=](QPainter& p, const QSize& size) {
        const QPointF c = centreOf(size);
        // The 4 px margin leaves room for the larger discs of the other states. At 30 x 30 the
        // radius is 11: Normal fills to 11, Hover paints Accent to 13 and Muted over it to 10, a 3
        // px rim, and Active fills to 13.
        const qreal r = qMin(size.width(), size.height()) / 2.0 - 4;
        switch (state) {
        case State::Normal: disc(p, c, r, palette::muted); break;
        case State::Hover:
            disc(p, c, r + 2, palette::accent);
            disc(p, c, r - 1, palette::muted);
            break;
        case State::Active: disc(p, c, r + 2, palette::accent); break;
        }
    };
}

Recipe numberPlate()
{
    return
        [](QPainter& p, const QSize& size) { fillRounded(p, QRectF(full(size)), cornerRadius(size), palette::muted); };
}

Recipe stageMarker(State state)
{
    return [=](QPainter& p, const QSize& size) {
        const QPointF c = centreOf(size);
        const qreal r = qMin(size.width(), size.height()) / 2.0 - 3;
        // Only Normal is hollow; Hover and Active share the solid look in the other branch.
        if (state == State::Normal) {
            ring(p, c, r, 2, palette::accent);
            disc(p, c, r / 3, palette::accent);
        } else {
            disc(p, c, r, palette::accent);
            disc(p, c, r / 3, palette::white);
        }
    };
}

Recipe valueBadge()
{
    return [](QPainter& p, const QSize& size) {
        disc(p, centreOf(size), qMin(size.width(), size.height()) / 2.0, palette::accent);
    };
}

Recipe centrePoint()
{
    return [](QPainter& p, const QSize& size) {
        const QPointF c = centreOf(size);
        const qreal r = qMin(size.width(), size.height()) / 2.0;
        disc(p, c, r, palette::accent);
        disc(p, c, r / 3.5, palette::white);
    };
}

Recipe battery()
{
    // The program fills (1, 1) 38 x 18 inside the outline, so the body's edge is exactly 1 px.
    return [](QPainter& p, const QSize& size) {
        // The last three columns are kept for the nub. A 43 x 20 picture has a 40 x 20 body, whose
        // inside is the 38 x 18 area at (1, 1).
        const QRect body(0, 0, size.width() - 3, size.height());
        QPainterPath outline;
        outline.addRoundedRect(QRectF(body), 2, 2);
        outline.addRect(QRectF(body.adjusted(1, 1, -1, -1))); // square inside: all of it stays clear
        // With the odd-even rule the inner rectangle lies inside two outlines and stays unpainted.
        // A winding fill could paint it over.
        outline.setFillRule(Qt::OddEvenFill);
        p.fillPath(outline, palette::muted);
        const int nub = size.height() * 2 / 5;
        // QRect::right() is the last column inside the rectangle, so adding 1 starts the nub
        // directly beside the body. At 43 x 20 it is 8 high and covers x 40 to 43 and y 6 to 14.
        fillRounded(p, QRectF(body.right() + 1, (size.height() - nub) / 2, 3, nub), 1, palette::muted);
    };
}

Recipe charge()
{
    return
        [](QPainter& p, const QSize& size) { drawGlyph(p, Glyph::BoltSideways, QRectF(full(size)), palette::white); };
}

Recipe triggerPicture(Glyph arrow)
{
    // A key travel: the arrow in the accent above a Muted base line.
    return [=](QPainter& p, const QSize& size) {
        const QRectF box = glyphBox(size);
        // Top and bottom move by the same amount, so the arrow shifts up without changing size. At
        // 40 x 40 the box is (10, 10) 20 x 20, the arrow spans y 5 to 25, and the base line lies
        // at y 31 from x 8 to 32.
        drawGlyph(p, arrow, box.adjusted(0, -box.height() / 4, 0, -box.height() / 4), palette::accent);
        p.fillRect(QRectF(box.left() - 2, box.bottom() + 1, box.width() + 4, 2), palette::muted);
    };
}

Recipe badge(const QString& text)
{
    return [=](QPainter& p, const QSize& size) {
        fillRounded(p, QRectF(full(size)), size.height() / 2.0, palette::accent);
        // The text is half as high as the badge. Its width is not fitted to the picture, so the
        // size must leave room for the text given.
        drawText(p, text, centreOf(size), size.height() / 2.0, palette::white, 2);
    };
}

Recipe windowBack()
{
    return [](QPainter& p, const QSize& size) {
        constexpr int band = 110;
        p.fillRect(full(size), palette::base);
        p.fillRect(QRect(0, 0, size.width(), band), palette::panel);
        // The band covers rows 0 to 109, so this line takes row 110, the first one below it.
        p.fillRect(QRect(0, band, size.width(), 1), palette::line);
    };
}

Recipe dialogBack(bool roundedCorners)
{
    return [=](QPainter& p, const QSize& size) {
        const qreal radius = roundedCorners ? 4 : 0;
        edgedBody(p, full(size), radius, palette::panel, palette::line);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(full(size)), radius, radius);
        p.save();
        // The clip cuts the 3 px Accent strip to the rounded corners, where a plain rectangle
        // would paint outside the body. Save and restore keep the clip from affecting whatever is
        // painted next.
        p.setClipPath(outline);
        p.fillRect(QRect(0, 0, size.width(), 3), palette::accent);
        p.restore();
    };
}

Recipe panel()
{
    return [](QPainter& p, const QSize& size) { edgedBody(p, full(size), 0, palette::panel, palette::line); };
}

Recipe comboBody(const QColor& fill)
{
    return [=](QPainter& p, const QSize& size) { edgedBody(p, full(size), cornerRadius(size), fill, palette::line); };
}

Recipe swatch(const QColor& colour)
{
    return [=](QPainter& p, const QSize& size) { fillRounded(p, QRectF(full(size)), cornerRadius(size), colour); };
}

Recipe previewSwatch()
{
    return [](QPainter& p, const QSize& size) {
        edgedBody(p, full(size), cornerRadius(size), palette::raised, palette::line);
        const QRectF box = glyphBox(size);
        p.setPen(QPen(palette::muted, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(box.bottomLeft(), box.topRight());
    };
}

Recipe hueStrip()
{
    // Full saturation and value, hue 0 to 360 degrees from the first column to the last,
    // in exact integer steps so every column carries a true device colour.
    return [](QPainter& p, const QSize& size) {
        // A picture one pixel wide would otherwise divide by zero below.
        const int last = qMax(size.width() - 1, 1);
        for (int x = 0; x < size.width(); ++x) {
            // Multiplying before dividing keeps the steps exact. At width 361, x 60 gives 255, so
            // sector 1 with f 0: yellow. The last column gives 1530, where the modulo wraps sector
            // 6 to 0, so the strip ends on the red it began with.
            const int pos = x * 6 * 255 / last; // 0 .. 1530
            const int sector = pos / 255 % 6, f = pos % 255;
            int r = 0, g = 0, b = 0;
            switch (sector) {
            case 0:
                r = 255;
                g = f;
                break;
            case 1:
                r = 255 - f;
                g = 255;
                break;
            case 2:
                g = 255;
                b = f;
                break;
            case 3:
                g = 255 - f;
                b = 255;
                break;
            case 4:
                r = f;
                b = 255;
                break;
            default:
                r = 255;
                b = 255 - f;
                break;
            }
            p.fillRect(QRect(x, 0, 1, size.height()), QColor(r, g, b));
        }
    };
}

Recipe legendBar(std::vector<QColor> colours)
{
    return [colours = std::move(colours)](QPainter& p, const QSize& size) {
        const int n = int(colours.size());
        // Each band ends where the next begins, so rounding leaves no gap: height 10 with three
        // colours splits at 0, 3, 6 and 10. An empty list skips the loop, and with it the division
        // by n, and leaves the canvas untouched.
        for (int i = 0; i < n; ++i) {
            const int top = i * size.height() / n, bottom = (i + 1) * size.height() / n;
            p.fillRect(QRect(0, top, size.width(), bottom - top), colours[size_t(i)]);
        }
    };
}

Recipe ledColumn(int pitch)
{
    return [pitch](QPainter& p, const QSize& size) {
        constexpr int leds = 3;
        const qreal r = size.width() / 2.0 - 4;
        const qreal x = size.width() / 2.0;
        // The marks stand `pitch` apart, centred in the picture's height.
        const qreal first = (size.height() - (leds - 1) * pitch) / 2.0;
        // At height 100 and pitch 30 the centres fall at y 20, 50 and 80. The radius depends only
        // on the width, so the pitch must be large enough to keep the rings apart.
        for (int i = 0; i < leds; ++i) {
            const QPointF c(x, first + i * pitch);
            ring(p, c, r, 2, palette::accent);
            disc(p, c, r / 2.5, palette::accent);
        }
    };
}

} // namespace artgen
