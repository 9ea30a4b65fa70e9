// The sensor page fills itself from the image the session delivers from its own thread,
// from the model defaults and from single fields the mouse changes by itself, and tells
// the summary panel what it shows; filling never writes to the mouse.

#include "tst_sensor_support.h"

#include "pages/sensor/SensorDPI.h"

#include "SimBus.h"

#include <QLabel>
#include <QListView>
#include <QSlider>
#include <QSpinBox>

using namespace sensortest;

// Opens the sensor page on a simulated mouse and compares its controls with the image, signal,
// defaults or start-up file that fed them. A typical test builds a SensorPage, calls Open, copies
// FlashDataSnapshot, changes the fields it is about and hands the copy to SlotUpDataSenSorUIB.
// Tests that go on to edit use ShowOnMouseAndPage instead, so that the mouse and the page start
// from the same values. What the summary panel was told is read from s.summary and what was sent
// from s.Sends(), which has to stay 0 where the page merely displays.
class TstSensorPage : public QObject {
    Q_OBJECT
private slots:
    void fillsFromTheSessionImage();
    void fillShowsModeAndRate_data();
    void fillShowsModeAndRate();
    void sleepCodeOutsideTheTableKeepsTheCombo();
    void deviceChangesStageAndRate();
    void highRateLocksTheModeOnCorded();
    void unlockingOnAModeOutsideTheListWritesNoMode();
    void resetShowsModelDefaults();
    void levelFileGivesTheStageCount_data();
    void levelFileGivesTheStageCount();
    void separateYValues();
    void advancedPageSleepAndOfflineRestore();
    void changeEventFollowsPerformance();
    void modelWithoutOptionsHidesRows();
};

void TstSensorPage::fillsFromTheSessionImage()
{
    SensorPage s;
    QObject receiver;
    QStringList early;
    // Connected before Open, because the page announces the current DPI while it fills; a later
    // connection would leave early empty.
    PostMsg::Connect(&PostMsg::SigAddSensor, &receiver, [&early](int v) { early << QString::number(v); });
    QVERIFY(s.Open());
    const FlashDataMap mouse = s.fixture.MouseRecord();

    // The image starts out on the session's thread, but Qt widgets may be touched from the GUI
    // thread alone.
    QVERIFY(s.fixture.hub.allOnGuiThread);
    QVERIFY(g_sensorPageLoaded);
    QVERIFY(!g_sensorPageRefreshing);
    QCOMPARE(g_sensorModel, QStringLiteral("3950"));
    // A combo or check box emits its change signal when code sets it too, so a fill that treated
    // this as a user's edit would show up here as a write.
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
    // Stage values, the current stage and the count; the summary got the current DPI.
    auto* dpi = s.Get<SensorDPI>(QStringLiteral("frameDpi"));
    QCOMPARE(dpi->CurrentStageIndex(), int(mouse.CurrentDpiStage));
    QCOMPARE(dpi->StageCountValue(), int(mouse.DpiStageCount));
    // The combo's first item stands for one stage, so a count of 6 shows as index 5.
    QCOMPARE(s.Combo("ChooseEvent")->currentIndex(), mouse.DpiStageCount - 1);
    QCOMPARE(s.Get<QSpinBox>(QStringLiteral("spinBoxA"))->value(), early.value(0).toInt());
    QVERIFY(!early.isEmpty());
    // Options from the image.
    QCOMPARE(s.Button("RippeControl_2")->isChecked(), mouse.RippleControl != 0);
    QCOMPARE(s.Button("StraightLine_2")->isChecked(), mouse.StraightLine != 0);
    QCOMPARE(s.Button("MotionSync_2")->isChecked(), mouse.MotionSync != 0);
    QCOMPARE(s.Button("Performance")->isChecked(), mouse.PerformanceMode != 0);
    QCOMPARE(s.Combo("PerformanceOpen")->isEnabled(), mouse.PerformanceMode != 0);
    QCOMPARE(s.Combo("LOD")->count(), 3);
}

void TstSensorPage::fillShowsModeAndRate_data()
{
    // rate is the stored code, not Hz: codes up to 8 divide 1000 (4 gives 250), codes from 16
    // multiply 125 (32 gives 4000).
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("checked");
    // shownMode is a combo index: 0 and 1 match the stored modes LP and HP, 2 is Corded, and -1 is
    // Qt's index for no selection.
    QTest::addColumn<int>("shownMode");
    QTest::addColumn<bool>("modeEnabled");
    // The default bus: a 4 kHz receiver, wireless mouse, sensor with modes.
    QTest::newRow("250 Hz, HP") << 4 << 1 << "Button250HZ" << 1 << true;
    QTest::newRow("1000 Hz, LP") << 1 << 0 << "Button1000HZ" << 0 << true;
    QTest::newRow("500 Hz, HP") << 2 << 1 << "Button500HZ" << 1 << true;
    QTest::newRow("4000 Hz: Corded, locked") << 32 << 1 << "Button4000HZ" << 2 << false;
    QTest::newRow("2000 Hz: Corded, locked") << 16 << 0 << "Button2000HZ" << 2 << false;
    QTest::newRow("mode outside the list: no item, nothing written") << 4 << 7 << "Button250HZ" << -1 << true;
}

void TstSensorPage::fillShowsModeAndRate()
{
    QFETCH(int, rate);
    QFETCH(int, mode);
    QFETCH(QString, checked);
    QFETCH(int, shownMode);
    QFETCH(bool, modeEnabled);
    SensorPage s;
    QVERIFY(s.Open());
    FlashDataMap image = FlashDataSnapshot();
    image.ReportRate = quint8(rate);
    image.SensorMode = quint8(mode);
    s.page->SlotUpDataSenSorUIB(image);
    // The device's rate is marked on a button the user sees.
    QVERIFY(s.Button(checked.toLatin1().constData())->isChecked());
    QVERIFY(s.Button(checked.toLatin1().constData())->isVisible());
    QCOMPARE(s.Combo("ModelChoose")->currentIndex(), shownMode);
    QCOMPARE(s.Combo("ModelChoose")->isEnabled(), modeEnabled);
    QVERIFY(s.summary.contains(QStringLiteral("SigAddReport(%1)").arg(Sensor::ReportRateHz(rate))));
    QCOMPARE(s.Sends(), 0);
}

void TstSensorPage::sleepCodeOutsideTheTableKeepsTheCombo()
{
    SensorPage s;
    QVERIFY(s.Open());
    FlashDataMap image = FlashDataSnapshot();
    image.SleepTimeB = 30;
    s.page->SlotUpDataSenSorUIB(image);
    QCOMPARE(s.Combo("PerformanceOpen")->currentIndex(), 5);
    // Code 30 has put the combo on item 5; code 7 has no item, so the second fill must leave 5
    // standing rather than clear the choice.
    image.SleepTimeB = 7;
    s.page->SlotUpDataSenSorUIB(image);
    QCOMPARE(s.Combo("PerformanceOpen")->currentIndex(), 5);
    QCOMPARE(s.Sends(), 0);
}

void TstSensorPage::deviceChangesStageAndRate()
{
    SensorPage s;
    QVERIFY(s.Open());
    auto* dpi = s.Get<SensorDPI>(QStringLiteral("frameDpi"));
    const FlashDataMap before = s.fixture.MouseRecord();

    // The mouse changes its stage by itself and the news arrives later, hence the QTRY waits. The
    // expected stage wraps: with 4 stages, (3 + 1) % 4 gives 0.
    hidusb::SimBus::pressDpiButton(PageFixture::Mouse);
    const int stage = (before.CurrentDpiStage + 1) % before.DpiStageCount;
    QTRY_COMPARE(dpi->CurrentStageIndex(), stage);
    QVERIFY(g_userEditEnabled);
    QTRY_VERIFY(!s.summary.filter(QStringLiteral("SigAddSensor")).isEmpty());

    s.Clear();
    hidusb::SimBus::pressRateButton(PageFixture::Mouse);
    // The expected rate is taken from the mouse's own record, and comparing the whole filtered
    // list also catches a second announcement of it.
    const FlashDataMap after = s.fixture.MouseRecord();
    QTRY_COMPARE(s.summary.filter(QStringLiteral("SigAddReport")),
                 QStringList{QStringLiteral("SigAddReport(%1)").arg(Sensor::ReportRateHz(after.ReportRate))});
    // The page shows the device's changes without writing (the session itself stores the new rate).
    for (const hidusb::CallLogEntry& call : s.fixture.CallLog())
        QVERIFY(!(call.function == QLatin1String("ProtocolDataUpdate") && call.guiThread));
}

void TstSensorPage::highRateLocksTheModeOnCorded()
{
    SensorPage s;
    QVERIFY(s.Open());
    FlashDataMap image = FlashDataSnapshot();
    image.ReportRate = 4;
    image.SensorMode = 1;
    QVERIFY(s.ShowOnMouseAndPage(image));
    auto* view = qobject_cast<QListView*>(s.Combo("ModelChoose")->view());
    QVERIFY(view->isRowHidden(2));

    s.Button("Button4000HZ")->click();
    QCOMPARE(s.fixture.MouseRecord().ReportRate, quint8(32));
    QCOMPARE(s.Combo("ModelChoose")->currentText(), QStringLiteral("Corded"));
    QVERIFY(!s.Combo("ModelChoose")->isEnabled());
    QVERIFY(!view->isRowHidden(2));
    QCOMPARE(s.fixture.MouseRecord().SensorMode, quint8(1)); // "Corded" is never written

    // Coming back to item 1 relies on the stored mode, which is why the lock must leave SensorMode
    // alone.
    s.Button("Button250HZ")->click();
    QCOMPARE(s.Combo("ModelChoose")->currentIndex(), 1);
    QVERIFY(s.Combo("ModelChoose")->isEnabled());
    QVERIFY(view->isRowHidden(2));
}

void TstSensorPage::unlockingOnAModeOutsideTheListWritesNoMode()
{
    SensorPage s;
    QVERIFY(s.Open());
    FlashDataMap image = FlashDataSnapshot();
    image.ReportRate = 4;
    image.SensorMode = 7; // a damaged image
    QVERIFY(s.ShowOnMouseAndPage(image));
    s.Button("Button4000HZ")->click();
    s.Button("Button250HZ")->click(); // unlocks the combo on the stored mode, which it has no item for
    // With no item for 7 the combo's index is -1, which would become 255 if it were stored as a
    // byte; the record has to keep 7.
    QCOMPARE(s.fixture.MouseRecord().SensorMode, quint8(7));
    QCOMPARE(s.Sends(), 2); // the two rates only
}

void TstSensorPage::resetShowsModelDefaults()
{
    SensorPage s;
    QVERIFY(s.Open());
    s.page->SlotFormReset();
    // The defaults reach the controls and the summary but not the mouse, so the page may differ
    // from the mouse after a reset.
    QCOMPARE(s.Sends(), 0);
    QVERIFY(!g_sensorPageRefreshing);
    QVERIFY(s.Button("Button250HZ")->isChecked());
    QVERIFY(s.Button("MotionSync_2")->isChecked());
    QVERIFY(!s.Button("RippeControl_2")->isChecked());
    QVERIFY(!s.Button("Performance")->isChecked());
    QVERIFY(!s.Combo("PerformanceOpen")->isEnabled());
    QCOMPARE(s.Combo("PerformanceOpen")->currentIndex(), 2);
    QCOMPARE(s.Combo("ChooseEvent")->count(), 8);
    QVERIFY(s.summary.contains(QStringLiteral("SigAddSensor(1700)")));
    QVERIFY(s.summary.contains(QStringLiteral("SigAddReport(250)")));
}

void TstSensorPage::levelFileGivesTheStageCount_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    // A null array means that no file is written at all. The next row does write one, but its
    // first line is empty and the 5 below it is not read.
    QTest::newRow("missing file") << QByteArray() << 1;
    QTest::newRow("empty first line") << QByteArray("\n5\n") << 1;
    QTest::newRow("a number") << QByteArray("6\n") << 6;
    QTest::newRow("a word reads 0, which the editor refuses") << QByteArray("six\n") << 1;
}

void TstSensorPage::levelFileGivesTheStageCount()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    PageFixture fixture;
    const QString folder = fixture.env.UserDir() + QStringLiteral("/usersetting/SensorPage");
    QDir().mkpath(folder);
    if (!text.isNull()) {
        QFile file(folder + QStringLiteral("/Level.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The count is read while the page is constructed, so the file has to exist by now; a page
    // built before it was written would miss it.
    Sensor page(nullptr);
    QCOMPARE(page.findChild<SensorDPI*>(QStringLiteral("frameDpi"))->StageCountValue(), count);
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
}

void TstSensorPage::separateYValues()
{
    SensorPage s;
    QVERIFY(s.Open());
    const FlashDataMap mouse = FlashDataSnapshot();
    s.page->SlotReadYValue();
    const int current = mouse.CurrentDpiStage;
    QVERIFY(s.summary.size() == 1 && s.summary.first().startsWith(QLatin1String("SigAddSensor(")));
    QCOMPARE(s.Get<QSpinBox>(QStringLiteral("spinBoxY"))->value(),
             s.Get<QSlider>(QStringLiteral("horizontalSliderY"))->value());
    QVERIFY(current >= 0 && current < 8);
    QCOMPARE(s.Sends(), 0);
}

void TstSensorPage::advancedPageSleepAndOfflineRestore()
{
    SensorPage s;
    QVERIFY(s.Open());
    FlashDataMap image = FlashDataSnapshot();
    image.PerformanceMode = 1;
    image.SleepTime = image.SleepTimeB = 3;
    QVERIFY(s.ShowOnMouseAndPage(image));
    QObject receiver;
    QList<int> sleeps;
    PostMsg::Connect(&PostMsg::SigSleep, &receiver, [&sleeps](int index) { sleeps << index; });

    QComboBox* sleep = s.Combo("PerformanceOpen");
    sleep->setCurrentIndex(3); // 12: a successful write
    QCOMPARE(s.fixture.MouseRecord().SleepTimeB, quint8(12));
    // The signal carries the combo index, 3, while the mouse stores the code, 12.
    QCOMPARE(sleeps, QList<int>{3});
    s.page->SlotFireOpen(6); // the advanced page chose 60 s: shown, not written
    QCOMPARE(sleep->currentIndex(), 6);
    QCOMPARE(s.fixture.MouseRecord().SleepTimeB, quint8(12));

    s.fixture.SetMouseOnline(false);
    // Three indexes compete now: 7 is tried, 6 is what the combo shows and 3 was the last one
    // written. The failed edit has to land on 3 and must not be announced through SigSleep.
    sleep->setCurrentIndex(7);
    QCOMPARE(sleep->currentIndex(), 3); // the last successful write, not the advanced page's index
    QCOMPARE(sleeps, QList<int>{3});
}

void TstSensorPage::changeEventFollowsPerformance()
{
    SensorPage s;
    QVERIFY(s.Open());
    QComboBox* sleep = s.Combo("PerformanceOpen");
    const bool on = s.Button("Performance")->isChecked();
    // The combo is put in the wrong state on purpose, so that the event has something to correct.
    // sendEvent delivers before it returns, so the result can be checked at once.
    sleep->setEnabled(!on);
    QEvent change(QEvent::FontChange);
    QApplication::sendEvent(s.page.get(), &change);
    QCOMPARE(sleep->isEnabled(), on);
}

void TstSensorPage::modelWithoutOptionsHidesRows()
{
    SensorPage s;
    // Replaced before Open, so that the page opens for this model and not for the 3950 of the
    // default setup.
    s.fixture.env.UseConfig(TestEnvironment::ShippedConfigWith(
        {{QStringLiteral("Drive1"), QStringLiteral("Sensor"), QStringLiteral("MzMxNQ==")}})); // "3315"
    QVERIFY(s.Open());
    s.page->SlotUpDataSenSorUIB(FlashDataSnapshot());
    QCOMPARE(g_sensorModel, QStringLiteral("3315"));
    for (const char* name : {"frame", "frame_3", "frame_4", "label_11", "ModelChoose", "frameLOD", "label", "label_2"})
        QVERIFY2(!s.Get<QWidget>(QLatin1String(name))->isVisible(), name);
    // With the other options hidden, the performance box and its sleep combo move to x 80, one
    // above the other.
    QCOMPARE(s.Get<QWidget>(QStringLiteral("Performance"))->pos(), QPoint(80, 403));
    QCOMPARE(s.Combo("PerformanceOpen")->pos(), QPoint(80, 441));
    QCOMPARE(s.Combo("LOD")->count(), 2);
    QCOMPARE(s.Sends(), 0);
}

QTEST_MAIN(TstSensorPage)
#include "tst_sensor_page.moc"
