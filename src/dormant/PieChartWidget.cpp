/*
 * Draws a pie sector and lets the user resize it by dragging its rim. The mouse handlers and
 * resizeEvent share Center, Radius and the drag flag, and paintEvent derives the whole picture
 * from the first two and the fixed angles. A press has to hit the rim before any movement counts.
 */
#include "dormant/PieChartWidget.h"

#include "dormant/DormantRules.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace {
constexpr double kCentreDot = 5;
// QPainter::drawPie counts angles in sixteenths of a degree, so the 120 degree span is passed as
// 1920.
constexpr int kSixteenths = 16;
} // namespace

PieChartWidget::PieChartWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(300, 300);
}

double PieChartWidget::DistanceFromCenter(const QPoint& point) const
{
    return QLineF(Center, QPointF(point)).length();
}

QPointF PieChartWidget::ArcPoint(int degrees) const
{
    const double radians = qDegreesToRadians(double(degrees));
    // Widget y grows downwards, so the sine is negated to turn counter-clockwise as drawPie does:
    // 120 degrees at radius 100 lies about (-50, -87) from Center, up and to the left.
    return Center + QPointF(Radius * std::cos(radians), -Radius * std::sin(radians));
}

void PieChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // QRect::center works in whole pixels: a width of 300 gives x = 149.
    Center = QPointF(rect().center());
    Radius = dormant::PieRadiusForSize(width(), height());
}

void PieChartWidget::mousePressEvent(QMouseEvent* event)
{
    if (dormant::OnPieRim(DistanceFromCenter(event->pos()), Radius)) {
        Dragging = true;
        setCursor(Qt::SizeAllCursor);
    }
}

void PieChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!Dragging)
        return;
    const double radius = dormant::PieDragRadius(DistanceFromCenter(event->pos()), width(), height());
    // A move that leaves the radius as it was causes no repaint.
    if (!qFuzzyCompare(radius, Radius)) {
        Radius = radius;
        update();
    }
}

void PieChartWidget::mouseReleaseEvent(QMouseEvent*)
{
    Dragging = false;
    setCursor(Qt::ArrowCursor);
}

void PieChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(Center.x() - Radius, Center.y() - Radius, 2 * Radius, 2 * Radius);
    QRadialGradient gradient(Center, Radius);
    gradient.setColorAt(0, QColor(50, 150, 255, 255));
    gradient.setColorAt(1, QColor(0, 80, 200, 255));
    painter.setBrush(gradient);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPie(bounds, StartAngle * kSixteenths, SpanAngle * kSixteenths);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(Center, kCentreDot, kCentreDot);

    painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    painter.drawLine(Center, ArcPoint(StartAngle));
    painter.drawLine(Center, ArcPoint(StartAngle + SpanAngle));
}
