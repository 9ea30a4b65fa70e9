// The alternative debounce and sleep panels: step buttons at their ends, a slider drag
// written once at release, the sleep steps with their units and codes, and the gates.

#include "DormantFixture.h"

#include "device/PageFlags.h"
#include "dormant/DebouncetimeB.h"
#include "dormant/DebouncetimeC.h"
#include "dormant/StopCloseTimeB.h"

#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

using namespace dormanttest;

namespace {
// Drives the debounce and sleep panels through child widgets found by object name, and compares up
// to three results of an edit: what the panel shows, how many sends were made, and which byte the
// mouse then holds. Tests that expect or rule out a send build a DormantFixture and check that it
// opened before they create the panel. Two globals, g_userEditEnabled and g_lightPageRefreshing,
// act as gates that let the display change while nothing is sent. This offset is the byte which
// the debounce tests read back.
const int kDebounce = offsetof(FlashDataMap, KeyDebounce);
}

class TstDormantTimes : public QObject {
    Q_OBJECT
private slots:
    void forms();
    void debounceSteps_data();
    void debounceSteps();
    void debounceDragWritesOnceAtRelease();
    void sleepSteps_data();
    void sleepSteps();
    void sleepShownSilently();
    void sleepUnitWithoutNumberStaysWhole();
    void sleepNotWrittenWhileLightPageFills();
};

void TstDormantTimes::forms()
{
    kvtest::PageFixture page;
    DebouncetimeB slider;
    DebouncetimeC buttons;
    StopCloseTimeB sleep;
    QCOMPARE(Child<QSpinBox>(&slider, "spinBoxA")->value(), 1);
    QCOMPARE(Child<QSpinBox>(&buttons, "spinBoxA")->value(), 0);
    QCOMPARE(Child<QSlider>(&sleep, "StopClose")->value(), 1);
    // text() includes any suffix, so a bare 1 also shows that no unit is set yet.
    QCOMPARE(Child<QSpinBox>(&sleep, "spinBoxA")->text(), QStringLiteral("1"));
    QCOMPARE(Child<QSlider>(&slider, "Debunce")->maximum(), 20);
    QCOMPARE(Child<QSlider>(&sleep, "StopClose")->maximum(), 11);
    // Without tracking, a QSlider holds back valueChanged during a drag until the handle is
    // released.
    QVERIFY(!Child<QSlider>(&sleep, "StopClose")->hasTracking());
    const QString box = Child<QSpinBox>(&sleep, "spinBoxA")->styleSheet();
    QVERIFY(box.contains("border: 1px solid gray") && box.contains("QSpinBox:hover"));
    QVERIFY(Child<QSlider>(&slider, "Debunce")->styleSheet().contains("HuaKuai.png"));
    QVERIFY(Child<QToolButton>(&buttons, "AddLevelA")->styleSheet().contains("shippedpictures:Sensor/Add.png"));
    QVERIFY(Child<QToolButton>(&buttons, "ReduceLevelA")->styleSheet().contains("shippedpictures:Sensor/Reduce.png"));
    slider.SetUnitText(7, QStringLiteral("ms"));
    QCOMPARE(Child<QSpinBox>(&slider, "spinBoxA")->text(), QStringLiteral("1ms"));
}

void TstDormantTimes::debounceSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("written"); // -1: nothing written
    QTest::newRow("add at 20") << 20 << "AddLevelA" << 20 << -1;
    QTest::newRow("reduce at 1") << 1 << "ReduceLevelA" << 1 << -1;
    // The number stays at 0 here and is still sent, unlike the rows at 20 and at 1, so an
    // unchanged display does not by itself mean that nothing is written.
    QTest::newRow("reduce at 0") << 0 << "ReduceLevelA" << 0 << 0;
    QTest::newRow("add at 0") << 0 << "AddLevelA" << 1 << 1;
    QTest::newRow("reduce at 9") << 9 << "ReduceLevelA" << 8 << 8;
}

void TstDormantTimes::debounceSteps()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, shown);
    QFETCH(int, written);
    DormantFixture f;
    QVERIFY(f.opened);
    DebouncetimeC panel;
    panel.SetDebounce(start);
    // Read from the mouse rather than taken from start, because SetDebounce only fills the panel;
    // the rows with -1 expect this byte to survive.
    const int before = f.MouseByte(kDebounce);
    QTest::mouseClick(Child<QToolButton>(&panel, button.toLatin1()), Qt::LeftButton);
    QCOMPARE(Child<QSpinBox>(&panel, "spinBoxA")->value(), shown);
    QCOMPARE(f.Sends(), written < 0 ? 0 : 1);
    QCOMPARE(f.MouseByte(kDebounce), written < 0 ? before : written);
}

void TstDormantTimes::debounceDragWritesOnceAtRelease()
{
    DormantFixture f;
    QVERIFY(f.opened);
    DebouncetimeB panel;
    panel.SetDebounce(1);
    auto* slider = Child<QSlider>(&panel, "Debunce");
    auto* box = Child<QSpinBox>(&panel, "spinBoxA");
    slider->setSliderDown(true);
    // The box has to follow every position at once while the send count stays 0; only the last
    // one, 12, may reach the mouse.
    for (int position : {5, 9, 12}) {
        slider->setSliderPosition(position);
        QCOMPARE(box->value(), position);
    }
    QCOMPARE(f.Sends(), 0);
    slider->setSliderDown(false);
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.MouseByte(kDebounce), 12);

    // With the gate closed the box still goes from 12 to 3, but the send count stays at the 1 left
    // by the drag.
    g_userEditEnabled = false;
    slider->setValue(3);
    QCOMPARE(box->value(), 3);
    QCOMPARE(f.Sends(), 1);
}

void TstDormantTimes::sleepSteps_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("code");
    // The code counts units of ten seconds: 1 minute is 6, and 35 minutes is 2100 seconds, so 210.
    // From position 4 on, each step adds five minutes.
    QTest::newRow("10 seconds") << 1 << "10 s" << 1;
    QTest::newRow("30 seconds") << 2 << "30 s" << 3;
    QTest::newRow("1 minute") << 3 << "1 min" << 6;
    QTest::newRow("5 minutes") << 4 << "5 min" << 30;
    QTest::newRow("10 minutes") << 5 << "10 min" << 60;
    QTest::newRow("35 minutes") << 10 << "35 min" << 210;
}

void TstDormantTimes::sleepSteps()
{
    QFETCH(int, position);
    QFETCH(QString, shown);
    QFETCH(int, code);
    DormantFixture f;
    QVERIFY(f.opened);
    StopCloseTimeB panel;
    // The index counts from 0 and the slider from 1, so index 10 is position 11, the 40 minute
    // step. No row uses that position, so the later setValue is a real change in every row; a
    // slider set to its present value would signal nothing.
    panel.SetIndexSilently(10);
    panel.SetItemText(0, QStringLiteral("10 s"));
    // Only the unit is taken from an item text, not its number: item 5 says 15, yet the box reads
    // 40 min. Items 0 and 5 supply the units for seconds and minutes, and item 3 has no effect.
    panel.SetItemText(5, QStringLiteral("15 min"));
    panel.SetItemText(3, QStringLiteral("ignored"));
    QCOMPARE(Child<QSpinBox>(&panel, "spinBoxA")->text(), QStringLiteral("40 min"));

    Child<QSlider>(&panel, "StopClose")->setValue(position);
    QCOMPARE(Child<QSpinBox>(&panel, "spinBoxA")->text(), shown);
    QCOMPARE(f.Sends(), 1);
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, SleepTime)), code);
    QCOMPARE(f.MouseByte(offsetof(FlashDataMap, SleepTimeB)), code);
}

void TstDormantTimes::sleepShownSilently()
{
    DormantFixture f;
    QVERIFY(f.opened);
    StopCloseTimeB panel;
    panel.SetItemText(5, QStringLiteral("15 minutes"));
    panel.SetIndexSilently(2);
    QCOMPARE(Child<QSlider>(&panel, "StopClose")->value(), 3);
    // The unit is appended as given, without a singular form.
    QCOMPARE(Child<QSpinBox>(&panel, "spinBoxA")->text(), QStringLiteral("1 minutes"));
    QCOMPARE(f.Sends(), 0);
}

void TstDormantTimes::sleepUnitWithoutNumberStaysWhole()
{
    kvtest::PageFixture page;
    StopCloseTimeB panel;
    panel.SetItemText(0, QStringLiteral("seconds"));
    // A new panel shows 1 at this position, so setting the unit also refreshes the number to 10.
    // With no number to strip, the whole text becomes the suffix, without a space.
    QCOMPARE(Child<QSpinBox>(&panel, "spinBoxA")->text(), QStringLiteral("10seconds"));
}

void TstDormantTimes::sleepNotWrittenWhileLightPageFills()
{
    DormantFixture f;
    QVERIFY(f.opened);
    StopCloseTimeB panel;
    {
        // The inner block ends the guard before the checks, so they also show that no held-back
        // write follows when the refresh is over. Position 4 still shows as 5.
        RefreshingGuard refreshing(g_lightPageRefreshing);
        Child<QSlider>(&panel, "StopClose")->setValue(4);
    }
    QCOMPARE(Child<QSpinBox>(&panel, "spinBoxA")->value(), 5);
    QCOMPARE(f.Sends(), 0);
}

QTEST_MAIN(TstDormantTimes)
#include "tst_dormant_times.moc"
