// How a firmware update and a repair end, driven through the settings page, the update
// dialog and the simulated bus's upgrade outcomes (failing, never ending, slow
// success): every flash ends in a view the user can close, Escape and the window's
// close do nothing while a flash runs, a stage that flashes nothing says why, and
// damaged images are refused before any flash. (A retry after a flash given up on:
// tst_settings_stages.)

#include "ActiveWindow.h"
#include "CallLog.h"
#include "DamagedImages.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "device/HomeDeviceScan.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"
#include "language/LanguageTables.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/UpDateRepair.h"

#include "FirmwareImage.h"
#include "SimBus.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kvtest;
using hidusb::SimBus;
using hidusb::UpgradeOutcome;
using hidusb::UpgradeResult;

namespace {

// A 4 kHz receiver and its mouse on the cable beside it, on older firmware than the
// shipped images; `extra` adds devices.
QString CableMouseBus(const QString& extra = QString(), const QString& devices = QString())
{
    return QStringLiteral(
               "[Bus]\nDevices = R4, M1%1\nLatencyMs = 1\nAutoPairMs = 0\nPersist = 0\n\n"
               "[R4]\nKind = receiver\nClass = 4\nPort = 1\nFirmware = 0102\n\n"
               "[M1]\nKind = mouse\nPort = 3\nCable = 1\nPairedTo = R4\nFirmware = 0105\n\n%2")
        .arg(devices, extra);
}

QString Home(const char* key)
{
    return LanguageText(g_langMouseHome, g_languageIndex, QLatin1String(key));
}

QString Update(const char* key)
{
    return LanguageText(g_langMouseUpdate, g_languageIndex, QLatin1String(key));
}

// The one fixture for stage outcomes: the settings page and its update dialog on a
// bus of its own, the shipped images, the receiver and the cable mouse in the scan as
// the device page leaves them, and the stage timers ticked by the test.
class UpdateRun {
public:
    explicit UpdateRun(const QString& roster = CableMouseBus())
    {
        ok = env.ResetBus(roster);
        env.UseConfig(TestEnvironment::ShippedConfigText());
        // The pictures as shipped; the images the test's own.
        ok = ok && QFile::link(ShippedDir() + QStringLiteral("/Picture"), env.AppDir() + QStringLiteral("/Picture"));
        UseImages(fwgen::shippedImages());
        g_sessionActive = 1; // the device pages are shown: the dialog's confirm starts the update
        page = std::make_unique<FormSetting>(nullptr);
        kvtest::ShowActive(page.get());
        DeviceAllInfo mouse = IdentifiedDevice(QStringLiteral("M1"));
        DeviceAllInfo receiver = IdentifiedDevice(QStringLiteral("R4"));
        receiver.UsbAddress = QByteArray("\x01\x02\x03", 3);
        SetSelectedDevice(mouse);
        g_scannedDevices = {mouse, receiver};
        g_updateCid = mouse.Cid;
        ShowVersions(QStringLiteral("v1.02"), QStringLiteral("v1.05"));
        // The test ticks the stages itself: the timers' own ticks never come.
        g_receiverCheckTimer->setInterval(3600 * 1000);
        g_mouseCheckTimer->setInterval(3600 * 1000);
    }
    ~UpdateRun()
    {
        SimBus::abortUpgrade();
        page.reset();
        g_sessionActive = 0;
        delete g_repairDialog;
        g_repairDialog = nullptr;
        g_scannedDevices.clear();
        g_homeDevices.clear();
        RemoveUpdateFailInfo();
    }
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    void UseImages(const QVector<fwgen::ImageFile>& files)
    {
        const QString bin = env.AppDir() + QStringLiteral("/bin");
        QDir(bin).removeRecursively();
        QString error;
        ok = ok && fwgen::writeImages(bin, files, &error);
    }
    void ShowVersions(const QString& receiver, const QString& mouse)
    {
        page->SlotLabelText(0, receiver);
        page->SlotLabelText(1, mouse);
    }
    // The version report's request: the dialog opens in its ready view when an update can start;
    // the user brings it, when it opens, to the front.
    void OpenDialog()
    {
        emit PostMsg::Instance()->SigUpdateFrame(true);
        if (g_repairDialog && g_repairDialog->isVisible())
            kvtest::ShowActive(g_repairDialog);
    }
    template <typename T = QAbstractButton>
    T* Control(const char* name) const
    {
        return g_repairDialog->findChild<T*>(QLatin1String(name));
    }
    void Confirm() { QTest::mouseClick(Control("NewHong_2"), Qt::LeftButton); }
    QString Message() const { return Control<QLabel>("ToolText_2")->text(); }
    bool Closable() const { return Control("CloseButton")->isEnabled(); }
    // One tick of the stage timer that runs; false when no stage runs.
    bool Tick()
    {
        if (g_receiverCheckTimer->isActive())
            page->onDongleCheckTimer();
        else if (g_mouseCheckTimer->isActive())
            page->onMouseCheckTimer();
        else
            return false;
        return true;
    }
    // Ticks until the update has ended, giving the library's thread time while a
    // flash is under way; false when it does not end.
    bool RunToEnd(int maxTicks = 600)
    {
        for (int tick = 0; tick < maxTicks; ++tick) {
            if (!Tick()) {
                Settle();
                return true;
            }
            QTest::qWait(10);
        }
        return false;
    }
    // Ticks the running stage until its flash has been handed to the library.
    bool RunToFlash(int flashes)
    {
        for (int tick = 0; tick < 20 && CallsOf(QStringLiteral("UsbUpgrade_Start")).size() < flashes; ++tick)
            Tick();
        return CallsOf(QStringLiteral("UsbUpgrade_Start")).size() == flashes;
    }
    QString StoredRecord() const { return env.registry.value(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo")); }

    TestEnvironment env{TestEnvironment::Options{true, 0, -1}};
    std::unique_ptr<FormSetting> page;
    bool ok = false;
};

} // namespace

Q_DECLARE_METATYPE(UpgradeOutcome)

class TstSettingsOutcomes : public QObject {
    Q_OBJECT
private slots:
    void flashEndsInAClosableView_data();
    void flashEndsInAClosableView();
    void escapeAndCloseWaitForTheEndView();
    void closeButtonKeepsItsPictureWhileAFlashRuns();
    void stageWithoutFlashSaysWhy_data();
    void stageWithoutFlashSaysWhy();
    void secondUpdateEndsWithItsReason();
    void silentRepairEndsAsFailed();
    void damagedImagesAreRefused_data();
    void damagedImagesAreRefused();
};

void TstSettingsOutcomes::flashEndsInAClosableView_data()
{
    QTest::addColumn<UpgradeOutcome>("outcome");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("record");
    QTest::newRow("fails") << UpgradeOutcome{UpgradeResult::Fail, {0, 40, 100}, 5, 40} << false << "211,4,10,3";
    QTest::newRow("never ends") << UpgradeOutcome{UpgradeResult::NeverFinish, {0}, 5} << false << "211,4,10,3";
    QTest::newRow("slow success") << UpgradeOutcome{UpgradeResult::Succeed, {0, 50, 100}, 150} << true << "";
}

void TstSettingsOutcomes::flashEndsInAClosableView()
{
    QFETCH(UpgradeOutcome, outcome);
    QFETCH(bool, success);
    QFETCH(QString, record);
    UpdateRun run;
    QVERIFY(run.ok);
    SimBus::setUpgradeOutcome(outcome);
    run.OpenDialog();
    QVERIFY(g_repairDialog->isVisible());
    run.Confirm();
    QVERIFY(!run.Closable());
    QVERIFY(run.RunToEnd());

    QVERIFY(g_repairDialog->isVisible());
    QVERIFY(run.Closable());
    QCOMPARE(run.Message(), Update(success ? "DialogUpgradeSuccess" : "DialogUpgradeFail"));
    QCOMPARE(run.Control("NewHong_2")->text(), LanguageText(g_langMouseCommon, 0, QStringLiteral("OK")));
    QCOMPARE(run.StoredRecord(), record);
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), success ? 2 : 1);
    QVERIFY(g_scanEnabled);
    QVERIFY(!g_updateBusy);
    QTest::mouseClick(run.Control("CloseButton"), Qt::LeftButton);
    QVERIFY(!g_repairDialog->isVisible());
}

void TstSettingsOutcomes::escapeAndCloseWaitForTheEndView()
{
    UpdateRun run;
    QVERIFY(run.ok);
    SimBus::setUpgradeOutcome({UpgradeResult::Succeed, {0, 50, 100}, 100});
    run.OpenDialog();
    run.Confirm();
    QVERIFY(run.RunToFlash(1));
    QTest::keyClick(g_repairDialog, Qt::Key_Escape);
    QVERIFY(g_repairDialog->isVisible());
    QVERIFY(!g_repairDialog->close());
    QVERIFY(g_repairDialog->isVisible());

    QVERIFY(run.RunToEnd());
    QCOMPARE(run.Message(), Update("DialogUpgradeSuccess"));
    QVERIFY(g_repairDialog->isVisible());
    // The end view is there: now Escape (the cancel button's shortcut, which clicks it) closes it.
    QTest::keyClick(g_repairDialog, Qt::Key_Escape);
    QTRY_VERIFY(!g_repairDialog->isVisible());
}

// While a flash runs the close button is disabled and still draws its own picture: the button
// has the three pictures of its form (normal, hover, pressed) and no picture of its own for
// the disabled state.
void TstSettingsOutcomes::closeButtonKeepsItsPictureWhileAFlashRuns()
{
    UpdateRun run;
    QVERIFY(run.ok);
    SimBus::setUpgradeOutcome({UpgradeResult::NeverFinish, {0}, 5});
    run.OpenDialog();
    QVERIFY(QTest::qWaitForWindowExposed(g_repairDialog));
    QAbstractButton* close = run.Control("CloseButton");
    const auto drawn = [close] { return close->grab().toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage usable = drawn();
    run.Confirm();
    QVERIFY(!close->isEnabled());
    QCOMPARE(drawn(), usable);
    const QString folder = run.env.AppDir() + QStringLiteral("/Picture/WarningDialog/");
    const QImage picture = QImage(folder + QStringLiteral("Close.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!picture.isNull());
    QCOMPARE(usable.size(), picture.size());
    // Every opaque pixel of the close picture is drawn as it stands.
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 255)
                continue;
            ++opaque;
            QCOMPARE(QColor(usable.pixel(x, y)), QColor(picture.pixel(x, y)));
        }
    }
    QVERIFY(opaque > 0);
    QVERIFY(!close->styleSheet().contains(QLatin1String(":disabled")));
}

void TstSettingsOutcomes::stageWithoutFlashSaysWhy_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<bool>("imagesGone");
    QTest::addColumn<QString>("reason"); // a language key of the home table, or newTips
    QTest::newRow("second receiver in boot mode") << CableMouseBus(
        QStringLiteral("[R9]\nKind = receiver\nClass = 4\nPort = 2\nMode = boot\n"), QStringLiteral(", R9"))
                                                  << false << "SameDevice";
    QTest::newRow("no image") << CableMouseBus() << true << "newTips";
}

void TstSettingsOutcomes::stageWithoutFlashSaysWhy()
{
    QFETCH(QString, roster);
    QFETCH(bool, imagesGone);
    QFETCH(QString, reason);
    UpdateRun run(roster);
    QVERIFY(run.ok);
    run.OpenDialog();
    QCOMPARE(run.Message(), Home("ReadyUpdate"));
    if (imagesGone)
        QVERIFY(QDir(run.env.AppDir() + QStringLiteral("/bin")).removeRecursively());
    run.Confirm();
    QVERIFY(run.RunToEnd());

    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
    QVERIFY(g_repairDialog->isVisible());
    QVERIFY(run.Closable());
    QCOMPARE(run.Message(), reason == QLatin1String("newTips")
                                ? LanguageText(g_langKeyboardUpdate, g_languageIndex, reason)
                                : Home(qPrintable(reason)));
    QVERIFY(g_scanEnabled);
    QTest::mouseClick(run.Control("CloseButton"), Qt::LeftButton);
    QVERIFY(!g_repairDialog->isVisible());
}

// One update ends well; later in the same run a second receiver waits in boot mode, and
// the next update's receiver stage counts two receivers. That update ends with its own
// reason in a view the user can close: the first update's finished mouse stage chains
// nothing (it used to start the receiver stage again at every end, for good).
void TstSettingsOutcomes::secondUpdateEndsWithItsReason()
{
    UpdateRun run(
        CableMouseBus(QStringLiteral("[R9]\nKind = receiver\nClass = 4\nPort = 2\nMode = boot\nPlugged = 0\n"),
                      QStringLiteral(", R9")));
    QVERIFY(run.ok);
    SimBus::setUpgradeOutcome({UpgradeResult::Succeed, {0, 100}, 5});
    g_receiverUpdateAvailable = g_mouseUpdateAvailable = true;
    run.OpenDialog();
    run.Confirm();
    QVERIFY(run.RunToEnd());
    QCOMPARE(run.Message(), Update("DialogUpgradeSuccess"));
    QCOMPARE(g_mouseUpdateState.load(), 2);
    QTest::mouseClick(run.Control("CloseButton"), Qt::LeftButton);

    QVERIFY(SimBus::plug(QStringLiteral("R9")));
    // The device page's scan sees the bus change; both devices are offered an update
    // again, as a version report would do.
    emit PostMsg::Instance()->SigSetver(4);
    run.ShowVersions(QStringLiteral("v1.02"), QStringLiteral("v1.05"));
    g_receiverUpdateAvailable = g_mouseUpdateAvailable = true;
    run.OpenDialog();
    QCOMPARE(run.Message(), Home("ReadyUpdate"));
    run.Confirm();
    QVERIFY(run.RunToEnd(60));

    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 2);
    QVERIFY(g_repairDialog->isVisible());
    QVERIFY(run.Closable());
    QCOMPARE(run.Message(), Home("SameDevice"));
    QVERIFY(g_scanEnabled);
    QVERIFY(!g_updateBusy);
    QTest::mouseClick(run.Control("CloseButton"), Qt::LeftButton);
    QVERIFY(!g_repairDialog->isVisible());
}

// A repair flash that never reports its end: Escape does nothing meanwhile, and after
// the update stages' silence limit the repair ends as failed, the record rewritten and
// the close button back.
void TstSettingsOutcomes::silentRepairEndsAsFailed()
{
    UpdateRun run(CableMouseBus().replace(QStringLiteral("Port = 1\n"), QStringLiteral("Port = 1\nMode = boot\n")));
    QVERIFY(run.ok);
    QVERIFY(SimBus::state(QStringLiteral("R4")).mode == hidusb::DeviceMode::Boot);
    SimBus::setUpgradeOutcome({UpgradeResult::NeverFinish, {0}, 1});
    run.env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("211,4,10,3"));
    g_homeDevices = {IdentifiedDevice(QStringLiteral("M1"))};
    g_sessionActive = 0; // the home page: the dialog's confirm starts the repair
    UpDateRepair dialog(nullptr);
    KVTEST_SHOW_ACTIVE(&dialog);
    QVERIFY(QMetaObject::invokeMethod(&dialog, "SlotRepairCheckUpdate"));
    auto* confirm = dialog.findChild<QAbstractButton*>(QStringLiteral("NewHong_2"));
    auto* close = dialog.findChild<QAbstractButton*>(QStringLiteral("CloseButton"));
    QCOMPARE(confirm->text(), Update("DialogUpgradeStart"));
    run.env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("0,0,0,0"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(g_repairRunning);
    QVERIFY(!g_scanEnabled);
    QTRY_VERIFY(g_repairBusy); // the flash has reported progress
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());

    auto* watch = dialog.findChild<QTimer*>(QStringLiteral("repairWatch"));
    QVERIFY(watch && watch->isActive());
    watch->setInterval(1);
    QTRY_VERIFY(!g_repairRunning);
    Settle();
    QCOMPARE(run.StoredRecord(), QStringLiteral("211,4,10,3"));
    QVERIFY(g_scanEnabled);
    QVERIFY(!g_repairBusy);
    QVERIFY(!watch->isActive());
    QVERIFY(close->isEnabled());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ToolText_2"))->text(), Update("DialogUpgradeFail"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void TstSettingsOutcomes::damagedImagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("image");
    for (const auto& [name, bytes] : DamagedImages())
        QTest::newRow(name) << bytes;
}

// The only newer mouse image is damaged: the update check finds nothing newer (the
// upgrade button says so and no dialog opens), and a repair of a failed mouse flash
// finds no image to flash; nothing reaches the library.
void TstSettingsOutcomes::damagedImagesAreRefused()
{
    QFETCH(QByteArray, image);
    UpdateRun run;
    QVERIFY(run.ok);
    run.UseImages({{"KV390X_D4M.bin", {fwgen::kReceiverImage, "KV390X_D4M", 0x0103, 10, 3}}});
    QFile file(run.env.AppDir() + QStringLiteral("/bin/KV390X_MM.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(image), qint64(image.size()));
    file.close();
    run.ShowVersions(QStringLiteral("v1.03"), QStringLiteral("v1.05"));

    run.OpenDialog();
    QVERIFY(!g_repairDialog->isVisible());
    QCOMPARE(run.page->findChild<QAbstractButton*>(QStringLiteral("Receive_2"))->text(),
             LanguageText(g_langKeyboardUpdate, 0, QStringLiteral("newTips")));

    SimBus::setMode(QStringLiteral("M1"), hidusb::DeviceMode::Boot);
    run.env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("210,4,10,3"));
    g_homeDevices = {IdentifiedDevice(QStringLiteral("R4"))};
    UpDateRepair dialog(nullptr);
    QVERIFY(QMetaObject::invokeMethod(&dialog, "SlotRepairCheckUpdate"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ToolText_2"))->text(), Home("ErrorFile"));
    QVERIFY(!dialog.RepairPending());
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
}

QTEST_MAIN(TstSettingsOutcomes)
#include "tst_settings_outcomes.moc"
