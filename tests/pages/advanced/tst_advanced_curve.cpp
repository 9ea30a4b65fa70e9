// The sensitivity curve group against the simulated mouse: the switch, the presets and
// the custom curve write their bytes; points dragged on the custom plot with the mouse
// are written as custom points, held inside the chart; device points outside the chart
// are held inside it; the refill writes nothing.

#include "tst_advanced_support.h"

#include "pages/advanced/CurveMath.h"
#include "pages/advanced/CurvePlotWidget.h"

#include <QCheckBox>
#include <QMouseEvent>

using namespace advancedtest;

namespace {

// Starts from the current snapshot so that fields outside the curve keep their values. The points
// are those of preset 0 whatever the type says, which lets a test see whether choosing a curve
// really rewrote them.
FlashDataMap CurveImage(int enable, int type)
{
    FlashDataMap image = FlashDataSnapshot();
    image.CurveEnable = quint8(enable);
    image.CurveType = quint8(type);
    const QVector<QPointF> preset = curve::PresetPoints(0);
    for (int i = 0; i < curve::PointCount; ++i) {
        image.CurvePoints[i].Speed = quint8(preset[i].x());
        // The device stores the factor in hundredths, so 1.1 becomes 110.
        image.CurvePoints[i].Factor100 = quint16(curve::FactorOf(preset[i]) * 100.0f);
    }
    return image;
}

// Flattens the points into one list: point i has its speed at 2 * i and its factor at 2 * i + 1,
// which makes ten values for five points.
QList<int> Points(const FlashDataMap& image)
{
    QList<int> values;
    for (const CurvePoint& point : image.CurvePoints)
        values << point.Speed << point.Factor100;
    return values;
}

QPoint PixelOf(const QPointF& data)
{
    // The size must match that of the plots on the page, or a press would miss its point. Rounding
    // to whole pixels moves the position slightly, so a drag may not land on the exact fraction
    // asked for.
    return curve::ToPixel(data, QSizeF(721, 381)).toPoint();
}

// A drag with the left button as a user makes it: press, one move, release (with `release`).
void Drag(CurvePlotWidget* plot, QPoint from, QPoint to, Qt::MouseButton release = Qt::LeftButton)
{
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    // The event is built by hand to state the buttons exactly: no button changed during the move,
    // but the left one is held.
    QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the plot has handled the move, so the release below cannot overtake
    // it.
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, release, Qt::NoModifier, to);
}

} // namespace

// g_curvePoints is global and is filled by the page, so each test creates its own page, and those
// that depend on device points show an image before they read it.
class TstAdvancedCurve : public QObject {
    Q_OBJECT
private slots:
    void startsOffWithPresetTwo();
    void typeBoxesWrite_data();
    void typeBoxesWrite();
    void refusedPointEndsTheChoice_data();
    void refusedPointEndsTheChoice();
    void switchWritesOnlyTheEnableByte();
    void dragWritesThePoint_data();
    void dragWritesThePoint();
    void viewOnlyPlotHoversButGrabsNothing();
    void refillHoldsPointsInsideTheChart();
};

void TstAdvancedCurve::startsOffWithPresetTwo()
{
    // Open() is not called, so these are the values before any device data: checkBox_3 is checked
    // but disabled while the switch is off, and the points are those of preset 2.
    AdvancedPage advanced;
    QVERIFY(!advanced.Get<QCheckBox>("checkBox_2")->isChecked());
    QVERIFY(advanced.Get<QCheckBox>("checkBox_3")->isChecked());
    QVERIFY(!advanced.Get("checkBox_3")->isEnabled());
    QCOMPARE(g_curvePoints, curve::PresetPoints(2));
    // PicA only displays a curve, while PicD is the plot whose points can be dragged.
    QCOMPARE(advanced.Get<CurvePlotWidget>("PicA")->Editable, 0);
    QCOMPARE(advanced.Get<CurvePlotWidget>("PicD")->Editable, 1);
}

void TstAdvancedCurve::typeBoxesWrite_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("points"); // speed, factor per point
    QTest::newRow("preset 1 stores 140") << QStringList{"checkBox_4"} << 1
                                         << QList<int>{0, 100, 10, 140, 20, 150, 40, 150, 70, 150};
    // The image already has type 2, so this click does not change the choice. It must still write
    // the preset over the different points in the device.
    QTest::newRow("preset 2, already checked")
        << QStringList{"checkBox_5"} << 2 << QList<int>{0, 100, 10, 100, 20, 150, 40, 150, 70, 150};
    // The custom curve has no points of its own here: it takes over those of the preset chosen
    // just before, so the values equal the first row and only the type becomes 3.
    QTest::newRow("custom after preset 1")
        << QStringList{"checkBox_4", "checkBox_6"} << 3 << QList<int>{0, 100, 10, 140, 20, 150, 40, 150, 70, 150};
    QTest::newRow("preset 0") << QStringList{"checkBox_3"} << 0
                              << QList<int>{0, 100, 10, 110, 20, 120, 50, 150, 70, 160};
}

void TstAdvancedCurve::typeBoxesWrite()
{
    QFETCH(QStringList, boxes);
    QFETCH(int, type);
    QFETCH(QList<int>, points);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    FlashDataMap image = CurveImage(1, 2);
    // 111 belongs to none of the expected curves. It has to be gone afterwards, replaced by 150 or
    // 160, which proves that the last point was written as well.
    image.CurvePoints[4].Factor100 = 111;
    QVERIFY(advanced.ShowImage(image));
    // Cleared after the image is shown, so that the count below covers the clicks alone.
    advanced.fixture.ClearCallLog();
    for (const QString& box : boxes)
        advanced.Get<QCheckBox>(box.toLatin1().constData())->click();
    const FlashDataMap mouse = advanced.Mouse();
    QCOMPARE(int(mouse.CurveType), type);
    QCOMPARE(Points(mouse), points);
    QCOMPARE(int(mouse.CurveEnable), 1);
    // Each chosen box sends its five points one by one, so two boxes make ten calls.
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 5 * boxes.size());
}

void TstAdvancedCurve::refusedPointEndsTheChoice_data()
{
    QTest::addColumn<int>("refused");       // which of the five point writes the mouse refuses
    QTest::addColumn<int>("type");          // the curve type the mouse holds then
    QTest::addColumn<QList<int>>("points"); // speed, factor per point
    // The type travels with the first point: refused there, it stays 2, and from the second row on
    // it is 1. The type is the only visible sign of that first write, because point 0 is 0, 100 in
    // both presets.
    QTest::newRow("first point refused") << 1 << 2 << QList<int>{0, 100, 10, 110, 20, 120, 50, 150, 70, 160};
    QTest::newRow("second point refused") << 2 << 1 << QList<int>{0, 100, 10, 110, 20, 120, 50, 150, 70, 160};
    // Three points got through, so the first three are those of preset 1 (10, 140 and 20, 150
    // after the origin), while the last two are still those of preset 0.
    QTest::newRow("fourth point refused") << 4 << 1 << QList<int>{0, 100, 10, 140, 20, 150, 50, 150, 70, 160};
}

// A preset is sent one point at a time: the first point the mouse refuses ends it, with one
// notice, and no later point reaches the mouse.
void TstAdvancedCurve::refusedPointEndsTheChoice()
{
    QFETCH(int, refused);
    QFETCH(int, type);
    QFETCH(QList<int>, points);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(CurveImage(1, 2)));
    advanced.fixture.ClearCallLog();
    PageFixture::RefuseWrite(PageFixture::Mouse, refused);

    advanced.Get<QCheckBox>("checkBox_4")->click(); // preset 1

    const FlashDataMap mouse = advanced.Mouse();
    QCOMPARE(int(mouse.CurveType), type);
    QCOMPARE(Points(mouse), points);
    // The refused call is logged too. With the fourth refused, the log holds three accepted calls
    // and that one, and nothing after it.
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), refused);
    QCOMPARE(advanced.OfflineNotices(), 1);
}

void TstAdvancedCurve::switchWritesOnlyTheEnableByte()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(CurveImage(1, 1)));
    const FlashDataMap before = advanced.Mouse();
    auto* curveSwitch = advanced.Get<QCheckBox>("checkBox_2");
    curveSwitch->click();
    FlashDataMap expected = before;
    expected.CurveEnable = 0;
    const FlashDataMap after = advanced.Mouse();
    // Comparing all bytes of the two images catches a change in any field, not just in those of
    // the curve.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after), sizeof(FlashDataMap)),
             QByteArray(reinterpret_cast<const char*>(&expected), sizeof(FlashDataMap)));
    // Switching off disables the boxes but keeps the check mark, so the chosen curve is still
    // there when the switch goes on again.
    QVERIFY(!advanced.Get("checkBox_4")->isEnabled());
    QVERIFY(advanced.Get<QCheckBox>("checkBox_4")->isChecked());
    curveSwitch->click();
    QCOMPARE(int(advanced.Mouse().CurveEnable), 1);
    QVERIFY(advanced.Get("checkBox_4")->isEnabled());
}

void TstAdvancedCurve::dragWritesThePoint_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("release");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("factor");
    // The device takes whole speeds and hundredths, so 33.2 becomes 33 and 1.2345 becomes 123.
    QTest::newRow("to a fraction") << 2 << PixelOf(QPointF(33.2, 1.2345)) << int(Qt::LeftButton) << 33 << 123;
    QTest::newRow("far left") << 1 << QPoint(2, PixelOf(QPointF(0, 1.0)).y()) << int(Qt::LeftButton) << 0 << 100;
    // Pixel row 5 lies above the chart, so the factor is held at the top, 1.6, while the speed
    // still follows the pointer.
    QTest::newRow("above the top") << 3 << QPoint(PixelOf(QPointF(50, 1)).x(), 5) << int(Qt::LeftButton) << 50 << 160;
    // Both coordinates are outside, so the point is held in the corner: speed 70 and factor 0.10.
    QTest::newRow("below and right of the chart") << 4 << QPoint(715, 375) << int(Qt::LeftButton) << 70 << 10;
    QTest::newRow("right button release ends the drag")
        << 2 << PixelOf(QPointF(25, 1.0)) << int(Qt::RightButton) << 25 << 100;
}

void TstAdvancedCurve::dragWritesThePoint()
{
    QFETCH(int, index);
    QFETCH(QPoint, to);
    QFETCH(int, release);
    QFETCH(int, speed);
    QFETCH(int, factor);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    // Switch off and type 0: the drag must work all the same, turn the type into 3 and leave the
    // switch byte at 0.
    QVERIFY(advanced.ShowImage(CurveImage(0, 0)));
    const QList<int> before = Points(advanced.Mouse());
    auto* plot = advanced.Get<CurvePlotWidget>("PicD");

    // The press has to hit the point, so its pixel is taken from g_curvePoints, which the page has
    // just filled from the image.
    Drag(plot, PixelOf(g_curvePoints[index]), to, Qt::MouseButton(release));

    QCOMPARE(plot->DragIndex, -1);
    const FlashDataMap mouse = advanced.Mouse();
    QCOMPARE(int(mouse.CurveType), 3);
    QCOMPARE(int(mouse.CurveEnable), 0);
    QList<int> expected = before;
    // Only the two values of the dragged point may differ; for index 2 these are positions 4 and
    // 5.
    expected[2 * index] = speed;
    expected[2 * index + 1] = factor;
    QCOMPARE(Points(mouse), expected);
    // The point on screen takes the stored whole speed as well, so 33.2 ends up as 33.0 and the
    // plot agrees with the device.
    QCOMPARE(g_curvePoints[index].x(), double(speed));
}

void TstAdvancedCurve::viewOnlyPlotHoversButGrabsNothing()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(CurveImage(1, 0)));
    advanced.fixture.ClearCallLog();
    auto* plot = advanced.Get<CurvePlotWidget>("PicA");
    const QPoint point = PixelOf(g_curvePoints[1]);
    // No button is held in this move, so it can only hover.
    QMouseEvent hover(QEvent::MouseMove, point, plot->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &hover);
    QCOMPARE(plot->HoverIndex, 1);
    // The same gesture moves a point on PicD. Here it must leave the points alone and send
    // nothing.
    Drag(plot, point, PixelOf(QPointF(40, 1.5)));
    QCOMPARE(plot->DragIndex, -1);
    // The points came back from stored hundredths, so they are compared with a small tolerance
    // instead of exactly.
    const QVector<QPointF> preset = curve::PresetPoints(0);
    for (int i = 0; i < curve::PointCount; ++i) // the device's 1.6 is held at the chart's top
        QVERIFY(qAbs(g_curvePoints[i].x() - preset[i].x()) < 1e-6 && qAbs(g_curvePoints[i].y() - preset[i].y()) < 1e-6);
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
    // Rendering into a pixmap runs the paint code at once, in the hover state set above; the
    // picture itself is not compared.
    plot->grab(); // paints with the hover box
}

void TstAdvancedCurve::refillHoldsPointsInsideTheChart()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    FlashDataMap image = CurveImage(2, 3);
    // Both values lie far outside the chart: speed 200 against a right edge of 70, and 60000, a
    // factor of 600, against a top of 1.6.
    image.CurvePoints[1].Speed = 200;
    image.CurvePoints[2].Factor100 = 60000;
    advanced.fixture.ClearCallLog();
    // The slot is called directly, as a refill from the device would do, so any write in the log
    // would come from the page itself.
    advanced.page->SlotUpDataSenSorUISensor(image);
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
    QVERIFY(!advanced.Get<QCheckBox>("checkBox_2")->isChecked()); // switch byte 2 shows off
    QVERIFY(advanced.Get<QCheckBox>("checkBox_6")->isChecked());
    QCOMPARE(g_curvePoints[1].x(), 70.0);
    QCOMPARE(g_curvePoints[2].y(), 1.6);
    advanced.Get<CurvePlotWidget>("PicD")->grab();

    // A type above 3 leaves boxes and points as they were.
    image.CurveType = 5;
    // A speed of 9 marks this image: if its points were taken over despite the type, the first
    // point would move from 0 to 9.
    image.CurvePoints[0].Speed = 9;
    advanced.page->SlotUpDataSenSorUISensor(image);
    QVERIFY(advanced.Get<QCheckBox>("checkBox_6")->isChecked());
    QCOMPARE(g_curvePoints[0].x(), 0.0);

    // Choosing the custom curve writes the held points.
    image.CurveEnable = 1;
    // The type is back in range and the switch is on, since click() does nothing on a disabled
    // box.
    image.CurveType = 3;
    QVERIFY(advanced.ShowImage(image));
    advanced.Get<QCheckBox>("checkBox_6")->click();
    const FlashDataMap mouse = advanced.Mouse();
    // The device is sent the held values 70 and 160, not the 200 and 60000 that the image still
    // carries.
    QCOMPARE(int(mouse.CurvePoints[1].Speed), 70);
    QCOMPARE(int(mouse.CurvePoints[2].Factor100), 160);
}

QTEST_MAIN(TstAdvancedCurve)
#include "tst_advanced_curve.moc"
