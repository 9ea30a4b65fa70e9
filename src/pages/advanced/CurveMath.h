#pragma once

// The sensitivity curve's maths: the three preset curves, the conversions between the
// device's curve points and the shared point list g_curvePoints, and the plot's mapping
// between chart data and widget pixels with its hit test, drag rule and smooth path.

#include "FlashDataMap.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QVector>

#include <array>

namespace curve {

constexpr int PointCount = 5;
constexpr int PresetCount = 3;
constexpr int CustomType = 3;

// The chart's fixed ranges, ticks and margin.
constexpr double XMin = 0.0, XMax = 70.0, YMin = 0.1, YMax = 1.6;
constexpr std::array<int, 8> XTicks{0, 10, 20, 30, 40, 50, 60, 70};
constexpr std::array<double, 7> YTicks{0.1, 0.3, 0.6, 0.9, 1.2, 1.5, 1.6};
constexpr int Margin = 80;
// A point is hit when the mouse lies closer than this, in data units.
constexpr double HitRadius = 1.0;

// The five points of preset 0..2; empty for any other number.
QVector<QPointF> PresetPoints(int preset);
// One device point as a list point: the speed as is, the factor /100 in single precision.
QPointF FromDevice(const CurvePoint& point);
// A list point as the setter's arguments: the speed truncated toward zero, the factor
// narrowed to single precision.
quint8 SpeedOf(const QPointF& point);
float FactorOf(const QPointF& point);
// A point moved into the chart's ranges; NaN coordinates go to the lower end.
QPointF Clamped(const QPointF& point);

// The widget mapping for a widget of `size`. An empty chart area (a widget no larger than
// its margins) has no inverse: ToData then gives NaN and nothing is hit.
QPointF ToPixel(const QPointF& data, const QSizeF& size);
QPointF ToData(const QPointF& pixel, const QSizeF& size);
// The first point of `points` within HitRadius of widget position `pixel`, or -1.
int HitTest(const QVector<QPointF>& points, const QPointF& pixel, const QSizeF& size);
// Where a dragged point lands for widget position `pixel`: x rounded to a whole number
// (halves upward), both coordinates held inside the chart's ranges.
QPointF DragTarget(const QPointF& pixel, const QSizeF& size);
// The uniform Catmull-Rom spline through the points (end points repeated) as Bezier
// segments in widget pixels; empty with fewer than two points.
QPainterPath SmoothPath(const QVector<QPointF>& points, const QSizeF& size);

} // namespace curve

// Fill g_curvePoints with preset 0..2 (any other number leaves it empty).
void LoadCurvePreset(int preset);
// Fill g_curvePoints from the device's five points, each held inside the chart's ranges.
void LoadCurveFromDevice(const CurvePoint (&points)[curve::PointCount]);
