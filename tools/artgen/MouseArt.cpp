#include "MouseArt.h"

#include "Palette.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

namespace artgen {
namespace {

// The mouse in its own units (1 unit = 1 px on the button page's picture): x to the right,
// y towards the rear, the wheel at the origin. A right-hand body that widens to a thumb rest
// on the left, which carries the two side buttons.
QPainterPath bodyOutline()
{
    QPainterPath path(QPointF(-4, -132));
    path.cubicTo(30, -132, 58, -112, 66, -70);     // right shoulder
    path.cubicTo(74, -30, 76, 30, 70, 80);         // right flank
    path.cubicTo(64, 130, 44, 170, 10, 198);       // right rear
    path.cubicTo(-20, 222, -60, 234, -95, 222);    // rear
    path.cubicTo(-122, 212, -134, 186, -131, 150); // thumb rest
    path.cubicTo(-128, 110, -92, 10, -76, -50);    // left flank
    path.cubicTo(-66, -100, -40, -132, -4, -132);  // left shoulder
    path.closeSubpath();
    return path;
}

// Number markers that the program lays over the button page's picture: top-left corners
// of 38 x 38 squares. Each button is drawn under its marker.
struct MarkerSpot {
    int number;
    QPoint topLeft;
};
constexpr int kMarkerSize = 38;
constexpr MarkerSpot kMarkers[] = {
    {1, {96, 177}}, {2, {38, 160}}, {3, {99, 125}}, {4, {262, 137}}, {5, {307, 111}}, {6, {166, 73}},
};

constexpr qreal kKeyRear = 30; // where the two main keys end

// The seam between the two main keys: straight ahead from the wheel, then leaning left
// with the body's tip.
QPolygonF keySeam()
{
    return QPolygonF({{0, kKeyRear}, {0, -25}, {-24, -200}});
}

QPointF markerCentre(int number)
{
    for (const MarkerSpot& m : kMarkers)
        if (m.number == number)
            return QPointF(m.topLeft) + QPointF(kMarkerSize / 2.0, kMarkerSize / 2.0);
    return {};
}

// Mouse units to the button page's picture: the wheel under marker 3, the DPI button
// under marker 6 straight behind it.
QTransform pagePlacement()
{
    const QPointF wheel = markerCentre(3);
    const QLineF axis(wheel, markerCentre(6));
    const QPointF rear = (axis.p2() - axis.p1()) / axis.length();
    const QPointF right(rear.y(), -rear.x());
    return QTransform(right.x(), right.y(), rear.x(), rear.y(), wheel.x(), wheel.y());
}

// A button under a marker of the page picture, in mouse units.
QPointF underMarker(int number)
{
    return pagePlacement().inverted().map(markerCentre(number));
}

struct Parts {
    QPainterPath body, leftKey, rightKey, wheelSlot, wheel, dpi, forward, back, seams;
};

QPainterPath roundedRect(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath sideButton(QPointF centre, qreal degrees)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    return t.map(roundedRect(QRectF(-9, -21, 18, 42), 7));
}

// `shape` reshapes the body outline only; buttons, wheel and seams keep their places.
Parts makeParts(const QTransform& shape = QTransform())
{
    Parts m;
    m.body = shape.map(bodyOutline());
    const QPolygonF seam = keySeam();
    QPolygonF left = seam, right = seam;
    left << QPointF(-300, -200) << QPointF(-300, kKeyRear);
    right << QPointF(300, -200) << QPointF(300, kKeyRear);
    m.leftKey.addPolygon(left);
    m.leftKey = m.body.intersected(m.leftKey);
    m.rightKey.addPolygon(right);
    m.rightKey = m.body.intersected(m.rightKey);
    m.wheelSlot = roundedRect(QRectF(-10, -25, 20, 50), 7);
    m.wheel = roundedRect(QRectF(-6, -20, 12, 40), 5);
    const qreal dpiAt = underMarker(6).y();
    m.dpi = roundedRect(QRectF(-6, dpiAt - 14, 12, 28), 5);
    m.forward = sideButton(underMarker(4), 4);
    m.back = sideButton(underMarker(5), 2);
    m.seams.addPolygon(seam);
    m.seams.moveTo(-200, kKeyRear);
    m.seams.lineTo(200, kKeyRear);
    return m;
}

const Parts& parts()
{
    static const Parts all = makeParts();
    return all;
}

// The summary page shows the page picture with its left 20 columns cut off (its
// widget sits at x = -20). The body is therefore drawn 15 % smaller towards the
// thumb rest, which keeps its nose inside the part that shows; every button still
// lies under its marker.
const Parts& pageParts()
{
    static const Parts all = [] {
        const QPointF thumbRest(-90, 150);
        constexpr qreal kShorter = 0.85;
        QTransform shape;
        shape.translate(thumbRest.x(), thumbRest.y());
        shape.scale(kShorter, kShorter);
        shape.translate(-thumbRest.x(), -thumbRest.y());
        return makeParts(shape);
    }();
    return all;
}

struct Look {
    QColor body, edge, seam, leftKey, rightKey, wheel, dpi, side;
    qreal edgeWidth = 2;
    qreal seamWidth = 3;
    bool details = true;
    bool sideButtons = true;
};

Look productLook()
{
    Look look;
    look.body = palette::raised;
    look.edge = palette::line;
    look.seam = palette::base;
    look.leftKey = look.rightKey = palette::line;
    look.wheel = palette::accent;
    look.dpi = palette::muted;
    look.side = palette::line;
    return look;
}

void paintMouse(QPainter& p, const QTransform& t, const Look& look, const Parts& m = parts())
{
    const QPainterPath body = t.map(m.body);
    p.fillPath(body, look.body);
    if (look.details) {
        p.fillPath(t.map(m.leftKey), look.leftKey);
        p.fillPath(t.map(m.rightKey), look.rightKey);
        p.save();
        p.setClipPath(body);
        p.strokePath(t.map(m.seams), QPen(look.seam, look.seamWidth, Qt::SolidLine, Qt::FlatCap));
        p.restore();
        p.fillPath(t.map(m.wheelSlot), look.seam);
        p.fillPath(t.map(m.wheel), look.wheel);
        p.fillPath(t.map(m.dpi), look.dpi);
        if (look.sideButtons) {
            for (const QPainterPath& side : {m.forward, m.back}) {
                p.fillPath(t.map(side), look.side);
                p.strokePath(t.map(side), QPen(look.seam, look.seamWidth * 0.6));
            }
        }
    }
    if (look.edgeWidth > 0)
        p.strokePath(body, QPen(look.edge, look.edgeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

// Fits the upright mouse into `area`, keeping its proportions, centred.
QTransform fitted(const QRectF& area)
{
    const QRectF box = parts().body.boundingRect();
    const qreal scale = qMin(area.width() / box.width(), area.height() / box.height());
    QTransform t;
    t.translate(area.center().x(), area.center().y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t;
}

// The body's visual centre (between the keys and the palm), in mouse units.
QPointF palmCentre()
{
    return QPointF(-20, 70);
}

QColor keyColour(KeyState state)
{
    switch (state) {
    case KeyState::Pending: return palette::muted;
    case KeyState::Pressed: return palette::accent;
    case KeyState::Done: return palette::done;
    case KeyState::Failed: return palette::failed;
    }
    return palette::muted;
}

void drawReceiver(QPainter& p, QPointF centre, bool online)
{
    const QRectF plug(centre.x() - 22, centre.y() - 92, 44, 54);
    const QRectF body(centre.x() - 36, centre.y() - 40, 72, 130);
    p.setPen(QPen(palette::muted, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plug.adjusted(1, 1, -1, 0));
    p.fillRect(QRectF(plug.x() + 10, plug.y() + 14, 8, 8), palette::muted);
    p.fillRect(QRectF(plug.right() - 18, plug.y() + 14, 8, 8), palette::muted);
    edgedBody(p, body.toRect(), 4, palette::panel, online ? palette::accent : palette::line);
    drawText(p, "?", body.center(), 40, palette::muted, 4);
}

} // namespace

Recipe mouseTop(bool known)
{
    return [=](QPainter& p, const QSize&) {
        if (known) {
            paintMouse(p, pagePlacement(), productLook(), pageParts());
            return;
        }
        Look look;
        look.body = palette::panel;
        look.edge = palette::line;
        look.details = false;
        paintMouse(p, pagePlacement(), look, pageParts());
        drawText(p, "?", pagePlacement().map(palmCentre()), 56, palette::muted, 6);
    };
}

Recipe component()
{
    return [](QPainter& p, const QSize& size) {
        Look look = productLook();
        look.edgeWidth = 1.5;
        look.seamWidth = 1.5;
        paintMouse(p, fitted(QRectF(1, 1, size.width() - 2, size.height() - 2)), look);
    };
}

Recipe calibration(KeyState left, KeyState right)
{
    return [=](QPainter& p, const QSize& size) {
        Look look = productLook();
        look.leftKey = keyColour(left);
        look.rightKey = keyColour(right);
        look.wheel = look.dpi = palette::line;
        look.edgeWidth = 1.5;
        look.seamWidth = 2;
        paintMouse(p, fitted(QRectF(4, 4, size.width() - 8, size.height() - 8)), look);
    };
}

Recipe virtualPoint()
{
    return [](QPainter& p, const QSize& size) {
        Look look;
        look.body = palette::raised;
        look.edge = palette::line;
        look.details = false;
        look.edgeWidth = 1.5;
        const QTransform t = fitted(QRectF(4, 4, size.width() - 8, size.height() - 8));
        paintMouse(p, t, look);
        // The sensor window on the centre line.
        const QPointF lens = t.map(QPointF(0, 60));
        fillRounded(p, QRectF(lens - QPointF(9, 14), QSizeF(18, 28)), 6, palette::base);
        p.setPen(QPen(palette::muted, 1.5));
        p.drawEllipse(lens, 5, 5);
    };
}

Recipe tile(Device device, bool online)
{
    return [=](QPainter& p, const QSize& size) {
        const QRect r(QPoint(0, 0), size);
        if (online) {
            fillRounded(p, QRectF(r), 4, palette::accent);
            fillRounded(p, QRectF(r).adjusted(2, 2, -2, -2), 3, palette::raised);
        } else {
            edgedBody(p, r, 4, palette::raised, palette::line);
        }
        const QPointF centre(size.width() / 2.0, size.height() / 2.0 + 10);
        if (device == Device::Unknown) {
            drawReceiver(p, centre, online);
            return;
        }
        Look look = productLook();
        look.body = palette::panel;
        if (!online) {
            look.leftKey = look.rightKey = look.side = palette::raised;
            look.wheel = look.dpi = palette::line;
        }
        const QRectF area(centre.x() - 100, centre.y() - 130, 200, 260);
        paintMouse(p, fitted(area), look);
    };
}

Recipe logo()
{
    return [](QPainter& p, const QSize& size) {
        fillRounded(p, QRectF(QPoint(0, 0), size), size.height() / 5.0, palette::accent);
        Look look;
        look.body = look.leftKey = look.rightKey = look.side = look.dpi = palette::white;
        look.wheel = look.seam = palette::accent;
        look.edgeWidth = 0;
        look.seamWidth = 2;
        look.sideButtons = false;
        const qreal m = size.height() / 7.0;
        paintMouse(p, fitted(QRectF(m, m, size.width() - 2 * m, size.height() - 2 * m)), look);
    };
}

} // namespace artgen
