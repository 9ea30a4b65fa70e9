// The sensor page's controls write the simulated mouse through their one-field setters,
// report to the summary panel, and go back to their last good state when the mouse is away.

#include "tst_sensor_support.h"

#include "pages/sensor/SensorRate.h"

#include "HIDUsb.h"

#include <QLabel>
#include <QToolButton>

using namespace sensortest;

// Works the page's controls one at a time and checks the edit from end to end: the bytes in the
// mouse's record, the summary messages and the number of sends. StartImage is put on the mouse and
// the page together, so the state a control shows before its edit follows from it. With the mouse
// away, or the library without a session, an edit must leave the flash as it was and return the
// control to what it showed. The remaining tests cover switched-off editing, the rate buttons a
// receiver offers, the lift-off list and the places of the tips icons.
class TstSensorPanels : public QObject {
    Q_OBJECT
private slots:
    void controlWritesMouse_data();
    void controlWritesMouse();
    void offlineControlGoesBack_data();
    void offlineControlGoesBack();
    void editsDisabledWriteNothing();
    void rateButtonsByReceiverClass_data();
    void rateButtonsByReceiverClass();
    void lodListsKeepTheirItems();
    void tipsIconsFollowTheLanguage();
};

namespace {
// A mouse that differs from every row's result, shown on the page.
FlashDataMap StartImage()
{
    // Fields not set below keep the opened mouse's own values. If a start value equalled a row's
    // result, that row could pass with nothing written.
    FlashDataMap start = FlashDataSnapshot();
    start.ReportRate = 4; // 250 Hz
    start.LiftOffDistance = 1;
    start.MotionSync = 1;
    start.StraightLine = 0;
    start.RippleControl = 0;
    // On, because the sleep combo is enabled only while performance mode is.
    start.PerformanceMode = 1;
    start.SleepTime = start.SleepTimeB = 6;
    start.SensorMode = 0;
    return start;
}
} // namespace

void TstSensorPanels::controlWritesMouse_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    // offsets and bytes run in parallel: bytes[i] is expected at offsets[i] of the record. For a
    // combo, value is the item to choose.
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<QStringList>("summary");

    const int rate = offsetof(FlashDataMap, ReportRate), lod = offsetof(FlashDataMap, LiftOffDistance);
    QTest::newRow("ripple on") << "RippeControl_2" << 0 << QList<int>{int(offsetof(FlashDataMap, RippleControl))}
                               << QList<int>{1} << QStringList{};
    QTest::newRow("angle snapping on") << "StraightLine_2" << 0 << QList<int>{int(offsetof(FlashDataMap, StraightLine))}
                                       << QList<int>{1} << QStringList{};
    QTest::newRow("motion sync off") << "MotionSync_2" << 0 << QList<int>{int(offsetof(FlashDataMap, MotionSync))}
                                     << QList<int>{0} << QStringList{};
    // The list's order is not the order of the codes: items 0, 1 and 2 store 3, 1 and 2.
    QTest::newRow("lift-off 0.7mm writes 3")
        << "LOD" << 0 << QList<int>{lod} << QList<int>{3} << QStringList{"SigAddLOD(0.7mm)"};
    QTest::newRow("lift-off 2mm writes 2")
        << "LOD" << 2 << QList<int>{lod} << QList<int>{2} << QStringList{"SigAddLOD(2mm)"};
    QTest::newRow("125 Hz") << "Button125HZ" << 0 << QList<int>{rate} << QList<int>{8}
                            << QStringList{"SigAddReport(125)"};
    QTest::newRow("1000 Hz") << "Button1000HZ" << 0 << QList<int>{rate} << QList<int>{1}
                             << QStringList{"SigAddReport(1000)"};
    QTest::newRow("500 Hz") << "Button500HZ" << 0 << QList<int>{rate} << QList<int>{2}
                            << QStringList{"SigAddReport(500)"};
    QTest::newRow("8000 Hz") << "Button8000HZ" << 0 << QList<int>{rate} << QList<int>{64}
                             << QStringList{"SigAddReport(8000)"};
    QTest::newRow("sensor mode HP") << "ModelChoose" << 1 << QList<int>{int(offsetof(FlashDataMap, SensorMode))}
                                    << QList<int>{1} << QStringList{};
    QTest::newRow("performance off") << "Performance" << 0 << QList<int>{int(offsetof(FlashDataMap, PerformanceMode))}
                                     << QList<int>{0} << QStringList{};
    // One choice fills two fields, so 18 is expected twice while the test still counts a single
    // send.
    QTest::newRow("sleep 18 (index 4)") << "PerformanceOpen" << 4
                                        << QList<int>{int(offsetof(FlashDataMap, SleepTime)),
                                                      int(offsetof(FlashDataMap, SleepTimeB))}
                                        << QList<int>{18, 18} << QStringList{};
}

void TstSensorPanels::controlWritesMouse()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<int>, bytes);
    QFETCH(QStringList, summary);

    SensorPage s;
    QVERIFY(s.Open());
    QVERIFY(s.ShowOnMouseAndPage(StartImage()));

    s.Act(control, value);

    const FlashDataMap mouse = s.fixture.MouseRecord();
    for (int i = 0; i < offsets.size(); ++i)
        QCOMPARE(int(SensorPage::Byte(mouse, offsets[i])), bytes[i]);
    // The program's own copy of the image has to follow the write, or a later fill from it would
    // show the old value.
    QVERIFY(SameImage(g_flashData, mouse));
    QCOMPARE(s.Sends(), 1);
    QCOMPARE(s.summary, summary);
    QCOMPARE(s.fixture.hub.count(QStringLiteral("SigMouseOffLineo")), 0);
}

void TstSensorPanels::offlineControlGoesBack_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shownBefore"); // the control's state as text, before and after
    QTest::addColumn<bool>("refused");        // the mouse answers, but the library delivers nothing
    QTest::newRow("ripple") << "RippeControl_2" << 0 << "0" << false;
    QTest::newRow("motion sync") << "MotionSync_2" << 0 << "1" << false;
    QTest::newRow("lift-off") << "LOD" << 0 << "1" << false;
    QTest::newRow("rate 8000") << "Button8000HZ" << 0 << "Button250HZ" << false;
    QTest::newRow("sensor mode") << "ModelChoose" << 1 << "0" << false;
    QTest::newRow("performance") << "Performance" << 0 << "1" << false;
    QTest::newRow("sleep") << "PerformanceOpen" << 5 << "2" << false;
    QTest::newRow("sleep refused without a session") << "PerformanceOpen" << 5 << "2" << true;
}

void TstSensorPanels::offlineControlGoesBack()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, shownBefore);
    QFETCH(bool, refused);

    SensorPage s;
    QVERIFY(s.Open());
    QVERIFY(s.ShowOnMouseAndPage(StartImage()));
    // The whole flash is kept, not just the edited field, so a stray write anywhere in it would
    // show.
    const QByteArray flash = s.fixture.MouseFlash();
    // Puts a control's state into text so that one column serves combos (index), toggles (0 or 1)
    // and rates. For a rate the name of the checked button is returned, since asking Button8000HZ
    // alone would not tell which button got the mark back.
    const auto state = [&s, &control]() -> QString {
        QWidget* widget = s.Get<QWidget>(control);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return QString::number(combo->currentIndex());
        if (control.startsWith(QLatin1String("Button"))) {
            // The HZ ending keeps the toggles out, which can be checked at the same time as a
            // rate.
            for (QAbstractButton* b : s.page->findChildren<QAbstractButton*>())
                if (b->objectName().endsWith(QLatin1String("HZ")) && b->isChecked())
                    return b->objectName();
            return QString();
        }
        return QString::number(qobject_cast<QAbstractButton*>(widget)->isChecked());
    };
    QCOMPARE(state(), shownBefore);
    if (refused)
        UsbServer_Exit();
    else
        s.fixture.SetMouseOnline(false);
    // Cleared after the mouse is cut off and before the edit, so the sends and summary messages
    // below belong to the edit alone.
    s.Clear();

    s.Act(control, value);

    QCOMPARE(state(), shownBefore);
    QCOMPARE(s.fixture.MouseFlash(), flash);
    // Offline, the page gives up before it sends; without a session it makes the call and is
    // refused, so one send is counted. Both ways end in the same offline signal.
    QCOMPARE(s.Sends(), refused ? 1 : 0);
    QCOMPARE(s.fixture.hub.count(QStringLiteral("SigMouseOffLineo(0)")), 1);
    // Only the rate panel tells the summary again, with the previous rate.
    QCOMPARE(s.summary, control.startsWith(QLatin1String("Button")) ? QStringList{"SigAddReport(250)"} : QStringList{});
    if (control == QLatin1String("Performance"))
        QVERIFY(s.Combo("PerformanceOpen")->isEnabled());
}

void TstSensorPanels::editsDisabledWriteNothing()
{
    SensorPage s;
    QVERIFY(s.Open());
    QVERIFY(s.ShowOnMouseAndPage(StartImage()));
    g_userEditEnabled = false;
    for (const char* control : {"RippeControl_2", "MotionSync_2", "Button125HZ", "Performance"})
        s.Act(QLatin1String(control), 0);
    s.Act(QStringLiteral("LOD"), 2);
    s.Act(QStringLiteral("ModelChoose"), 1);
    s.Act(QStringLiteral("PerformanceOpen"), 6);
    QCOMPARE(s.Sends(), 0);
    // A click only flips the picture; nothing is put back.
    QVERIFY(s.Button("RippeControl_2")->isChecked());
    QVERIFY(!s.Button("MotionSync_2")->isChecked());
    // The flag is global and outlives this page, so it is raised again for the tests that follow.
    g_userEditEnabled = true;
}

void TstSensorPanels::rateButtonsByReceiverClass_data()
{
    QTest::addColumn<int>("level"); // -1: as the default bus's 4 kHz receiver sets it
    QTest::addColumn<QStringList>("shown");
    const QStringList base{"Button125HZ", "Button250HZ", "Button500HZ", "Button1000HZ"};
    QTest::newRow("4 kHz receiver of the default bus") << -1 << base + QStringList{"Button2000HZ", "Button4000HZ"};
    // The levels are not in order of speed: 1 stands for 4 kHz and 2 for 2 kHz.
    QTest::newRow("1 kHz receiver") << 0 << base;
    QTest::newRow("4 kHz receiver") << 1 << base + QStringList{"Button2000HZ", "Button4000HZ"};
    QTest::newRow("2 kHz receiver") << 2 << base + QStringList{"Button2000HZ"};
    QTest::newRow("8 kHz receiver") << 3 << base + QStringList{"Button2000HZ", "Button4000HZ", "Button8000HZ"};
}

// Every rate the receiver offers has its button in its place in the row.
void TstSensorPanels::rateButtonsByReceiverClass()
{
    QFETCH(int, level);
    QFETCH(QStringList, shown);
    SensorPage s;
    QVERIFY(s.Open());
    QCOMPARE(g_selectedDevice.DeviceType, quint8(1));
    if (level >= 0)
        s.Get<SensorRate>(QStringLiteral("frameRate"))->ShowHighRates(level);
    const QStringList all{"Button125HZ",  "Button250HZ",  "Button500HZ", "Button1000HZ",
                          "Button2000HZ", "Button4000HZ", "Button8000HZ"};
    // Hidden buttons are checked as well: each keeps its slot 100 px after the one before, so
    // Button8000HZ stands at x 600 whether shown or not, and the row does not close up.
    for (int i = 0; i < all.size(); ++i) {
        QAbstractButton* button = s.Get<QAbstractButton>(all[i]);
        QCOMPARE(button->isVisible(), shown.contains(all[i]));
        QCOMPARE(button->geometry(), QRect(100 * i, 51, 74, 26));
    }
}

void TstSensorPanels::lodListsKeepTheirItems()
{
    SensorPage s;
    QVERIFY(s.Open());
    QComboBox* lod = s.Combo("LOD");
    QCOMPARE(lod->count(), 3); // the shipped model's three items
    QVERIFY(lod->isEnabled()); // the shipped model is in the lift-off list
    QCOMPARE(lod->itemText(0), QStringLiteral("0.7mm"));
    // The slot takes the stored code, not the item index: 3 selects item 0 and 2 selects item 2.
    s.page->SlotUpDataLOD(3);
    QCOMPARE(lod->currentText(), QStringLiteral("0.7mm"));
    QCOMPARE(s.summary, QStringList{"SigAddLOD(0.7mm)"});
    s.page->SlotUpDataLOD(2);
    QCOMPARE(lod->currentText(), QStringLiteral("2mm"));
    QCOMPARE(s.Sends(), 0);
}

void TstSensorPanels::tipsIconsFollowTheLanguage()
{
    SensorPage s;
    const QString before = g_languageCode;
    // The code changes while the index passed to the slot does not, so the places that follow must
    // come from the code.
    g_languageCode = QStringLiteral("Fr");
    s.page->SlotAllLanguage(g_languageIndex);
    QCOMPARE(s.Get<QLabel>(QStringLiteral("label"))->pos(), QPoint(213, 412));
    // The page has an icon named label_2 of its own, so the search starts inside the ripple panel.
    const QPoint ripple = s.Get<QWidget>(QStringLiteral("frame"))->findChild<QLabel*>(QStringLiteral("label_2"))->pos();
    QCOMPARE(ripple, QPoint(175, 3));
    g_languageCode = QStringLiteral("zz");
    // An unknown code has no places. The icon is first moved to an arbitrary spot, so that finding
    // it still at (1, 1) proves the call left it alone.
    s.Get<QLabel>(QStringLiteral("label"))->move(1, 1);
    s.page->SlotAllLanguage(g_languageIndex);
    QCOMPARE(s.Get<QLabel>(QStringLiteral("label"))->pos(), QPoint(1, 1));
    g_languageCode = before;
}

QTEST_MAIN(TstSensorPanels)
#include "tst_sensor_panels.moc"
