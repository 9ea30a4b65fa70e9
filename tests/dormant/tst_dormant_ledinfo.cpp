// The receiver LED information dialog ticks the LED mode that a receiver colour
// record reports, only for a 4 kHz receiver of a model with the setting.

#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "dormant/LedInfo.h"

#include <HIDUsb.h>

#include <QCheckBox>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace kvtest;

namespace {

// Emits the record from a library-like thread: the blocking connection waits for the dialog.
void ReportMode(int mode)
{
    // The mode goes into the shared record before the thread starts, so the reporter and the
    // dialog both see it.
    g_dongleRgb->Mode = quint8(mode);
    std::atomic<bool> done{false};
    std::thread reporter([&done] {
        PostMsg::Instance()->EmitSigRGBValue(g_dongleRgb);
        done = true;
    });
    // The slot runs on this thread, so events must be processed until the emit returns. Joining
    // straight away would leave both threads waiting for each other. When the loop ends, the
    // dialog has handled the record.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    reporter.join();
}

// Sets only the two fields these tests vary; the others keep the defaults of DeviceAllInfo.
void Select(quint8 deviceType, bool wired)
{
    DeviceAllInfo device;
    device.DeviceType = deviceType;
    device.Wired = wired;
    SetSelectedDevice(device);
}

// Gives the boxes in mode order, so position 0 belongs to mode 1 and position 2 to mode 3.
QList<bool> Ticks(const LedInfo& dialog)
{
    QList<bool> ticks;
    for (const char* name : {"ReUntil", "ReUntil_2", "ReUntil_3"})
        ticks << dialog.findChild<QCheckBox*>(QLatin1String(name))->isChecked();
    return ticks;
}

} // namespace

class DormantLedInfoTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheReportedMode();
    void leftAlone_data();
    void leftAlone();
    void closeButton();
};

void DormantLedInfoTest::followsTheReportedMode()
{
    TestEnvironment env(TestEnvironment::ForSession());
    // The second number of this setting is what matters here: 1 lets the dialog follow the
    // reports, while -1 or no second number does not.
    env.UseConfig(TestEnvironment::ShippedConfigWith({{"Drive1", "Adveanced", "2,1"}}));
    Select(1, false);
    LedInfo dialog;
    QCOMPARE(Ticks(dialog), QList<bool>({false, false, false}));
    ReportMode(1);
    QCOMPARE(Ticks(dialog), QList<bool>({true, false, false}));
    // The tick moves: mode 3 also clears the box that mode 1 had ticked.
    ReportMode(3);
    QCOMPARE(Ticks(dialog), QList<bool>({false, false, true}));
    // Modes 0 and 4 have no box and keep the last tick in place instead of clearing it.
    ReportMode(0);
    QCOMPARE(Ticks(dialog), QList<bool>({false, false, true}));
    ReportMode(4);
    QCOMPARE(Ticks(dialog), QList<bool>({false, false, true}));
    QCOMPARE(dialog.size(), QSize(638, 318));
}

void DormantLedInfoTest::leftAlone_data()
{
    QTest::addColumn<QString>("advanced");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("wired");
    // Each row departs from the working case, "2,1" with type 1 and no cable, in a single
    // condition.
    QTest::newRow("model without the setting") << "2,-1" << 1 << false;
    QTest::newRow("short list") << "2" << 1 << false;
    QTest::newRow("cable mouse") << "2,1" << 1 << true;
    QTest::newRow("2 kHz receiver") << "2,1" << 4 << false;
}

void DormantLedInfoTest::leftAlone()
{
    QFETCH(QString, advanced);
    QFETCH(int, deviceType);
    QFETCH(bool, wired);
    TestEnvironment env(TestEnvironment::ForSession());
    env.UseConfig(TestEnvironment::ShippedConfigWith({{"Drive1", "Adveanced", advanced}}));
    Select(quint8(deviceType), wired);
    LedInfo dialog;
    ReportMode(2);
    // The boxes start unticked, so an unchanged list means the report was ignored.
    QCOMPARE(Ticks(dialog), QList<bool>({false, false, false}));
}

void DormantLedInfoTest::closeButton()
{
    TestEnvironment env(TestEnvironment::ForSession());
    LedInfo dialog;
    int checks = 0;
    // The count is compared right after the click, so the signal has to be delivered before
    // mouseClick returns.
    PostMsg::Connect(&PostMsg::SigButtonCheck, &dialog, [&checks] { ++checks; });
    dialog.show();
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QCOMPARE(checks, 1);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(DormantLedInfoTest)
#include "tst_dormant_ledinfo.moc"
