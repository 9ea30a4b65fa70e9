// A click on a home tile: pairing and firmware checks, the diversions to the
// pairing dialog, RePair and UpDateWarning, and the road to the device pages
// with a running worker, on the simulated bus. Tiles must survive a rescan that
// runs while a dialog opened by their click is still open.

#include "tst_home_support.h"

#include "ActiveWindow.h"
#include "CallLog.h"

#include "app/DialogChange.h"
#include "app/Match.h"
#include "app/mytoolButtonEnter.h"
#include "device/DeviceScanCallback.h"
#include "device/Worker.h"

#include <QTextEdit>

#include <memory>

using namespace hometest;

namespace {

QString PathOf(const QString& device)
{
    return QString::fromLatin1(hidusb::SimBus::path(device));
}

// Two receivers of the mouse model: R1 (1 kHz) whose mouse is switched off and R4
// (4 kHz) whose mouse answers. `r1Firmware` sets R1's firmware word.
QString TwoReceivers(const QString& r1Firmware = QString())
{
    return Roster({Receiver(QStringLiteral("R1"), 1, 1,
                            r1Firmware.isEmpty() ? QString() : QStringLiteral("Firmware = ") + r1Firmware),
                   Receiver(QStringLiteral("R4"), 4, 2),
                   Mouse(QStringLiteral("MX"), 5, QStringLiteral("PairedTo = R1\nPowered = 0")),
                   Mouse(QStringLiteral("M1"), 6, QStringLiteral("PairedTo = R4"))});
}

} // namespace

class HomeSelectTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knownTileOpensTheDevicePages();
    void sessionOpensWhenTheWorkerRunsBeforeTheClickEnds();
    void clickAnywhereOnATileOpensIt_data();
    void clickAnywhereOnATileOpensIt();
    void withoutFirmwareFolderNoUpdateIsReported();
    void mouseOnACableHasNoReceiverUpdate();
    void unknownReceiverIsPairedFirst();
    void unknownReceiverWithAStoredVersionAsksFirst_data();
    void unknownReceiverWithAStoredVersionAsksFirst();
    void unknownMouseOnACableOnlySelects();
    void twoTilePairingCase_data();
    void twoTilePairingCase();
    void tileSurvivesARescanDuringItsDialog();

private:
    void OpenPage()
    {
        page = std::make_unique<DialogChange>();
        KVTEST_SHOW_ACTIVE(page.get());
        probe = std::make_unique<HubRecorder>(HubRecorder::HomeSignals());
    }
    // Clicks tile `n` with the mouse, as the user does.
    void ClickTile(int n)
    {
        QVERIFY(n < g_homeTileButtons.size());
        QTest::mouseClick(g_homeTileButtons.at(n), Qt::LeftButton);
    }
    bool Opened() const { return probe->events.contains(QStringLiteral("SigChangeMainDialog(1)")); }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Worker> worker;
    std::unique_ptr<DialogChange> page;
    std::unique_ptr<HubRecorder> probe;
    int images = 0;
};

void HomeSelectTest::init()
{
    env = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    g_sessionActive = 0;
    SetSelectedDevice(DeviceAllInfo());
    g_receiverUpdateAvailable = false;
    g_wiredModeText = QStringLiteral("Please use the cable");
    worker = std::make_unique<Worker>(nullptr);
    g_worker = worker.get();
    // The top window's part: the device pages register their own USB-change callback.
    PostMsg::Connect(&PostMsg::SigChangeMainDialog, worker.get(), [](int index) {
        if (index == 1)
            StartUsbChanged(DeviceScanCallback, 600);
    });
    images = 0;
    PostMsg::Connect(&PostMsg::SigUpDataLightUIButton, worker.get(), [this](FlashDataMap) { ++images; });
}

void HomeSelectTest::cleanup()
{
    probe.reset();
    page.reset();
    StopUsbChanged();
    UsbServer_Exit();
    worker->wait();
    g_worker = nullptr;
    worker.reset();
    g_sessionActive = 0;
    env.reset();
}

void HomeSelectTest::knownTileOpensTheDevicePages()
{
    QVERIFY(env->ResetBus(DefaultRoster()));
    OpenPage();
    const QString r4 = PathOf(QStringLiteral("R4"));
    ClickTile(0);
    // (The device pages' callback, registered by the last signal, adds its own in between.)
    QCOMPARE(probe->events.mid(0, 6),
             QStringList({"SigIsUsb(0,1)", "SigSetver(6)", "SigSelectMouseInfo(" + r4 + ")", "SigMouseIndex(1)",
                          "SigSelectMouseInfo(" + r4 + ")", "SigLabelTextB(v1.02,true)"}));
    QCOMPARE(probe->events.last(), QStringLiteral("SigChangeMainDialog(1)"));
    QVERIFY(g_receiverUpdateAvailable);
    QCOMPARE(int(g_sessionActive), 1);
    QCOMPARE(g_selectedDevice.Path, r4);
    // The worker opens the session and the whole image reaches the pages.
    QTRY_VERIFY_WITH_TIMEOUT(images > 0, 5000);
    QCOMPARE(QString::fromLatin1(g_devicePath), r4);
    QVERIFY(hidusb::SimBus::state(QStringLiteral("M1")).driverStatus);
}

// The click's thread held right after it started the worker's thread, until the pass
// has ended: the pass must already see the device pages shown and open the session.
void HomeSelectTest::sessionOpensWhenTheWorkerRunsBeforeTheClickEnds()
{
    QVERIFY(env->ResetBus(DefaultRoster()));
    OpenPage();
    bool held = false;
    SetAfterWorkerStartForTesting([&held] {
        QThread* thread = g_worker;
        // The pass may wait in a blocking emit towards this thread: deliver it.
        while (!thread->wait(QDeadlineTimer(10)))
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        held = true;
    });
    ClickTile(0);
    SetAfterWorkerStartForTesting({});
    QVERIFY(held);
    QVERIFY(Opened());
    QCOMPARE(int(g_sessionActive), 1);
    QCOMPARE(kvtest::CallsOf(QStringLiteral("UsbServerC_Start")).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(images > 0, 5000);
    QVERIFY(hidusb::SimBus::state(QStringLiteral("M1")).driverStatus);
}

void HomeSelectTest::clickAnywhereOnATileOpensIt_data()
{
    QTest::addColumn<int>("fromBottom"); // rows above the tile's bottom edge
    QTest::newRow("bottom row") << 1;
    QTest::newRow("under the hint's top") << 29;
    QTest::newRow("above the hint") << 40;
}

void HomeSelectTest::clickAnywhereOnATileOpensIt()
{
    QFETCH(int, fromBottom);
    QVERIFY(env->ResetBus(DefaultRoster()));
    OpenPage();
    QWidget* tile = g_homeTileButtons.first();
    // Through the window, as the pointer does: the widget under the point takes the click.
    const QPoint at = tile->mapTo(page.get(), QPoint(tile->width() / 2, tile->height() - fromBottom));
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(Opened());
    // The hint below the tiles keeps its place.
    const HomeWidgets ui(*page);
    QCOMPARE(ui.label_3->geometry(), QRect(0, 530, 1021, 121));
    QVERIFY(ui.label_3->isVisible());
}

void HomeSelectTest::withoutFirmwareFolderNoUpdateIsReported()
{
    env->UseConfig(TestEnvironment::ShippedConfigText());
    QVERIFY(env->ResetBus(DefaultRoster()));
    OpenPage();
    g_receiverUpdateAvailable = true;
    ClickTile(0);
    QVERIFY(probe->events.contains(QStringLiteral("SigLabelTextB(v1.02,)")));
    QVERIFY(g_receiverUpdateAvailable);
    QVERIFY(Opened());
}

void HomeSelectTest::mouseOnACableHasNoReceiverUpdate()
{
    QVERIFY(env->ResetBus(Roster({CableMouse(QStringLiteral("M2"), 2)})));
    OpenPage();
    g_receiverUpdateAvailable = true;
    ClickTile(0);
    QVERIFY(probe->events.contains(QStringLiteral("SigLabelTextB(v1.05,)")));
    QVERIFY(!g_receiverUpdateAvailable);
    QVERIFY(Opened());
    QCOMPARE(int(g_sessionActive), 1);
}

void HomeSelectTest::unknownReceiverIsPairedFirst()
{
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R8"), 8, 1), Mouse(QStringLiteral("M1"), 3)})));
    OpenPage();
    QCOMPARE(g_homeDevices.first().DriveIndex, g_homeDeviceTotal);
    const ModalWatch pairing(
        [](QWidget* dialog) {
            QCOMPARE(g_homeClickedDevice.Path, PathOf(QStringLiteral("R8")));
            QVERIFY(g_pairFromClickedTile);
            auto* pair = dialog->findChild<QPushButton*>(QStringLiteral("MatchButton"));
            // The dialog's first 100 ms tick allows pairing and shows the instructions;
            // a click before it is ignored.
            QTRY_VERIFY(dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->isVisible());
            QVERIFY(pair->isEnabled());
            hidusb::SimBus::setMousePairingMode(QStringLiteral("M1"), true);
            pair->click();
            QTRY_COMPARE_WITH_TIMEOUT(int(g_pairResult), int(PairSuccess), 3000);
            ClickIn(dialog, "CloseButton");
        },
        "Match");
    ClickTile(0);
    QVERIFY(pairing.Done());
    QVERIFY(!Opened());
    // Closing the dialog rescanned the bus: the receiver now knows its mouse.
    QCOMPARE(g_homeDevices.first().DriveIndex, 0);
    QCOMPARE(g_homeTileButtons.size(), 1);
    QVERIFY(g_homeTileButtons.first()->styleSheet().contains(QStringLiteral("OnLine1.png")));
}

void HomeSelectTest::unknownReceiverWithAStoredVersionAsksFirst_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("pair again") << true;
    QTest::newRow("refused") << false;
}

void HomeSelectTest::unknownReceiverWithAStoredVersionAsksFirst()
{
    QFETCH(bool, accept);
    // The group of the unknown model is not configured, so its MID text is empty.
    env->registry.setValue(RegistryKey(), QStringLiteral("MouseVer10"), QStringLiteral("v1.05"));
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R8"), 8, 1)})));
    OpenPage();
    QString question;
    AnswerNext(QLatin1String(accept ? "OK" : "Cancel"), &question);
    const ModalWatch pairing([](QWidget* dialog) { ClickIn(dialog, "CloseButton"); }, "Match");
    ClickTile(0);
    QCOMPARE(question, QStringLiteral("RePair"));
    QCOMPARE(pairing.Done(), accept);
    QVERIFY(!Opened());
}

void HomeSelectTest::unknownMouseOnACableOnlySelects()
{
    QVERIFY(env->ResetBus(Roster({CableMouse(QStringLiteral("M2"), 2, QStringLiteral("Mid = 9"))})));
    OpenPage();
    QCOMPARE(g_homeDevices.first().DriveIndex, g_homeDeviceTotal);
    ClickTile(0);
    QCOMPARE(probe->events.size(), 4);
    QCOMPARE(probe->events.first(), QStringLiteral("SigIsUsb(0,1)"));
    QVERIFY(!Opened());
    QCOMPARE(int(g_sessionActive), 0);
}

void HomeSelectTest::twoTilePairingCase_data()
{
    QTest::addColumn<QString>("mouseVersion");
    QTest::addColumn<QString>("r1Firmware");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("outcome"); // Match, RePair, UpDateWarning or pages
    QTest::newRow("never read: pair") << ""
                                      << "" << 0 << "Match";
    QTest::newRow("both images newer: ask") << "v1.05"
                                            << "" << 0 << "RePair";
    QTest::newRow("receiver image only: go on") << "v1.06"
                                                << "" << 0 << "pages";
    QTest::newRow("mouse image only: cable") << "v1.05"
                                             << "0x0103" << 0 << "UpDateWarning";
    QTest::newRow("no image newer: ask") << "v1.06"
                                         << "0x0103" << 0 << "RePair";
    QTest::newRow("the answering receiver") << ""
                                            << "" << 1 << "pages";
}

void HomeSelectTest::twoTilePairingCase()
{
    QFETCH(QString, mouseVersion);
    QFETCH(QString, r1Firmware);
    QFETCH(int, clicked);
    QFETCH(QString, outcome);
    if (!mouseVersion.isEmpty())
        env->registry.setValue(RegistryKey(), QStringLiteral("MouseVer103"), mouseVersion);
    QVERIFY(env->ResetBus(TwoReceivers(r1Firmware)));
    OpenPage();
    QCOMPARE(g_homeDevices.size(), 2);
    QCOMPARE(g_homeDevices.at(0).Path, PathOf(QStringLiteral("R1")));

    QString shown;
    QPoint offset;
    QString noticeText;
    const ModalWatch watch([&](QWidget* dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        const QPoint centre = page->mapToGlobal(
            QPoint((page->width() - dialog->width()) / 2, (page->height() - dialog->height()) / 2));
        offset = dialog->pos() - centre;
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("label")))
            noticeText = label->text();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    ClickTile(clicked);
    if (outcome == QLatin1String("pages")) {
        QVERIFY(Opened());
        QVERIFY(shown.isEmpty());
        QCOMPARE(g_selectedDevice.Path, g_homeDevices.at(clicked).Path);
        return;
    }
    QCOMPARE(shown, outcome);
    QVERIFY(!Opened());
    QCOMPARE(offset, outcome == QLatin1String("UpDateWarning") ? QPoint(-20, 0) : QPoint(0, 0));
    if (outcome == QLatin1String("UpDateWarning"))
        QCOMPARE(noticeText, g_wiredModeText);
    if (outcome == QLatin1String("Match"))
        QCOMPARE(g_homeClickedDevice.Path, PathOf(QStringLiteral("R1")));
}

void HomeSelectTest::tileSurvivesARescanDuringItsDialog()
{
    env->registry.setValue(RegistryKey(), QStringLiteral("MouseVer103"), QStringLiteral("v1.05"));
    QVERIFY(env->ResetBus(Roster({Receiver(QStringLiteral("R1"), 1, 1), Receiver(QStringLiteral("R4"), 4, 2),
                                  Mouse(QStringLiteral("MX"), 5, QStringLiteral("PairedTo = R1\nPowered = 0")),
                                  Mouse(QStringLiteral("M1"), 6, QStringLiteral("PairedTo = R4")),
                                  Receiver(QStringLiteral("R8"), 8, 3, QStringLiteral("Plugged = 0"))})));
    OpenPage();
    const QPointer<mytoolButtonEnter> clickedTile = g_homeTileButtons.at(0);
    bool rebuiltWhileOpen = false;
    QString shown;
    AnswerNextWith([&](SmallDialog& question) {
        shown = QString::fromLatin1(question.metaObject()->className());
        // A USB change while the question is open rebuilds the tiles.
        hidusb::SimBus::plug(QStringLiteral("R8"));
        QTRY_COMPARE(g_homeTileButtons.size(), 3);
        rebuiltWhileOpen = !clickedTile.isNull() && !g_homeTileButtons.contains(clickedTile.data())
                           && clickedTile->isHidden();
        ClickIn(&question, "Cancel");
    });
    ClickTile(0);
    QCOMPARE(shown, QStringLiteral("RePair"));
    QVERIFY(rebuiltWhileOpen);
    QVERIFY(!clickedTile.isNull());
    // Once the click has ended, the dropped tile goes.
    Flush();
    QVERIFY(clickedTile.isNull());
    QCOMPARE(page->findChildren<mytoolButtonEnter*>().size(), 3);
    // The new tiles work as before.
    ClickTile(1);
    QVERIFY(Opened());
}

QTEST_MAIN(HomeSelectTest)
#include "tst_home_select.moc"
