// A firmware update that the power cut in the middle, then the program started again:
// the home page offers the repair, and the repair brings receiver and mouse back with
// the shipped versions and forgets the failure. And the example bus whose mouse flash
// fails, walked as its README paragraph tells: the update fails (or stalls until the
// program gives up), the home page's repair icon starts the repair, and the repair ends.
// And the receiver update that the Space key offers on the home page, in English.

#include "ActiveWindow.h"
#include "SessionSteps.h"
#include "tst_shell_support.h"

#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"
#include "pages/settings/UpdateStages.h"

#include "FirmwareImage.h"
#include "SimBus.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace shelltest;
using hidusb::SimBus;

namespace {

// The settings page as the update stages see it, driven by hand one tick at a time.
class PageStandIn : public UpdateStageHost {
public:
    QString ShownVersion(int imageType) const override
    {
        return imageType == ReceiverImageKind ? QStringLiteral("v1.02") : QStringLiteral("v1.05");
    }
    void SetWarningIcon(int, bool) override { }
    void SetUpgradeStyle(bool) override { }
    void ShowNoNewerFirmware() override { }
    void ShowCheckMessage(const QString&) override { }
    void ShowCountNotice(int, int) override { }
    void ShowRunning() override { }
    void StartTimer(int imageType) override { timer = imageType; }
    void StopTimers() override { timer = 0; }
    int timer = 0;
};

// The receiver update of the mouse on its cable, cut off in the middle: the receiver
// stays in boot mode, and the update records the failure once the flash stays silent.
bool InterruptReceiverUpdate()
{
    PostMsg* hub = PostMsg::Instance(); // made on this thread before the library's threads use it
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::NeverFinish, {0, 30}, 5});
    const DeviceAllInfo mouse = kvtest::IdentifiedDevice(QStringLiteral("M1"));
    DeviceAllInfo receiver = kvtest::IdentifiedDevice(QStringLiteral("R4"));
    receiver.UsbAddress = QByteArray("\x01\x02\x03", 3);
    SetSelectedDevice(mouse);
    g_scannedDevices = {mouse, receiver};
    g_receiverUpdateAvailable = true;

    PageStandIn page;
    UpdateStages stages(page);
    stages.StartReceiverStage();
    for (int tick = 0; tick < 5 && stages.UpdateStep != 3; ++tick)
        stages.Step(ReceiverImageKind, page.ShownVersion(ReceiverImageKind));
    // The flash has written its first part when the power goes (the report arrives
    // queued on this thread).
    int shown = -1;
    QObject context;
    QObject::connect(hub, &PostMsg::SigProgress, &context, [&shown](int value, int kind) {
        if (kind == 0)
            shown = value;
    });
    const bool written = QTest::qWaitFor([&shown] { return shown > 0; });
    if (!written || SimBus::state(QStringLiteral("R4")).mode != hidusb::DeviceMode::Flashing)
        return false;
    SimBus::abortUpgrade(); // the power goes
    if (!QTest::qWaitFor([] { return SimBus::state(QStringLiteral("R4")).mode == hidusb::DeviceMode::Boot; }))
        return false;
    for (int tick = 0; tick < UpdateStages::StageSilenceTicks + 5 && page.timer != 0; ++tick)
        stages.Step(ReceiverImageKind, page.ShownVersion(ReceiverImageKind));
    QCoreApplication::processEvents();
    SetSelectedDevice(DeviceAllInfo());
    g_scannedDevices.clear();
    return page.timer == 0;
}

} // namespace

class TstE2eRepair : public QObject {
    Q_OBJECT
private slots:
    void interruptedUpdateIsRepairedAfterRestart();
    void failedUpdateIsRepairedFromTheHomePage_data();
    void failedUpdateIsRepairedFromTheHomePage();
    void spaceUpdatesTheReceiverInTheChosenLanguage();
};

void TstE2eRepair::interruptedUpdateIsRepairedAfterRestart()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(
        hometest::Roster({hometest::Receiver(QStringLiteral("R4"), 4, 1),
                          hometest::CableMouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4"))})));
    PrepareUserFolders();
    QVERIFY(InterruptReceiverUpdate());
    const std::optional<UpdateFailRecord> failure = ReadUpdateFailInfo();
    QVERIFY(failure);
    QCOMPARE(failure->type, ReceiverImageKind);
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Succeed, {0, 50, 100}, 5}); // power is back

    // The program starts again: the home page offers the repair.
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    DialogMain* window = start.Window();
    KVTEST_SHOW_ACTIVE(window);
    auto* repair = window->HomePage()->findChild<QPushButton*>(QStringLiteral("Repair"));
    QVERIFY(repair->isVisible());
    QVERIFY(g_repairDialog);

    QTest::mouseClick(repair, Qt::LeftButton);
    UpDateRepair* dialog = g_repairDialog;
    QVERIFY(dialog->isVisible());
    auto* confirm = dialog->findChild<QToolButton*>(QStringLiteral("NewHong_2"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("ToolText_2"));
    QTRY_VERIFY(confirm->isVisible());
    QCOMPARE(message->text(), LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("ReadyUpdate")));

    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(g_repairRunning);
    QTRY_VERIFY_WITH_TIMEOUT(!g_repairRunning, 15000);
    // The result arrives queued from the library's thread.
    QTRY_COMPARE(message->text(),
                 LanguageText(g_langMouseUpdate, g_languageIndex, QStringLiteral("DialogUpgradeSuccess")));
    QCOMPARE(dialog->findChild<QProgressBar*>(QStringLiteral("progressBar_2"))->value(), 100);

    // Both devices run the shipped versions, the failure is forgotten and the home page
    // no longer offers a repair.
    for (const fwgen::ImageFile& file : fwgen::shippedImages()) {
        if (file.info.name == QByteArray("KV390X_D4M"))
            QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(file.info.version));
        if (file.info.name == QByteArray("KV390X_MM"))
            QCOMPARE(SimBus::state(QStringLiteral("M1")).firmware, quint16(file.info.version));
    }
    QCOMPARE(SimBus::state(QStringLiteral("R4")).mode, hidusb::DeviceMode::Normal);
    QVERIFY(!ReadUpdateFailInfo());
    QTRY_VERIFY(repair->isHidden());
    QTest::mouseClick(confirm, Qt::LeftButton); // OK closes the dialog
    QVERIFY(!dialog->isVisible());
}

void TstE2eRepair::failedUpdateIsRepairedFromTheHomePage_data()
{
    QTest::addColumn<QString>("nextFlash"); // the mouse's NextFlash in the roster
    QTest::newRow("the mouse's flash fails") << "fail";
    // The flash stalls and its mouse drops into boot mode; the update gives up on it.
    QTest::newRow("the mouse's flash never finishes") << "never-finish";
}

void TstE2eRepair::failedUpdateIsRepairedFromTheHomePage()
{
    QFETCH(QString, nextFlash);
    TestEnvironment env(TestEnvironment::ForHome());
    QFile roster(QStringLiteral(KV_ROSTER_DIR "/update-fails.ini"));
    QVERIFY(roster.open(QIODevice::ReadOnly));
    QString rosterText = QString::fromUtf8(roster.readAll());
    QVERIFY(rosterText.contains(QLatin1String("NextFlash = fail\n")));
    rosterText.replace(QLatin1String("NextFlash = fail\n"), QStringLiteral("NextFlash = %1\n").arg(nextFlash));
    QVERIFY(env.ResetBus(rosterText));
    QCOMPARE(SimBus::rosterStatus(), QString());
    PrepareUserFolders();
    hidusb::UpgradeOutcome fast; // the roster decides how each flash ends
    fast.stepDelayMs = 20;
    fast.stallMs = 20;
    SimBus::setUpgradeOutcome(fast);

    // The mouse's tile: the update dialog opens in its ready view.
    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    DialogMain* window = start.Window();
    KVTEST_SHOW_ACTIVE(window);
    QCOMPARE(g_homeTileButtons.size(), 1);
    QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    g_receiverCheckTimer->setInterval(20);
    g_mouseCheckTimer->setInterval(20);
    QTRY_VERIFY_WITH_TIMEOUT(g_repairDialog->isVisible(), 10000);
    UpDateRepair* dialog = g_repairDialog;
    auto* confirm = dialog->findChild<QToolButton*>(QStringLiteral("NewHong_2"));
    auto* close = dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("ToolText_2"));
    QTRY_COMPARE_WITH_TIMEOUT(confirm->text(), LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeStart")),
                              10000);

    // Start: the receiver is flashed, the mouse's flash fails and the dialog says so.
    QStringList views;
    PostMsg::Connect(&PostMsg::SigProgress, window, [&views](int, int kind) {
        if (kind != 0)
            views << QString::number(kind);
    });
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(views, QStringList{QStringLiteral("1")}, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!g_updateBusy, 10000);
    // The failure view stands until the user closes it, also when the scans of the bus
    // (the mouse went into boot mode) come after the update's end.
    QTest::qWait(1500);
    QCOMPARE(message->text(), LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeFail")));
    QCOMPARE(SimBus::state(QStringLiteral("R4-fail")).firmware, quint16(0x0103));
    QCOMPARE(SimBus::state(QStringLiteral("M-fail")).mode, hidusb::DeviceMode::Boot);
    const std::optional<UpdateFailRecord> failure = ReadUpdateFailInfo();
    QVERIFY(failure);
    QCOMPARE(failure->type, MouseImageKind);

    // Closing the dialog leaves the program on the home page (the device page's scan may
    // have gone there already, the selected mouse being gone), where the repair icon stands.
    QVERIFY(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    auto* mainStack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    QTRY_COMPARE_WITH_TIMEOUT(mainStack->currentWidget(), window->HomePage(), 10000);
    auto* repair = window->HomePage()->findChild<QPushButton*>(QStringLiteral("Repair"));
    QTRY_VERIFY_WITH_TIMEOUT(repair->isVisible(), 10000);

    // The repair icon: the repair's ready view, then Start, and the repair ends well.
    QTest::mouseClick(repair, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE(message->text(), LanguageText(g_langMouseHome, 0, QStringLiteral("ReadyUpdate")));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(g_repairRunning);
    QTRY_VERIFY_WITH_TIMEOUT(!g_repairRunning, 20000);
    QTRY_COMPARE(message->text(), LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeSuccess")));
    QVERIFY(close->isEnabled());
    QCOMPARE(SimBus::state(QStringLiteral("M-fail")).mode, hidusb::DeviceMode::Normal);
    QCOMPARE(SimBus::state(QStringLiteral("M-fail")).firmware, quint16(0x0106));
    QVERIFY(!ReadUpdateFailInfo());
    QTRY_VERIFY(repair->isHidden());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

// The Space key on the home page, one wireless mouse behind a receiver older than the
// shipped image: the program asks, and OK updates the receiver in the update dialog, whose
// views speak English; the cancel button, given no view that names it (neither the reset nor
// the ready view), keeps the form's caption.
void TstE2eRepair::spaceUpdatesTheReceiverInTheChosenLanguage()
{
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(env.ResetBus(hometest::Roster(
        {hometest::Receiver(QStringLiteral("R4"), 4, 1, QStringLiteral("Firmware = 0102")),
         hometest::Mouse(QStringLiteral("M1"), 3, QStringLiteral("PairedTo = R4\nFirmware = 0106"))})));
    PrepareUserFolders();
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Succeed, {0, 50, 100}, 20});
    // The mouse runs the shipped version: only the receiver is offered.
    env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("MouseVer103"), QStringLiteral("v1.06"));

    ProgramStart start;
    QCOMPARE(start.Start(), ProgramStart::Outcome::WindowShown);
    DialogMain* window = start.Window();
    KVTEST_SHOW_ACTIVE(window);
    QCOMPARE(g_languageIndex, 0);
    QCOMPARE(g_homeTileButtons.size(), 1);
    const QString cancel = QStringLiteral("取消");
    const QString ok = LanguageText(g_langMouseCommon, 0, QStringLiteral("OK"));
    QCOMPARE(ok, QStringLiteral("OK"));

    QStringList seen; // "message|confirm|cancel" of each view with its cancel button shown
    std::unique_ptr<hometest::ModalWatch> updateWatch;
    hometest::ModalWatch question(
        [&](QWidget* modal) {
            updateWatch = std::make_unique<hometest::ModalWatch>(
                [&](QWidget* dialog) {
                    auto* confirm = dialog->findChild<QToolButton*>(QStringLiteral("NewHong_2"));
                    auto* cancelButton = dialog->findChild<QToolButton*>(QStringLiteral("NewHong"));
                    auto* close = dialog->findChild<QToolButton*>(QStringLiteral("CloseButton"));
                    auto* message = dialog->findChild<QLabel*>(QStringLiteral("ToolText_2"));
                    const bool ended = QTest::qWaitFor([close] { return close->isEnabled(); }, 15000);
                    if (cancelButton->isVisible())
                        seen << QStringList{message->text(), confirm->text(), cancelButton->text()}.join(
                            QLatin1Char('|'));
                    QTest::mouseClick(confirm, Qt::LeftButton); // OK closes it
                    if (dialog->isVisible())
                        dialog->close();
                    QVERIFY2(ended, "the update dialog keeps its close button disabled");
                },
                "UpDateRepair");
            hometest::ClickIn(modal, "OK");
        },
        "ContainReset");
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    QVERIFY(question.Done());
    QVERIFY(updateWatch && updateWatch->Done());
    const QString success = LanguageText(g_langMouseUpdate, 0, QStringLiteral("DialogUpgradeSuccess"));
    QCOMPARE(seen, QStringList(success + QLatin1Char('|') + ok + QLatin1Char('|') + cancel));
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(0x0103));
}

QTEST_MAIN(TstE2eRepair)
#include "tst_e2e_repair.moc"
