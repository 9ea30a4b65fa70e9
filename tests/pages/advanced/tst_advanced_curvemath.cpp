// The sensitivity curve's maths: presets and their device factors, device points read
// into the shared list (held inside the chart), the plot's mapping, hit test, drag rule
// and smooth path.

#include "pages/advanced/CurveMath.h"

#include "device/GlobalState.h"

#include <QtTest>

namespace {
// Checks the curve's arithmetic without opening a window, as rows of input and expected result.
// The preset and device tests load the shared list g_curvePoints and read it back, so each of them
// loads the list before looking at it. The remaining tests call the curve functions with points of
// their own and with PlotSize, whose expected pixels (80, 301) and (641, 80) show a margin of 80
// on every side and a chart area of 561 x 221.
const QSizeF PlotSize(721, 381);

// The factor field the setter stores for a list point.
int StoredFactor(const QPointF& point)
{
    // The cast cuts the fraction off instead of rounding, so a product just under 140 would be
    // stored as 139.
    return int(curve::FactorOf(point) * 100.0f);
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class CurveMathTest : public QObject {
    Q_OBJECT
private slots:
    void presetFactors_data();
    void presetFactors();
    void unknownPresetIsEmpty();
    void deviceToList_data();
    void deviceToList();
    void mappingRoundTrips_data();
    void mappingRoundTrips();
    void hitTest_data();
    void hitTest();
    void dragTarget_data();
    void dragTarget();
    void emptyChartAreaHitsNothing();
    void smoothPath();
};

void CurveMathTest::presetFactors_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<int>>("speeds");
    QTest::addColumn<QList<int>>("factors");
    QTest::newRow("0") << 0 << QList<int>{0, 10, 20, 50, 70} << QList<int>{100, 110, 120, 150, 160};
    QTest::newRow("1 stores 140 for 1.4") << 1 << QList<int>{0, 10, 20, 40, 70} << QList<int>{100, 140, 150, 150, 150};
    QTest::newRow("2") << 2 << QList<int>{0, 10, 20, 40, 70} << QList<int>{100, 100, 150, 150, 150};
}

void CurveMathTest::presetFactors()
{
    QFETCH(int, preset);
    QFETCH(QList<int>, speeds);
    QFETCH(QList<int>, factors);
    LoadCurvePreset(preset);
    // The size is checked first because the loop indexes the list and a short one would be read
    // past its end.
    QCOMPARE(g_curvePoints.size(), curve::PointCount);
    for (int i = 0; i < curve::PointCount; ++i) {
        QCOMPARE(int(curve::SpeedOf(g_curvePoints[i])), speeds[i]);
        QCOMPARE(StoredFactor(g_curvePoints[i]), factors[i]);
    }
}

void CurveMathTest::unknownPresetIsEmpty()
{
    // A known preset is loaded first, so the empty list afterwards shows that preset 3 cleared the
    // old points and did not merely leave the list alone.
    LoadCurvePreset(1);
    LoadCurvePreset(3);
    QVERIFY(g_curvePoints.isEmpty());
    LoadCurvePreset(-1);
    QVERIFY(g_curvePoints.isEmpty());
}

void CurveMathTest::deviceToList_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("factor100");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("storedBack");
    // The expected value goes through float because the factor does: double(1.1f) differs from 1.1
    // by about 2e-8, more than QCOMPARE tolerates for doubles.
    QTest::newRow("in range") << 20 << 110 << 20.0 << double(1.1f) << 110;
    QTest::newRow("speed above the chart") << 200 << 120 << 70.0 << double(1.2f) << 120;
    // 60000 would be a factor of 600; it is held at the chart's top, 1.6, and so goes back as 160.
    QTest::newRow("factor above the chart") << 30 << 60000 << 30.0 << 1.6 << 160;
    QTest::newRow("factor below the chart") << 30 << 0 << 30.0 << 0.1 << 10;
}

void CurveMathTest::deviceToList()
{
    QFETCH(int, speed);
    QFETCH(int, factor100);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, storedBack);
    // The other points stay zero; only index 2 carries the row's values, and only that one is
    // checked.
    CurvePoint points[curve::PointCount]{};
    points[2].Speed = quint8(speed);
    points[2].Factor100 = quint16(factor100);
    LoadCurveFromDevice(points);
    QCOMPARE(g_curvePoints.size(), curve::PointCount);
    QCOMPARE(g_curvePoints[2].x(), x);
    QCOMPARE(g_curvePoints[2].y(), y);
    QCOMPARE(StoredFactor(g_curvePoints[2]), storedBack);
}

void CurveMathTest::mappingRoundTrips_data()
{
    QTest::addColumn<QPointF>("data");
    QTest::addColumn<QPointF>("pixel");
    QTest::newRow("origin") << QPointF(0, 0.1) << QPointF(80, 301);
    QTest::newRow("top right") << QPointF(70, 1.6) << QPointF(641, 80);
}

void CurveMathTest::mappingRoundTrips()
{
    QFETCH(QPointF, data);
    QFETCH(QPointF, pixel);
    const QPointF mapped = curve::ToPixel(data, PlotSize);
    // An absolute tolerance is used because a coordinate may be 0, where a relative comparison
    // fails on the smallest rounding error.
    QVERIFY(qAbs(mapped.x() - pixel.x()) < 1e-9 && qAbs(mapped.y() - pixel.y()) < 1e-9);
    const QPointF back = curve::ToData(mapped, PlotSize);
    QVERIFY(qAbs(back.x() - data.x()) < 1e-9 && qAbs(back.y() - data.y()) < 1e-9);
}

void CurveMathTest::hitTest_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<QPointF>("mouse");
    QTest::addColumn<int>("hit");
    const QVector<QPointF> preset = curve::PresetPoints(0);
    QTest::newRow("on point 2") << preset << QPointF(20, 1.2) << 2;
    // One speed unit is 561 / 70, about 8 px, so this mouse is about 7.2 px away and the next
    // row's about 8.8 px.
    QTest::newRow("0.9 speed units off") << preset << QPointF(20.9, 1.2) << 2;
    QTest::newRow("1.1 speed units off") << preset << QPointF(21.1, 1.2) << -1;
    QTest::newRow("far above") << preset << QPointF(20, 0.1) << -1;
    // The mouse is 0.4 units from the first point and 0.1 from the second, so list order decides,
    // not distance.
    QTest::newRow("two within reach: the first wins")
        << QVector<QPointF>{{10, 1.0}, {10.5, 1.0}} << QPointF(10.4, 1.0) << 0;
}

void CurveMathTest::hitTest()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(QPointF, mouse);
    QFETCH(int, hit);
    QCOMPARE(curve::HitTest(points, curve::ToPixel(mouse, PlotSize), PlotSize), hit);
}

void CurveMathTest::dragTarget_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QPointF>("landed");
    // Pixel 150 lies 70 px below the chart's top of 221 px, which gives a factor of about 1.125; x
    // is held at 0.
    QTest::newRow("far left") << QPointF(0, 150) << QPointF(0, 1.6 - 1.5 * 70 / 221);
    // (300 - 80) * 70 / 561 is about 27.45, so the speed lands on the whole number 27.
    QTest::newRow("above the top") << QPointF(300, -50) << QPointF(27, 1.6);
    QTest::newRow("below the bottom, right") << QPointF(900, 900) << QPointF(70, 0.1);
    QTest::newRow("half rounds up") << curve::ToPixel(QPointF(12.5, 1.0), PlotSize) << QPointF(13, 1.0);
}

void CurveMathTest::dragTarget()
{
    QFETCH(QPointF, pixel);
    QFETCH(QPointF, landed);
    const QPointF target = curve::DragTarget(pixel, PlotSize);
    QCOMPARE(target.x(), landed.x());
    QVERIFY2(qAbs(target.y() - landed.y()) < 1e-9, qPrintable(QString::number(target.y())));
}

void CurveMathTest::emptyChartAreaHitsNothing()
{
    // Margins of 80 px on both sides leave no chart area in 100 x 100. The hit test must find
    // nothing and the drag must still return a point inside the chart's ranges.
    const QSizeF tiny(100, 100);
    QCOMPARE(curve::HitTest(curve::PresetPoints(0), QPointF(80, 80), tiny), -1);
    const QPointF target = curve::DragTarget(QPointF(80, 80), tiny);
    QCOMPARE(target, QPointF(curve::XMin, curve::YMin));
}

void CurveMathTest::smoothPath()
{
    QVERIFY(curve::SmoothPath({QPointF(10, 1.0)}, PlotSize).isEmpty());
    const QVector<QPointF> points = curve::PresetPoints(1);
    const QPainterPath path = curve::SmoothPath(points, PlotSize);
    // One move element, then three elements for each cubic segment: five points give 13.
    QCOMPARE(path.elementCount(), 1 + 3 * (points.size() - 1));
    QCOMPARE(QPointF(path.elementAt(0)), curve::ToPixel(points.first(), PlotSize));
    QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), curve::ToPixel(points.last(), PlotSize));
    // The first control point: P0 + (P1 - P0) / 6, the end point repeated.
    const QPointF p0 = curve::ToPixel(points[0], PlotSize), p1 = curve::ToPixel(points[1], PlotSize);
    QCOMPARE(QPointF(path.elementAt(1)), p0 + (p1 - p0) / 6);
}

// QPainterPath and the curve functions need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(CurveMathTest)
#include "tst_advanced_curvemath.moc"
