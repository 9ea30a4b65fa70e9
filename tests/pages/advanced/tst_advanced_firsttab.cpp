// The advanced page's first tab against the simulated mouse: sleep time, 20K scanning,
// long range and angle tuning write their bytes, put the control back with the offline
// notice when the mouse is away; the tab lays itself out by the model's features and
// refills from an image sent on another thread without writing anything.

#include "tst_advanced_support.h"

#include "DialogAnswers.h"

#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/advanced/AngleMove.h"
#include "pages/advanced/RotatableWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <thread>

using namespace advancedtest;

namespace {

// Drives the first tab as a user or the device would and compares what the controls show with what
// the simulated mouse or receiver holds. A test opens an AdvancedPage, usually fills it from a
// known image, acts on a control, and then reads flash bytes, receiver state, notices and logged
// calls. Fills, resets and reports from the device also change controls, so several tests clear
// the call log first and then check that nothing was sent back. Globals and simulator switches
// outlive a page, so tests that change them set them back.
enum class Action { Click, NextItem, SliderTo };

// Gives the tests a fixed start on top of the current snapshot. Sleep code 6 is list index 2, and
// the angle of 5 is neither the reset value nor a value the rows write, so a change and a return
// can both be told apart.
FlashDataMap StartImage()
{
    FlashDataMap image = FlashDataSnapshot();
    image.SleepTime = image.SleepTimeB = 6;
    image.Fps20K = 0;
    image.Angle = 5;
    image.AngleEnable = 0;
    return image;
}

// Works the named control through its widget, so the page's own handlers run. The value is used
// only by SliderTo; NextItem moves a list on by one entry.
void Do(AdvancedPage& advanced, const QString& control, Action action, int value)
{
    QWidget* widget = advanced.Get(control.toLatin1().constData());
    switch (action) {
    case Action::Click: QTest::mouseClick(widget, Qt::LeftButton); break;
    case Action::NextItem: QTest::keyClick(widget, Qt::Key_Down); break;
    case Action::SliderTo: qobject_cast<QSlider*>(widget)->setValue(value); break;
    }
}

// Takes the shipped settings and replaces two of Drive1's values, so a test can choose which
// panels the model offers. The key spellings have to match those the settings use.
QString ModelConfig(const QString& fps, const QString& longRange)
{
    return TestEnvironment::ShippedConfigWith({{QStringLiteral("Drive1"), QStringLiteral("20KPS"), fps},
                                               {QStringLiteral("Drive1"), QStringLiteral("Adveanced"), longRange}});
}

} // namespace

// Lets Action be a test data column. It must stand at global scope, after the enum and before the
// first addColumn or QFETCH with that type.
Q_DECLARE_METATYPE(Action)

class TstAdvancedFirstTab : public QObject {
    Q_OBJECT
private slots:
    void controlWritesFlash_data();
    void controlWritesFlash();
    void offlineTakesControlsBack();
    void longRangeGoesToTheReceiver();
    void longRangeRefusedByTheReceiverIsTakenBack_data();
    void longRangeRefusedByTheReceiverIsTakenBack();
    void layoutByModel_data();
    void layoutByModel();
    void refillFromAnotherThreadWritesNothing();
    void resetAndSensorPageSleep();
    void languageTexts();
    void pictureTurnsByTheAngle_data();
    void pictureTurnsByTheAngle();
};

void TstAdvancedFirstTab::controlWritesFlash_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QList<int>>("bytes");
    // The signal carries the new list index, not the flash code: code 12 is entry 3.
    QTest::addColumn<int>("fireOpen"); // SigFireOpen argument, -1 none

    // The sleep time is stored in two fields and both must receive the same code, so the row lists
    // both offsets.
    const int sleep = offsetof(FlashDataMap, SleepTime), sleepB = offsetof(FlashDataMap, SleepTimeB);
    QTest::newRow("sleep 2 min") << "StopClose" << Action::NextItem << 0 << QList<int>{sleep, sleepB}
                                 << QList<int>{12, 12} << 3;
    QTest::newRow("20K on") << "KFPS" << Action::Click << 0 << QList<int>{int(offsetof(FlashDataMap, Fps20K))}
                            << QList<int>{1} << -1;
    // A negative angle is stored as a two's complement byte: 256 - 12 = 244 = 0xF4. Moving the
    // slider also sets AngleEnable, which the start image has at 0.
    QTest::newRow("angle -12") << "AngleSet" << Action::SliderTo << -12
                               << QList<int>{int(offsetof(FlashDataMap, Angle)),
                                             int(offsetof(FlashDataMap, AngleEnable))}
                               << QList<int>{0xF4, 1} << -1;
    QTest::newRow("angle +30") << "AngleSet" << Action::SliderTo << 30
                               << QList<int>{int(offsetof(FlashDataMap, Angle)),
                                             int(offsetof(FlashDataMap, AngleEnable))}
                               << QList<int>{30, 1} << -1;
}

void TstAdvancedFirstTab::controlWritesFlash()
{
    QFETCH(QString, control);
    QFETCH(Action, action);
    QFETCH(int, value);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<int>, bytes);
    QFETCH(int, fireOpen);

    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    // The byte must differ before the action, otherwise the comparison afterwards would pass
    // without any write.
    QVERIFY(FlashByte(advanced.Mouse(), offsets.first()) != bytes.first());
    // The spy is created after the fill, so only signals caused by the action are counted.
    QSignalSpy told(PostMsg::Instance(), &PostMsg::SigFireOpen);

    Do(advanced, control, action, value);

    const FlashDataMap after = advanced.Mouse();
    for (int i = 0; i < offsets.size(); ++i)
        QCOMPARE(FlashByte(after, offsets[i]), bytes[i]);
    QCOMPARE(advanced.OfflineNotices(), 0);
    // Exactly one signal for the sleep row and none for the others; a second one would mean the
    // change was handled twice.
    QCOMPARE(told.size(), fireOpen < 0 ? 0 : 1);
    if (fireOpen >= 0)
        QCOMPARE(told.first().first().toInt(), fireOpen);
    if (control == QLatin1String("AngleSet")) {
        // The global angle and the badge text have to follow the slider along with the flash
        // bytes.
        QCOMPARE(g_lastAngle, value);
        QCOMPARE(advanced.Get<QLabel>("Keydown_6")->text(), AngleMove::AngleText(value));
    }
}

void TstAdvancedFirstTab::offlineTakesControlsBack()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    // A copy of the whole flash, not only the tested fields, so a stray write anywhere shows up in
    // the comparison at the end.
    const QByteArray before = advanced.fixture.MouseFlash();
    auto* sleep = advanced.Get<QComboBox>("StopClose");
    auto* fps = advanced.Get<QToolButton>("KFPS");
    auto* angle = advanced.Get<QSlider>("AngleSet");
    advanced.fixture.SetMouseOnline(false);
    advanced.fixture.hub.clear();
    QSignalSpy told(PostMsg::Instance(), &PostMsg::SigFireOpen);

    // The key moves the list to entry 3; the page finds the mouse away, puts entry 2 back and
    // shows one notice. The return itself must not count as a second change.
    QTest::keyClick(sleep, Qt::Key_Down);
    QCOMPARE(sleep->currentIndex(), 2);
    QCOMPARE(advanced.OfflineNotices(), 1);
    // Other listeners hear of a new sleep time only once it was written.
    QCOMPARE(told.size(), 0);

    QTest::mouseClick(fps, Qt::LeftButton);
    QVERIFY(!fps->isChecked());
    // The notice counts in this test are running totals, so each control adds exactly one.
    QCOMPARE(advanced.OfflineNotices(), 2);

    angle->setValue(-12);
    QCOMPARE(angle->value(), 5);
    // Unlike the list and the button, the slider is also locked after a failed write, so a drag
    // that goes on does not raise a notice for each step.
    QVERIFY(!angle->isEnabled());
    QCOMPARE(advanced.Get<QLabel>("Keydown_6")->text(), AngleMove::AngleText(5));
    QCOMPARE(advanced.OfflineNotices(), 3);
    // A disabled slider goes back on its own, without a write.
    angle->setValue(9);
    QCOMPARE(angle->value(), 5);
    QCOMPARE(advanced.OfflineNotices(), 3);

    advanced.fixture.SetMouseOnline(true);
    // Nothing that was tried while offline is written later, when the mouse returns.
    QCOMPARE(advanced.fixture.MouseFlash(), before);
    // The next fill from the device enables the slider again.
    advanced.page->SlotUpDataSenSorUISensor(StartImage());
    QVERIFY(angle->isEnabled());
}

void TstAdvancedFirstTab::longRangeGoesToTheReceiver()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    advanced.page->SlotForm();
    auto* box = advanced.In<QCheckBox>("FrameLongMode", "checkBox");
    QVERIFY(advanced.Get("FrameLongMode")->isVisible());
    // Reads the simulated receiver anew at each call, so the checks see its real state and not the
    // page's idea of it.
    const auto mode = [] { return hidusb::SimBus::state(PageFixture::Receiver).longRange; };
    QCOMPARE(mode(), hidusb::LongRange::Off);

    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(mode(), hidusb::LongRange::On);
    // Reported back by the device: the same state sends nothing, the other one is sent.
    advanced.fixture.ClearCallLog();
    advanced.page->SlotLongRangeMode(true);
    QVERIFY(CallsOf(QStringLiteral("UsbFinderC_SetLongRangeMode")).isEmpty());
    advanced.page->SlotLongRangeMode(false);
    // The box was on, so this report changes it, and the change goes out to the receiver like a
    // click.
    QCOMPARE(mode(), hidusb::LongRange::Off);

    // With user edits switched off a click still ticks the box but sends nothing, and the tick is
    // not taken back.
    g_userEditEnabled = false;
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(mode(), hidusb::LongRange::Off);
    // The flag is global and would otherwise block the offline click below and later tests.
    g_userEditEnabled = true;

    advanced.fixture.SetMouseOnline(false);
    advanced.fixture.hub.clear();
    g_sensorPageRefreshing = true; // the notice shows all the same
    QTest::mouseClick(box, Qt::LeftButton);
    g_sensorPageRefreshing = false;
    // The box was left ticked by the click with edits off. This click clears it, and the failed
    // send ticks it again.
    QVERIFY(box->isChecked());
    QCOMPARE(advanced.OfflineNotices(), 1);
}

void TstAdvancedFirstTab::longRangeRefusedByTheReceiverIsTakenBack_data()
{
    // Both starting modes are needed: a box that always fell back to unticked would pass the rows
    // that start off.
    QTest::addColumn<bool>("startOn");  // the receiver's mode before the refused change
    QTest::addColumn<bool>("reported"); // the change is the receiver's report, not a click
    QTest::newRow("switching on refused") << false << false;
    QTest::newRow("switching off refused") << true << false;
    QTest::newRow("reported on, echo refused") << false << true;
    QTest::newRow("reported off, echo refused") << true << true;
}

// The receiver refuses the mode. A user's click goes back and the user is told, in words
// of their own: the mouse is there, so no offline notice. A reported mode is shown as
// reported, its echo sent once and its answer not taken as the user's.
void TstAdvancedFirstTab::longRangeRefusedByTheReceiverIsTakenBack()
{
    QFETCH(bool, startOn);
    QFETCH(bool, reported);
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    advanced.page->SlotForm();
    auto* box = advanced.In<QCheckBox>("FrameLongMode", "checkBox");
    const auto mode = [] { return hidusb::SimBus::state(PageFixture::Receiver).longRange; };
    // Done before the receiver is told to refuse, so this click is accepted and sets up the
    // starting mode.
    if (startOn)
        QTest::mouseClick(box, Qt::LeftButton);
    const hidusb::LongRange held = startOn ? hidusb::LongRange::On : hidusb::LongRange::Off;
    QCOMPARE(mode(), held);
    QCOMPARE(box->isChecked(), startOn);
    // Cleared after the setup click, so its send is not counted in the check for a single call at
    // the end.
    advanced.fixture.hub.clear();
    advanced.fixture.ClearCallLog();
    QStringList notices;
    // The answer is queued only for a click and before it, because the notice opens while the
    // click is handled. A report must bring no notice, so nothing is queued that could hide one.
    if (!reported) {
        // A notice of the program's own: Return leaves it open, as the other notices do.
        AnswerNextWith([&notices](SmallDialog& notice) {
            notices << notice.findChild<QLabel*>(QStringLiteral("label"))->text() << PressKeyIn(notice, Qt::Key_Return);
        });
    }

    // Only the last flag differs between this call and the one that undoes it; it makes the
    // receiver refuse the long range mode.
    hidusb::SimBus::refuseReceiverWrites(PageFixture::Receiver, false, false, false, true);
    if (reported)
        advanced.page->SlotLongRangeMode(!startOn);
    else
        QTest::mouseClick(box, Qt::LeftButton);
    // Undone before the first check, since a failing check leaves the test at once and the refusal
    // would carry over to later rows.
    hidusb::SimBus::refuseReceiverWrites(PageFixture::Receiver, false, false, false, false);

    QCOMPARE(mode(), held);
    // After a report the box shows the reported mode although the receiver still holds the old
    // one; after a click it returns to the held mode.
    QCOMPARE(box->isChecked(), reported ? !startOn : startOn);
    QCOMPARE(advanced.OfflineNotices(), 0);
    // None pending means the queued answer was used, so the notice really appeared.
    QCOMPARE(PendingAnswers(), 0);
    const QStringList told{
        LanguageText(g_langMouseAdvancedSettings, g_languageIndex, QStringLiteral("LongDistanceRefused")),
        QStringLiteral("stays open")};
    QCOMPARE(notices, reported ? QStringList() : told);
    // An entry missing from the language table could give an empty text that matches an empty
    // label.
    QVERIFY(!told.first().isEmpty());
    // Sent once; taken back without a second send.
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_SetLongRangeMode")).size(), 1);
}

void TstAdvancedFirstTab::layoutByModel_data()
{
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("longRange");
    // The shown panels are stacked from y 160 in steps of 103 and a hidden one leaves no gap:
    // without long range, the angle panel moves up from 366 to 263.
    QTest::addColumn<int>("fpsY");   // -1 hidden
    QTest::addColumn<int>("longY");  // -1 hidden
    QTest::addColumn<int>("angleY"); // -1 hidden
    QTest::newRow("both") << "1"
                          << "2,-1" << 160 << 263 << 366;
    // The angle panel goes along with 20K scanning: in these rows it is hidden whenever 20KPS is
    // not 1.
    QTest::newRow("long range, no 20K") << "0"
                                        << "2,-1" << -1 << 160 << -1;
    QTest::newRow("20K, no long range") << "1"
                                        << "-1,-1" << 160 << -1 << 263;
    // Text that is not a number counts as the feature being absent.
    QTest::newRow("neither, 20KPS not a number") << "x"
                                                 << "-1" << -1 << -1 << -1;
}

void TstAdvancedFirstTab::layoutByModel()
{
    QFETCH(QString, fps);
    QFETCH(QString, longRange);
    QFETCH(int, fpsY);
    QFETCH(int, longY);
    QFETCH(int, angleY);
    AdvancedPage advanced(ModelConfig(fps, longRange));
    QVERIFY(advanced.Open());
    advanced.page->SlotForm();
    advanced.page->SlotUpDataSenSorUISensor(FlashDataSnapshot());
    // A hidden panel keeps some y of its own, so visibility is checked first and -1 stands for
    // hidden.
    const auto place = [&](const char* name) {
        QWidget* panel = advanced.Get(name);
        return panel->isVisible() ? panel->y() : -1;
    };
    QCOMPARE(place("FrameFPS"), fpsY);
    QCOMPARE(place("FrameLongMode"), longY);
    QCOMPARE(place("FrameAngle"), angleY);
    // The same layout for any argument.
    advanced.page->SetPos(5);
    // Laying out again must give the same places; offsets added to the current positions would
    // push the panels further down each time.
    QCOMPARE(place("FrameFPS"), fpsY);
    QCOMPARE(place("FrameAngle"), angleY);
}

void TstAdvancedFirstTab::refillFromAnotherThreadWritesNothing()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    FlashDataMap image = FlashDataSnapshot();
    image.SleepTime = 90;
    image.Angle = -7;
    image.Fps20K = 1;
    image.FastClickTriggers = 0xF2;
    image.VirtualPointEnable = 0;
    image.VirtualPointValue = 150;
    image.CurveEnable = 1;
    image.CurveType = 1;
    advanced.fixture.ClearCallLog();

    // The thread gets its own copy of the image, so the test's later change to image cannot reach
    // it.
    std::thread device([image] { PostMsg::Instance()->EmitSigUpDataLightSensor(image); });
    // The wait runs the event loop, which a signal from another thread needs before a slot on the
    // GUI thread can handle it. Sleep code 90 is entry 7.
    QTRY_COMPARE(advanced.Get<QComboBox>("StopClose")->currentIndex(), 7);
    device.join();

    QCOMPARE(advanced.Get<QSlider>("AngleSet")->value(), -7);
    QCOMPARE(advanced.Get<QLabel>("Keydown_6")->text(), QStringLiteral("-7°"));
    QCOMPARE(g_lastAngle, -7);
    QVERIFY(advanced.Get<QToolButton>("KFPS")->isChecked());
    QVERIFY(!advanced.Get<QCheckBox>("ReUntilClick")->isChecked());
    QVERIFY(advanced.Get<QCheckBox>("ReUntilClick_2")->isChecked());
    QVERIFY(advanced.Get<QCheckBox>("ReUntilClick_3")->isChecked());
    QVERIFY(!advanced.In<QToolButton>("frame", "StraightLine_2")->isChecked());
    QCOMPARE(advanced.Get<QSlider>("verticalSlider")->value(), 50);
    QVERIFY(advanced.Get<QCheckBox>("checkBox_2")->isChecked());
    QVERIFY(advanced.Get<QCheckBox>("checkBox_4")->isChecked());
    // The fill moved many controls whose change handlers write to the mouse; none of them may send
    // the device's own values back.
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
    QVERIFY(advanced.fixture.hub.allOnGuiThread);

    // Codes without an item leave the list where it was.
    image.SleepTime = 180;
    advanced.page->SlotUpDataSenSorUIB(image);
    QCOMPARE(advanced.Get<QComboBox>("StopClose")->currentIndex(), 7);
}

void TstAdvancedFirstTab::resetAndSensorPageSleep()
{
    AdvancedPage advanced;
    QVERIFY(advanced.Open());
    QVERIFY(advanced.ShowImage(StartImage()));
    advanced.fixture.ClearCallLog();
    auto* sleep = advanced.Get<QComboBox>("StopClose");

    PostMsg::Instance()->EmitSigSleep(5);
    QCOMPARE(sleep->currentIndex(), 5);
    // The list ends at entry 7, so 8 selects nothing. This signal carries a list index, unlike an
    // image's sleep code.
    PostMsg::Instance()->EmitSigSleep(8);
    QCOMPARE(sleep->currentIndex(), -1);

    // The reset puts the controls back to their defaults on screen only; the empty call log at the
    // end shows that the mouse keeps its settings.
    advanced.page->SlotFormReset();
    QCOMPARE(sleep->currentIndex(), 2);
    QCOMPARE(advanced.Get<QSlider>("AngleSet")->value(), 0);
    QCOMPARE(advanced.Get<QLabel>("Keydown_6")->text(), QStringLiteral("0°"));
    QCOMPARE(g_lastAngle, 0);
    QVERIFY(!advanced.Get<QToolButton>("KFPS")->isChecked());
    QVERIFY(!advanced.Get("FrameLongMode")->isVisible());
    // The reset only hides the panel; a new layout shows it again because the model still has the
    // feature.
    advanced.page->SetPos(0);
    QVERIFY(advanced.Get("FrameLongMode")->isVisible());
    QVERIFY(CallsOf(QStringLiteral("ProtocolDataUpdate")).isEmpty());
}

void TstAdvancedFirstTab::languageTexts()
{
    AdvancedPage advanced;
    const int language = g_languageIndex;
    const auto text = [language](const LanguageTable& table, const char* key) {
        return LanguageText(table, language, QLatin1String(key));
    };
    // Checked first, so that the comparisons cannot pass with two empty texts.
    QVERIFY(!text(g_langMouseAdvancedSettings, "SleepTime").isEmpty());
    // Several panels have a child with this name, so it is looked up within its parent.
    QCOMPARE(advanced.In<QLabel>("tab", "label")->text(), text(g_langMouseAdvancedSettings, "SleepTime"));
    // The item's table key is the flash code it stands for: entry 7 has code 90.
    QCOMPARE(advanced.Get<QComboBox>("StopClose")->itemText(7), text(g_langMousePerformanceOptions, "90"));
    QCOMPARE(advanced.In<QLabel>("FrameFastClick", "label")->text(), text(g_langMouseAdvancedSettings, "QuickTrigger"));
    QCOMPARE(advanced.In<QLabel>("FrameFastClick", "label_6")->text(),
             text(g_langMouseAdvancedSettings, "Presstrigger"));
    QCOMPARE(advanced.In<QLabel>("tab_2", "label_8")->text(), text(g_langMouseDpiModeOptions, "1"));
    QCOMPARE(advanced.In<QLabel>("tab_2", "label_11")->text(), text(g_langMouseDpiModeOptions, "0"));
    QCOMPARE(g_curveCaptionA, text(g_langMouseAdvancedSettings, "dpiModeTipsX"));
    QVERIFY(!advanced.Get("Error_4")->toolTip().contains(QLatin1Char('\n')));

    // A language code without places moves no icon and still sets the texts.
    QWidget* tips = advanced.Get("Error");
    // x 1 is not the place set for English, 225, so it shows whether the icon was moved.
    tips->move(1, 53);
    g_languageCode = QStringLiteral("zz");
    advanced.page->SlotAllLanguage(language);
    QCOMPARE(tips->x(), 1);
    // Puts the global language code back for later tests and shows that a known code does move the
    // icon.
    g_languageCode = QStringLiteral("en");
    advanced.page->SlotAllLanguage(language);
    QCOMPARE(tips->x(), 225);
}

void TstAdvancedFirstTab::pictureTurnsByTheAngle_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("stored");
    // Angles are kept within 0 to 359: 725 - 720 = 5 and 360 becomes 0. A negative one needs 360
    // added, since a plain remainder of -30 stays -30.
    QTest::newRow("-30") << -30 << 330;
    QTest::newRow("30") << 30 << 30;
    QTest::newRow("360") << 360 << 0;
    QTest::newRow("725") << 725 << 5;
}

void TstAdvancedFirstTab::pictureTurnsByTheAngle()
{
    QFETCH(int, angle);
    QFETCH(int, stored);
    RotatableWidget picture;
    picture.resize(70, 108);
    picture.SetAngle(angle);
    QCOMPARE(picture.Angle(), stored);
    picture.SetAngle(90);
    QCOMPARE(picture.sizeHint(), QWidget().sizeHint().transposed());
    QVERIFY(!picture.grab().isNull()); // paints without an image
}

// The tests create widgets, so they need a full application rather than the core one.
QTEST_MAIN(TstAdvancedFirstTab)
#include "tst_advanced_firsttab.moc"
