/*
 * Mouse events and painting meet in g_curvePoints and the two indices: a press picks a point,
 * moves rewrite that list entry, and the release sends it to the setter. Each of these steps asks
 * for a repaint, and the paint pass reads the list afresh. The list is shared with code outside
 * the widget and can change length between events, so an index is checked against its size before
 * it is used. An index of -1 means that no point is dragged or hovered.
 */
#include "pages/advanced/CurvePlotWidget.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "pages/advanced/CurveMath.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Saves the painter's state for one drawing step.
class PainterStep {
public:
    // The destructor restores the state, so a step's pens, brushes and fonts cannot leak into the
    // next one. The guard needs a name: an unnamed temporary would restore at once.
    explicit PainterStep(QPainter& painter)
        : painter_(painter)
    {
        painter_.save();
    }
    ~PainterStep() { painter_.restore(); }

private:
    QPainter& painter_;
};

QPoint Truncated(double x, double y)
{
    return QPoint(int(x), int(y));
}

} // namespace

CurvePlotWidget::CurvePlotWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

QPointF CurvePlotWidget::ToPixel(const QPointF& data) const
{
    return curve::ToPixel(data, size());
}

void CurvePlotWidget::mousePressEvent(QMouseEvent* event)
{
    if (Editable != 0 && event->button() == Qt::LeftButton) {
        const int hit = curve::HitTest(g_curvePoints, event->localPos(), size());
        if (hit >= 0) {
            DragIndex = hit;
            setCursor(Qt::ClosedHandCursor);
            update();
            return;
        }
    }
    // Reached when the chart is not editable, another button was pressed or no point was hit; the
    // base class then handles the press.
    DragIndex = -1;
    setCursor(Qt::ArrowCursor);
    QWidget::mousePressEvent(event);
}

void CurvePlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (Editable != 0 && DragIndex >= 0 && DragIndex < g_curvePoints.size()) {
        // The shared list changes with each move so that the curve follows the mouse, while the
        // device hears nothing until the release. HoverIndex keeps its value during a drag.
        g_curvePoints[DragIndex] = curve::DragTarget(event->localPos(), size());
        update();
        return;
    }
    HoverIndex = curve::HitTest(g_curvePoints, event->localPos(), size());
    update();
    QWidget::mouseMoveEvent(event);
}

void CurvePlotWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Editable is not asked again, so a drag that began while the chart was editable is still
    // finished and written. If the list has become too short for the index, the drag ends without
    // a write.
    if (DragIndex >= 0) {
        if (DragIndex < g_curvePoints.size()) {
            const QPointF point = g_curvePoints[DragIndex];
            SetCurvePoint(quint8(curve::CustomType), DragIndex, curve::SpeedOf(point), curve::FactorOf(point));
        }
        DragIndex = -1;
        setCursor(Qt::ArrowCursor);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void CurvePlotWidget::resizeEvent(QResizeEvent* event)
{
    // No pixel positions are stored, so a repaint is all a new size needs.
    update();
    QWidget::resizeEvent(event);
}

void CurvePlotWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Later steps cover earlier ones: markers lie over the curve, and the value boxes over
    // everything else.
    DrawGrid(painter);
    DrawAxes(painter);
    DrawCurve(painter);
    DrawPoints(painter);
    DrawPointLabels(painter);
}

void CurvePlotWidget::DrawGrid(QPainter& painter) const
{
    const PainterStep step(painter);
    painter.setPen(QPen(QColor(255, 255, 255, 100), 1, Qt::DashLine));
    // The first and last ticks equal the range limits, so the grid also draws the chart's frame.
    for (int t : curve::XTicks)
        painter.drawLine(ToPixel(QPointF(t, curve::YMax)), ToPixel(QPointF(t, curve::YMin)));
    for (double v : curve::YTicks)
        painter.drawLine(ToPixel(QPointF(curve::XMin, v)), ToPixel(QPointF(curve::XMax, v)));
}

void CurvePlotWidget::DrawAxes(QPainter& painter) const
{
    const PainterStep step(painter);
    const QPointF origin = ToPixel(QPointF(curve::XMin, curve::YMin));
    const QPointF xEnd = ToPixel(QPointF(curve::XMax, curve::YMin));
    const QPointF yEnd = ToPixel(QPointF(curve::XMin, curve::YMax));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(origin, xEnd);
    painter.drawLine(origin, yEnd);
    painter.setPen(QPen(Qt::white, 1));
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    for (int t : curve::XTicks) {
        const QPointF q = ToPixel(QPointF(t, curve::YMin));
        painter.drawLine(q, q + QPointF(0, 5));
        painter.drawText(Truncated(q.x() - 15, q.y() + 20), QString::number(t));
    }
    for (double v : curve::YTicks) {
        const QPointF q = ToPixel(QPointF(curve::XMin, v));
        painter.drawLine(q, q + QPointF(-5, 0));
        painter.drawText(Truncated(q.x() - 30, q.y() + 5), QString::number(v, 'f', 2));
    }
    painter.drawText(Truncated(xEnd.x() * 0.5, xEnd.y() + 40), g_curveCaptionA);
    painter.save();
    // After the turn by 270 degrees, local x runs up the screen and local y to the right. In a 640
    // by 480 widget yEnd is (80, 80), the origin moves to (80, 40), and the text's local start
    // (-160, -40) falls on screen position (40, 200), from where it reads upward.
    painter.translate(int(yEnd.x()), int(yEnd.y() * 0.5));
    painter.rotate(270);
    painter.drawText(Truncated(yEnd.x() - 240, yEnd.y() * 0.5 - 80), g_curveCaptionB);
    painter.restore();
}

void CurvePlotWidget::DrawCurve(QPainter& painter) const
{
    if (g_curvePoints.size() < 2)
        return;
    const PainterStep step(painter);
    const QPainterPath curvePath = curve::SmoothPath(g_curvePoints, size());
    QPainterPath area = curvePath;
    // The fill's outline drops from the last point to the chart's bottom and returns below the
    // first point. It is a separate path so that these edges are filled but not stroked.
    area.lineTo(ToPixel(QPointF(g_curvePoints.last().x(), curve::YMin)));
    area.lineTo(ToPixel(QPointF(g_curvePoints.first().x(), curve::YMin)));
    area.closeSubpath();
    painter.fillPath(area, QColor(255, 192, 203, 100));
    painter.setPen(QPen(Qt::white, 2));
    // drawPath also fills with the current brush, and only the line is wanted here.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curvePath);
}

void CurvePlotWidget::DrawPoints(QPainter& painter) const
{
    const PainterStep step(painter);
    painter.setBrush(Qt::yellow);
    for (int i = 0; i < g_curvePoints.size(); ++i) {
        painter.setPen(i == DragIndex ? QPen(Qt::red, 2) : QPen(Qt::black, 1));
        painter.drawEllipse(ToPixel(g_curvePoints[i]).toPoint(), 8, 8);
    }
}

void CurvePlotWidget::DrawPointLabels(QPainter& painter) const
{
    DrawPointLabel(painter, DragIndex, true);
    DrawPointLabel(painter, HoverIndex, false);
}

void CurvePlotWidget::DrawPointLabel(QPainter& painter, int index, bool dragged) const
{
    if (index < 0 || index >= g_curvePoints.size())
        return;
    const PainterStep step(painter);
    const QPointF point = g_curvePoints[index];
    const QString text = QString(dragged ? QStringLiteral("X: %1, Y: %2") : QStringLiteral("X: %1\nY: %2"))
                             .arg(qRound(point.x()))
                             .arg(point.y(), 0, 'f', 2);
    painter.setPen(Qt::white);
    painter.setBrush(QColor(0, 0, 0, 180));
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const QPointF q = ToPixel(point);
    // The box ends up 160 by 90, centred on the point and ending 10 pixels above it: for a point
    // at (320, 240) it starts at (240, 140) and reaches down to 230.
    const QRect box = QRect(0, 0, 120, 50).translated(int(q.x() - 60), int(q.y() - 80)).adjusted(-20, -20, 20, 20);
    painter.drawRoundedRect(box, 3, 3);
    painter.drawText(box, dragged ? 0x84 : 0x85, text);
}
