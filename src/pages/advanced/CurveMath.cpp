/*
 * Curve points live in chart data units, and the plot's pixels are derived from them and the
 * widget's size on each call. Presets and device points enter g_curvePoints through the two Load
 * functions, drags pass through ToData and Clamped, and SpeedOf and FactorOf turn a point back
 * into setter arguments. The mapping functions keep no state, so a caller has to pass the same
 * size for drawing and for hit tests.
 */
#include "pages/advanced/CurveMath.h"

#include "device/GlobalState.h"

#include <QtMath>

#include <cmath>

namespace curve {

namespace {

struct PresetPoint {
    double Speed;
    float Factor;
};
constexpr std::array<std::array<PresetPoint, PointCount>, PresetCount> Presets{{
    {{{0, 1.0f}, {10, 1.1f}, {20, 1.2f}, {50, 1.5f}, {70, 1.6f}}},
    {{{0, 1.0f}, {10, 1.4f}, {20, 1.5f}, {40, 1.5f}, {70, 1.5f}}},
    {{{0, 1.0f}, {10, 1.0f}, {20, 1.5f}, {40, 1.5f}, {70, 1.5f}}},
}};

// NaN is tested first because comparisons with it are false, and SpeedOf must not convert NaN to
// an integer.
double Bounded(double value, double low, double high)
{
    return std::isnan(value) ? low : qBound(low, value, high);
}

QSizeF ChartArea(const QSizeF& size)
{
    return QSizeF(size.width() - 2 * Margin, size.height() - 2 * Margin);
}

} // namespace

QVector<QPointF> PresetPoints(int preset)
{
    QVector<QPointF> points;
    if (preset < 0 || preset >= PresetCount)
        return points;
    for (const PresetPoint& p : Presets[static_cast<size_t>(preset)])
        points.append(QPointF(p.Speed, double(p.Factor)));
    return points;
}

QPointF FromDevice(const CurvePoint& point)
{
    return QPointF(point.Speed, double(float(point.Factor100) / 100.0f));
}

quint8 SpeedOf(const QPointF& point)
{
    return static_cast<quint8>(static_cast<int>(Bounded(point.x(), XMin, XMax)));
}

// Nothing is bounded here, unlike the speed; the range has to be ensured beforehand.
float FactorOf(const QPointF& point)
{
    return static_cast<float>(point.y());
}

QPointF Clamped(const QPointF& point)
{
    return QPointF(Bounded(point.x(), XMin, XMax), Bounded(point.y(), YMin, YMax));
}

// Pixel y grows downward, so the factor is subtracted from the bottom edge. In a 640 by 480 widget
// the area is 480 by 320, and (35, 0.85) lands in the middle at (320, 240).
QPointF ToPixel(const QPointF& data, const QSizeF& size)
{
    const QSizeF area = ChartArea(size);
    return QPointF((data.x() - XMin) * area.width() / (XMax - XMin) + Margin,
                   size.height() - Margin - (data.y() - YMin) * area.height() / (YMax - YMin));
}

QPointF ToData(const QPointF& pixel, const QSizeF& size)
{
    const QSizeF area = ChartArea(size);
    if (area.width() <= 0 || area.height() <= 0)
        return QPointF(qQNaN(), qQNaN());
    return QPointF((XMax - XMin) * (pixel.x() - Margin) / area.width() + XMin,
                   YMax - (YMax - YMin) * (pixel.y() - Margin) / area.height());
}

// The list's order decides between two points in reach, not the distance. A NaN position fails
// each comparison and gives -1.
int HitTest(const QVector<QPointF>& points, const QPointF& pixel, const QSizeF& size)
{
    const QPointF mouse = ToData(pixel, size);
    for (int i = 0; i < points.size(); ++i) {
        const QPointF d = points[i] - mouse;
        if (std::sqrt(d.x() * d.x() + d.y() * d.y()) < HitRadius)
            return i;
    }
    return -1;
}

QPointF DragTarget(const QPointF& pixel, const QSizeF& size)
{
    const QPointF data = ToData(pixel, size);
    return Clamped(QPointF(std::floor(data.x() + 0.5), data.y()));
}

QPainterPath SmoothPath(const QVector<QPointF>& points, const QSizeF& size)
{
    QPainterPath path;
    const int n = points.size();
    if (n < 2)
        return path;
    QVector<QPointF> p;
    p.reserve(n);
    for (const QPointF& point : points)
        p.append(ToPixel(point, size));
    path.moveTo(p[0]);
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF a = i > 0 ? p[i - 1] : p[i];
        const QPointF d = i + 2 < n ? p[i + 2] : p[i + 1];
        // The control points lie a sixth of the neighbours' distance from the ends. For x
        // positions 0, 60, 120, 180 the middle segment gets 60 + 120 / 6 = 80 and 120 - 120 / 6 =
        // 100.
        path.cubicTo(p[i] + (p[i + 1] - a) / 6, p[i + 1] - (d - p[i]) / 6, p[i + 1]);
    }
    return path;
}

} // namespace curve

void LoadCurvePreset(int preset)
{
    g_curvePoints = curve::PresetPoints(preset);
}

void LoadCurveFromDevice(const CurvePoint (&points)[curve::PointCount])
{
    g_curvePoints.clear();
    // A factor of 250 becomes 2.5 and is held at 1.6.
    for (const CurvePoint& point : points)
        g_curvePoints.append(curve::Clamped(curve::FromDevice(point)));
}
