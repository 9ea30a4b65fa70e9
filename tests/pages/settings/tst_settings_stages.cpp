// The firmware update stages of the settings page against the simulated upgrade:
// receiver then mouse, failure, silence, refusal, an end inside the start call and
// images that do not fit. The call log shows what was flashed.

#include "CallLog.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"
#include "pages/settings/UpdateStages.h"
#include "pages/settings/UpgradeFlights.h"

#include "FirmwareImage.h"
#include "SimBus.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace kvtest;
using hidusb::SimBus;

namespace {

// A receiver of class 4 and a mouse on its cable, paired with it. The section names R4 and M1 are
// the handles by which the tests later ask for a device's state or set its mode.
const QString CableMouseBus = QStringLiteral(
    "[Bus]\nDevices = R4, M1\nLatencyMs = 1\nAutoPairMs = 0\nPersist = 0\n\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\n\n"
    "[M1]\nKind = mouse\nPort = 3\nCable = 1\nPairedTo = R4\n");

// The page as the stages see it: versions shown, icons, button, notices and timers as text.
class RecordingHost : public UpdateStageHost {
public:
    // A type without an entry gives an empty string, not an error.
    QString ShownVersion(int imageType) const override { return versions.value(imageType); }
    void SetWarningIcon(int imageType, bool shown) override
    {
        // Only showing an icon is logged; taking one away leaves no event, so tests cannot check
        // for it here.
        if (shown)
            events << QStringLiteral("icon(%1)").arg(imageType);
    }
    void SetUpgradeStyle(bool available) override { events << QStringLiteral("style(%1)").arg(available); }
    void ShowNoNewerFirmware() override { events << QStringLiteral("newTips"); }
    void ShowCountNotice(int imageType, int count) override
    {
        events << QStringLiteral("notice(%1,%2)").arg(imageType).arg(count);
    }
    void ShowRunning() override { events << QStringLiteral("running"); }
    void ShowCheckMessage(const QString& key) override { events << QStringLiteral("message(%1)").arg(key); }
    void StartTimer(int imageType) override
    {
        // Holds the image type whose timer runs, 0 for none. Drive() plays the timer by reading
        // this, so a stage that starts the other type's timer is ticked with that type from the
        // next turn on.
        timer = imageType;
        events << QStringLiteral("timer(%1)").arg(imageType);
    }
    // Leaves no event; tests see a stop only in timer being 0.
    void StopTimers() override { timer = 0; }

    QHash<int, QString> versions;
    QStringList events;
    int timer = 0;
};

} // namespace

// Lets the type travel through QVariant for addColumn and QFETCH. The macro has to stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(QVector<fwgen::ImageFile>)

class SettingsStagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receiverThenMouse();
    void progressHalvesWithTwoImages_data();
    void progressHalvesWithTwoImages();
    void failedFlashIsRecorded();
    void silentFlashTimesOut();
    void retryWaitsForTheFlashItGaveUpOn();
    void refusedStartTouchesNothing();
    void endInsideTheStartIsKept();
    void imagesThatDoNotFitAreNeverFlashed_data();
    void imagesThatDoNotFitAreNeverFlashed();
    void chainedStageWithoutCableMouse();
    void wrongMouseFirst();
    void check_data();
    void check();

private:
    void UseImages(const QVector<fwgen::ImageFile>& files);
    void SelectCableMouse();
    // Runs the timers' ticks until no stage timer runs; false when it does not end.
    bool Drive(int maxTicks = 400);
    UpdateFailRecord Failure() const;

    TestEnvironment m_env{TestEnvironment::ForSession()};
    RecordingHost m_host;
    // Works on m_host by reference, so it is declared after it and destroyed before it; init()
    // assigns a new value to m_host in place for the same reason.
    std::unique_ptr<UpdateStages> m_stages;
    // Reports as "value:kind" in the order they arrive; m_labels holds "index:text" in the same
    // way.
    QStringList m_progress;
    QStringList m_labels;
    QList<QMetaObject::Connection> m_connections;
};

// Builds the state from the ground up for each row: globals, bus, outcome, configuration and
// images first, then the records, then the stages. The device selection comes last because it
// reads the fresh bus and fills globals that ResetGlobals() would have emptied.
void SettingsStagesTest::init()
{
    ResetGlobals();
    QVERIFY(m_env.ResetBus(CableMouseBus));
    // A flash reports 0, 40 and 100 and then succeeds, unless a test sets another outcome.
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Succeed, {0, 40, 100}, 5});
    m_env.UseConfig(TestEnvironment::ShippedConfigText());
    UseImages(fwgen::shippedImages());
    // A failure record left by an earlier test would send Check() down the path for a failed
    // device.
    RemoveUpdateFailInfo();
    QFile::remove(UpdateMarkerPath());
    m_host = RecordingHost();
    // Each is one version below the shipped image, 1.03 for the receiver and 1.06 for the mouse,
    // so both images count as newer.
    m_host.versions = {{ReceiverImageKind, QStringLiteral("v1.02")}, {MouseImageKind, QStringLiteral("v1.05")}};
    m_stages = std::make_unique<UpdateStages>(m_host);
    m_progress.clear();
    m_labels.clear();
    // With this as context the lambda runs in the test's thread. A report emitted from another
    // thread waits in the event queue, which is why tests use QTRY macros on these lists.
    m_connections << connect(PostMsg::Instance(), &PostMsg::SigProgress, this, [this](int value, int kind) {
        m_progress << QStringLiteral("%1:%2").arg(value).arg(kind);
    });
    m_connections << connect(PostMsg::Instance(), &PostMsg::SigLabelText, this, [this](int index, const QString& text) {
        m_labels << QStringLiteral("%1:%2").arg(index).arg(text);
    });
    SelectCableMouse();
}

void SettingsStagesTest::cleanup()
{
    // Comes first because a test may leave a flash that never ends by itself, as
    // silentFlashTimesOut() does; the stages are destroyed only after it.
    SimBus::abortUpgrade();
    // The test object outlives the single test, so connections left in place would add up and
    // enter each report more than once.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_stages.reset();
}

void SettingsStagesTest::UseImages(const QVector<fwgen::ImageFile>& files)
{
    const QString bin = m_env.AppDir() + QStringLiteral("/bin");
    // Clears the whole folder, so an image from init() cannot stand in for one the test left out
    // on purpose.
    QDir(bin).removeRecursively();
    QString error;
    QVERIFY2(fwgen::writeImages(bin, files, &error), qPrintable(error));
}

void SettingsStagesTest::SelectCableMouse()
{
    DeviceAllInfo mouse = IdentifiedDevice(QStringLiteral("M1"));
    DeviceAllInfo receiver = IdentifiedDevice(QStringLiteral("R4"));
    QVERIFY(mouse.Wired);
    QVERIFY(!receiver.Wired);
    // The address is set by hand, since a receiver without one is not accepted: the row "receiver
    // without address" in check_data() ends in NoRecieve.
    receiver.UsbAddress = QByteArray("\x01\x02\x03", 3);
    SetSelectedDevice(mouse);
    // The mouse has to be first in the list. wrongMouseFirst() swaps the two and the stage does
    // not start.
    g_scannedDevices = {mouse, receiver};
}

bool SettingsStagesTest::Drive(int maxTicks)
{
    // Stands in for the page's timers: one turn is one tick. With the default 400 ticks, a stage
    // waiting for a flash gets about four seconds before this gives up.
    for (int tick = 0; tick < maxTicks && m_host.timer != 0; ++tick) {
        const int type = m_host.timer;
        // In step 3 the stage waits for the flash. Without the pause the ticks would rush to the
        // silence limit before the library could report; qWait() also delivers the queued reports.
        if (m_stages->UpdateStep == 3)
            QTest::qWait(10); // the library's thread works meanwhile
        m_stages->Step(type, m_host.ShownVersion(type));
    }
    // Reports queued during the last tick are delivered before the caller looks at the lists.
    QCoreApplication::processEvents();
    return m_host.timer == 0;
}

UpdateFailRecord SettingsStagesTest::Failure() const
{
    // Without a record this gives a default one, so a comparison fails with readable values
    // instead of reading an empty optional.
    return ReadUpdateFailInfo().value_or(UpdateFailRecord{});
}

void SettingsStagesTest::receiverThenMouse()
{
    // The flags and the count are set by hand because this test enters at the receiver stage,
    // without Check().
    g_receiverUpdateAvailable = true;
    g_mouseUpdateAvailable = true;
    g_updateImageCount = 2;
    m_stages->StartReceiverStage();
    QCOMPARE(g_receiverClass.load(), 4);
    // From the start of a stage to the end of the last one the update is marked busy and scanning
    // is off; the checks at the end want both undone.
    QVERIFY(g_updateBusy);
    QVERIFY(!g_scanEnabled);
    QVERIFY(Drive());
    QTRY_COMPARE(m_labels.size(), 2);

    const QVector<hidusb::CallLogEntry> starts = CallsOf(QStringLiteral("UsbUpgrade_Start"));
    QCOMPARE(starts.size(), 2);
    // Type 211 is the receiver's image and 210 the mouse's, so the order of the two entries is the
    // order of flashing. The comma closing the prefix makes the whole name count, not just its
    // beginning.
    QVERIFY2(starts[0].args.startsWith(QLatin1String("type=211 cid=10 mid=3 version=0x103 name=KV390X_D4M,")),
             qPrintable(starts[0].args));
    QVERIFY2(starts[1].args.startsWith(QLatin1String("type=210 cid=10 mid=3 version=0x106 name=KV390X_MM,")),
             qPrintable(starts[1].args));
    // Read from the simulated devices themselves: the images must have arrived, not merely been
    // reported as done.
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(0x0103));
    QCOMPARE(SimBus::state(QStringLiteral("M1")).firmware, quint16(0x0106));
    QCOMPARE(g_receiverUpdateState.load(), int(StageDone));
    QCOMPARE(g_mouseUpdateState.load(), int(StageDone));
    QCOMPARE(m_labels, (QStringList{QStringLiteral("0:v1.03"), QStringLiteral("1:v1.06")}));
    // The success view comes once, after the mouse.
    QCOMPARE(m_progress.count(QStringLiteral("0:2")), 1);
    QCOMPARE(m_progress.last(), QStringLiteral("0:2"));
    QVERIFY(!ReadUpdateFailInfo());
    QCOMPARE(m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("MouseVer103")), QStringLiteral("v1.06"));
    QVERIFY(!g_updateBusy);
    QVERIFY(g_scanEnabled);
    QVERIFY(!m_stages->ReceiverStageActive && !m_stages->MouseStageActive);
    // The mouse stage was chained by the receiver's end and ran on its own timer; the test never
    // started it.
    QVERIFY(m_host.events.contains(QStringLiteral("timer(210)")));
}

void SettingsStagesTest::progressHalvesWithTwoImages_data()
{
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<QStringList>("progress");
    // With two images each flash fills half the bar. The receiver's 0, 40, 100 become 0, 20, 50,
    // and the mouse's become 50, 70, 100; the 50 appears twice, as one's end and the other's
    // start.
    QTest::newRow("two images") << 2 << QStringList{"0:0", "20:0", "50:0", "50:0", "70:0", "100:0", "0:2"};
    // With a count of 1 nothing is halved, and each of the two flashes runs the full range and
    // reports its own success.
    QTest::newRow("one image") << 1 << QStringList{"0:0", "40:0", "100:0", "0:2", "0:0", "40:0", "100:0", "0:2"};
}

void SettingsStagesTest::progressHalvesWithTwoImages()
{
    QFETCH(int, imageCount);
    QFETCH(QStringList, progress);
    g_receiverUpdateAvailable = true;
    g_mouseUpdateAvailable = true;
    g_updateImageCount = imageCount;
    m_stages->StartReceiverStage();
    QVERIFY(Drive());
    // Compares the whole list, so a report missing, doubled or out of order fails.
    QTRY_COMPARE(m_progress, progress);
}

void SettingsStagesTest::failedFlashIsRecorded()
{
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Fail, {0, 40, 100}, 5, 40});
    g_receiverUpdateAvailable = true;
    g_mouseUpdateAvailable = true;
    m_stages->StartReceiverStage();
    QVERIFY(Drive());
    QCOMPARE(g_receiverUpdateState.load(), int(StageFailed));
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1); // no mouse stage after a failure
    QTRY_VERIFY(m_progress.contains(QStringLiteral("0:1")));
    QVERIFY(!m_progress.contains(QStringLiteral("0:2")));
    const UpdateFailRecord failure = Failure();
    // The record holds image type, receiver class, customer and model. Written as text it has the
    // same order, as in "211,4,10,3" in check_data().
    QCOMPARE(failure.type, 211);
    QCOMPARE(failure.receiverClass, QStringLiteral("4"));
    QCOMPARE(failure.cid, 10);
    QCOMPARE(failure.mid, 3);
    QVERIFY(QFile::exists(UpdateMarkerPath()));
    // The mouse's flag is cleared along with the receiver's, though its flash was never tried.
    QVERIFY(!g_mouseUpdateAvailable && !g_receiverUpdateAvailable);
    // The broken flash leaves the receiver in boot mode, so the record is what still tells which
    // image it needs.
    QCOMPARE(SimBus::state(QStringLiteral("R4")).mode, hidusb::DeviceMode::Boot);
    QVERIFY(!g_updateBusy);
    QVERIFY(g_scanEnabled);
    QVERIFY(m_labels.isEmpty());
}

void SettingsStagesTest::silentFlashTimesOut()
{
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::NeverFinish, {0}, 1});
    g_mouseUpdateAvailable = true;
    m_stages->StartMouseStage();
    // Three ticks take a stage from its start to step 3, where the flash runs. Step() is called
    // directly because Drive() would go on ticking until the stage ended.
    for (int tick = 0; tick < 3; ++tick)
        m_stages->Step(MouseImageKind, m_host.ShownVersion(MouseImageKind));
    QCOMPARE(m_stages->UpdateStep, 3);
    // The flash's only report has to be in before the silent ticks are counted.
    QTRY_VERIFY(m_progress.contains(QStringLiteral("0:0")));
    // One tick short of the limit the stage still waits.
    for (int tick = 0; tick < UpdateStages::StageSilenceTicks - 1; ++tick)
        m_stages->Step(MouseImageKind, m_host.ShownVersion(MouseImageKind));
    QCOMPARE(g_mouseUpdateState.load(), int(StageRunning));
    QVERIFY(g_updateBusy);
    // A single further tick reaches the limit; the small allowance shows that the stage does not
    // wait much longer.
    QVERIFY(Drive(3));
    QCOMPARE(g_mouseUpdateState.load(), int(StageFailed));
    QCOMPARE(Failure().type, 210);
    QVERIFY(QFile::exists(UpdateMarkerPath()));
    QTRY_VERIFY(m_progress.contains(QStringLiteral("0:1")));
    QVERIFY(!g_updateBusy);
    QVERIFY(g_scanEnabled);
}

// A mouse flash goes silent and the stage gives it up. A retry while the library still
// runs it is refused, and that flash keeps its own image to its end, which the library
// reads (under AddressSanitizer a freed image shows there). Once it has ended, the
// device holds the image, the failure record goes, and a retry flashes and ends done.
void SettingsStagesTest::retryWaitsForTheFlashItGaveUpOn()
{
    // One outcome per start: the first succeeds without any progress report, the second is an
    // ordinary success for the retry.
    SimBus::queueUpgradeOutcomes({hidusb::UpgradeOutcome{hidusb::UpgradeResult::Succeed, {}, 3000},
                                  hidusb::UpgradeOutcome{hidusb::UpgradeResult::Succeed, {0, 100}, 5}});
    g_mouseUpdateAvailable = true;
    m_stages->StartMouseStage();
    // Three ticks to step 3 and then the full silence limit, without pauses, so the stage gives up
    // while the library is still at work.
    for (int tick = 0; tick < 3 + UpdateStages::StageSilenceTicks; ++tick)
        m_stages->Step(MouseImageKind, m_host.ShownVersion(MouseImageKind));
    QVERIFY(Drive(3));
    QCOMPARE(g_mouseUpdateState.load(), int(StageFailed));
    QCOMPARE(Failure().type, 210);
    QVERIFY(UpgradeFlightsBase::GivenUpFlashRunning());

    m_host.events.clear();
    // Goes through the user's entry, where the running flash has to be noticed. The message must
    // be the only event: no timer, no running view and no second call to the library.
    m_stages->Start();
    QVERIFY(Drive());
    QCOMPARE(m_host.events, QStringList{QStringLiteral("message(FlashRunning)")});
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1);

    // The first flash needs more time than an ordinary one, so the wait is longer than the macro's
    // default five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!UpgradeFlightsBase::GivenUpFlashRunning(), 10000);
    QCOMPARE(SimBus::state(QStringLiteral("M1")).firmware, quint16(0x0106));
    // The late success takes back the failure recorded when the stage gave up.
    QVERIFY(!ReadUpdateFailInfo());

    m_labels.clear();
    // The host still shows v1.05 although the device already holds 1.06, and Step() is handed the
    // shown version, so the image still counts as newer.
    m_stages->StartMouseStage();
    QVERIFY(Drive());
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 2);
    QCOMPARE(g_mouseUpdateState.load(), int(StageDone));
    QTRY_COMPARE(m_labels, QStringList{QStringLiteral("1:v1.06")});
}

void SettingsStagesTest::refusedStartTouchesNothing()
{
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Refuse});
    // An earlier failure of the mouse, put there to prove that a refused start neither rewrites
    // nor removes it.
    m_env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("210,4,10,3"));
    g_mouseUpdateAvailable = true;
    m_stages->StartMouseStage();
    QVERIFY(Drive());
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1);
    QCOMPARE(g_mouseUpdateState.load(), int(StageFailed));
    // The failure is the only report: a refused flash never shows progress.
    QTRY_COMPARE(m_progress, QStringList{QStringLiteral("0:1")});
    // The device was never touched: an earlier record stays as it was, no marker is made.
    QCOMPARE(m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo")), QStringLiteral("210,4,10,3"));
    QVERIFY(!QFile::exists(UpdateMarkerPath()));
    QCOMPARE(SimBus::state(QStringLiteral("M1")).firmware, quint16(0x0105));
    QVERIFY(!g_updateBusy);
}

void SettingsStagesTest::endInsideTheStartIsKept()
{
    hidusb::UpgradeOutcome outcome{hidusb::UpgradeResult::Succeed, {0, 100}, 1};
    // The flash ends while the start call has not yet returned. The stage must not overwrite that
    // result with a running state afterwards, or it would wait for an end that has already come.
    outcome.finishBeforeReturn = true;
    SimBus::setUpgradeOutcome(outcome);
    m_stages->StartMouseStage();
    QVERIFY(Drive());
    QCOMPARE(g_mouseUpdateState.load(), int(StageDone));
    QTRY_COMPARE(m_labels, QStringList{QStringLiteral("1:v1.06")});
}

void SettingsStagesTest::imagesThatDoNotFitAreNeverFlashed_data()
{
    QTest::addColumn<QVector<fwgen::ImageFile>>("files");
    // The image that would fit the receiver on the bus. The rows below change one thing each, so a
    // row that gets flashed points to the check that let it through.
    const fwgen::ImageInfo receiver{fwgen::kReceiverImage, "KV390X_D4M", 0x0103, 10, 3};
    fwgen::ImageInfo otherModel = receiver;
    otherModel.mid = 4;
    fwgen::ImageInfo otherCustomer = receiver;
    otherCustomer.cid = 11;
    fwgen::ImageInfo otherName = receiver;
    // The receiver's class is told by the image's name: D8M does not fit the class 4 receiver,
    // although customer and model agree.
    otherName.name = "KV390X_D8M";
    QTest::newRow("other model") << QVector<fwgen::ImageFile>{{"a.bin", otherModel}};
    QTest::newRow("other customer") << QVector<fwgen::ImageFile>{{"a.bin", otherCustomer}};
    QTest::newRow("other receiver class") << QVector<fwgen::ImageFile>{{"a.bin", otherName}};
    QTest::newRow("short file") << QVector<fwgen::ImageFile>{{"a.bin", receiver, 700}};
    QTest::newRow("cut after the header") << QVector<fwgen::ImageFile>{{"a.bin", receiver, 2000}};
    // 0x0102 equals the shown v1.02; an image must be newer, not just equal.
    QTest::newRow("same version") << QVector<fwgen::ImageFile>{
        {"a.bin", {fwgen::kReceiverImage, "KV390X_D4M", 0x0102, 10, 3}}};
}

void SettingsStagesTest::imagesThatDoNotFitAreNeverFlashed()
{
    QFETCH(QVector<fwgen::ImageFile>, files);
    UseImages(files);
    m_stages->StartReceiverStage();
    QVERIFY(Drive());
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
    // Finding no image is a state of its own and not a failure, and the receiver keeps its
    // firmware.
    QCOMPARE(g_receiverUpdateState.load(), int(StageNoImage));
    QVERIFY(m_stages->ReceiverNoImage);
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(0x0102));
    QVERIFY(!g_updateBusy);
    QVERIFY(g_scanEnabled);
}

void SettingsStagesTest::chainedStageWithoutCableMouse()
{
    // The mouse went off its cable: a chained mouse stage counts no cable mouse and says so.
    g_scannedDevices = {IdentifiedDevice(QStringLiteral("R4"))};
    SetSelectedDevice(g_scannedDevices.first());
    // Set by hand to act as if a receiver stage had just ended and handed over to the mouse.
    m_stages->StageChained = true;
    m_stages->StartMouseStage();
    QVERIFY(Drive());
    QCOMPARE(g_mouseUpdateState.load(), int(StageIdle));
    QVERIFY(m_host.events.contains(QStringLiteral("notice(210,0)")));
    // The stage clears the flag itself. The second start below relies on that to count as the
    // user's own.
    QVERIFY(!m_stages->StageChained);
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());

    // Started by the user, the same count shows the warning icon instead.
    m_host.events.clear();
    m_stages->StartMouseStage();
    QVERIFY(Drive());
    QVERIFY(m_host.events.contains(QStringLiteral("icon(210)")));
    QVERIFY(!m_host.events.contains(QStringLiteral("notice(210,0)")));
}

void SettingsStagesTest::wrongMouseFirst()
{
    // Only the list's order changes; the mouse stays the selected device.
    std::swap(g_scannedDevices[0], g_scannedDevices[1]);
    m_stages->StartMouseStage();
    // No timer is left running and the stage is turned down within the start call. The firmware
    // dialog shows kind 5 as a failure.
    QCOMPARE(m_host.timer, 0);
    QVERIFY(!g_updateBusy);
    QTRY_COMPARE(m_progress, QStringList{QStringLiteral("0:5")});
}

// Scan entries by letters: W cable mouse, R receiver (class 4), r receiver without
// address, m cable mouse of another model, c receiver of another customer.
static QList<DeviceAllInfo> Entries(const QString& letters)
{
    QList<DeviceAllInfo> entries;
    for (const QChar letter : letters) {
        DeviceAllInfo entry;
        // The letters differ in just these fields: c has customer 11, m has model 4, and the rest
        // have 10 and 3, which match the images used in check().
        entry.Cid = letter == QLatin1Char('c') ? 11 : 10;
        entry.Mid = letter == QLatin1Char('m') ? 4 : 3;
        entry.Wired = letter == QLatin1Char('W') || letter == QLatin1Char('m');
        entry.DeviceType = entry.Wired ? 2 : 1;
        if (letter != QLatin1Char('r'))
            entry.UsbAddress = QByteArray("\x01\x02\x03", 3);
        entries << entry;
    }
    return entries;
}

// In each row that is not ready the image count stays at 1. The pending value is 1 wherever the
// record names the mouse's image, type 210, even if the check then fails.
void SettingsStagesTest::check_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("failInfo");
    QTest::addColumn<QString>("receiverVersion");
    QTest::addColumn<bool>("mouseInBoot");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("imageCount");
    QTest::addColumn<int>("mouseBootPending");
    QTest::newRow("no device") << ""
                               << ""
                               << "v1.02" << false << false << "Error" << 1 << 0;
    QTest::newRow("receiver and mouse, both newer") << "WR"
                                                    << ""
                                                    << "v1.02" << false << true << "" << 2 << 0;
    // The receiver's v1.03 equals its image, so only the mouse counts and the number is 1 instead
    // of 2.
    QTest::newRow("only the mouse newer") << "WR"
                                          << ""
                                          << "v1.03" << false << true << "" << 1 << 0;
    QTest::newRow("two receivers") << "RR"
                                   << ""
                                   << "v1.02" << false << false << "NoUSB" << 1 << 0;
    QTest::newRow("models differ") << "mR"
                                   << ""
                                   << "v1.02" << false << false << "NoRecieve" << 1 << 0;
    QTest::newRow("receiver without address") << "Wr"
                                              << ""
                                              << "v1.02" << false << false << "NoRecieve" << 1 << 0;
    QTest::newRow("three, two receivers") << "WRR"
                                          << ""
                                          << "v1.02" << false << false << "MultiDongle" << 1 << 0;
    QTest::newRow("four, two of each") << "WWRR"
                                       << ""
                                       << "v1.02" << false << false << "MultiMouse" << 1 << 0;
    // The second receiver belongs to another customer, yet it still counts as one too many.
    QTest::newRow("three, one of each and another") << "WRc"
                                                    << ""
                                                    << "v1.02" << false << false << "MultiDongle" << 1 << 0;
    QTest::newRow("one cable mouse, nothing failed") << "W"
                                                     << ""
                                                     << "v1.02" << false << false << "NoRecieve" << 1 << 0;
    QTest::newRow("one receiver, nothing failed") << "R"
                                                  << ""
                                                  << "v1.02" << false << false << "NoUSB" << 1 << 0;
    // The record reads: mouse image, receiver class 4, customer 10, model 3. The mouse is in boot
    // mode and missing from the scan, so its receiver alone is enough to go on.
    QTest::newRow("failed mouse, its receiver, mouse in boot mode") << "R"
                                                                    << "210,4,10,3"
                                                                    << "v1.02" << true << true << "" << 2 << 1;
    QTest::newRow("failed mouse, receiver up to date") << "R"
                                                       << "210,4,10,3"
                                                       << "v1.03" << true << true << "" << 1 << 1;
    QTest::newRow("failed mouse, none in boot mode") << "R"
                                                     << "210,4,10,3"
                                                     << "v1.02" << false << false << "NoDevice" << 1 << 1;
    // A failed mouse is repaired with its receiver present; a cable mouse does not replace it.
    QTest::newRow("failed mouse, only a cable mouse") << "W"
                                                      << "210,4,10,3"
                                                      << "v1.02" << false << false << "NoRecieve" << 1 << 1;
    QTest::newRow("failed receiver, no cable mouse") << "R"
                                                     << "211,4,10,3"
                                                     << "v1.02" << false << false << "NoUSB" << 1 << 0;
    QTest::newRow("failed receiver, other model") << "W"
                                                  << "211,4,10,4"
                                                  << "v1.02" << false << false << "NoUSB" << 1 << 0;
    // The record fits the mouse, but only M1 is ever put in boot mode by this test, so no receiver
    // is found there.
    QTest::newRow("failed receiver, no receiver in boot mode") << "W"
                                                               << "211,4,10,3"
                                                               << "v1.02" << false << false << "NoDevice" << 1 << 0;
    QTest::newRow("unknown image type") << "R"
                                        << "212,4,10,3"
                                        << "v1.02" << false << false << "Error" << 1 << 0;
    // A mouse is waiting in boot mode, but the record names customer 11 while g_updateCid and the
    // scan entry say 10.
    QTest::newRow("other customer") << "R"
                                    << "210,4,11,3"
                                    << "v1.02" << true << false << "Error" << 1 << 1;
    // The folder holds only a class 4 receiver image, so nothing is there for class 8.
    QTest::newRow("no image of the failed class") << "W"
                                                  << "211,8,10,3"
                                                  << "v1.02" << false << false << "Error" << 1 << 0;
}

void SettingsStagesTest::check()
{
    QFETCH(QString, entries);
    QFETCH(QString, failInfo);
    QFETCH(QString, receiverVersion);
    QFETCH(bool, mouseInBoot);
    QFETCH(bool, ready);
    QFETCH(QString, message);
    QFETCH(int, imageCount);
    QFETCH(int, mouseBootPending);
    // Written out here so that the counts and versions in the rows do not depend on the shipped
    // set.
    UseImages({{"KV390X_MM.bin", {fwgen::kMouseImage, "KV390X_MM", 0x0106, 10, 3}},
               {"KV390X_D4M.bin", {fwgen::kReceiverImage, "KV390X_D4M", 0x0103, 10, 3}}});
    if (mouseInBoot)
        SimBus::setMode(QStringLiteral("M1"), hidusb::DeviceMode::Boot);
    if (!failInfo.isEmpty())
        m_env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), failInfo);
    g_scannedDevices = Entries(entries);
    // value(0) gives a default device for the row with an empty scan, where first() would not be
    // allowed.
    SetSelectedDevice(g_scannedDevices.value(0));
    g_updateCid = 10;
    m_host.versions[ReceiverImageKind] = receiverVersion;
    QCOMPARE(m_stages->Check(), ready);
    // Success is silent: a ready check leaves no event at all, and a failed one leaves exactly its
    // message.
    QCOMPARE(m_host.events, ready ? QStringList() : QStringList{QStringLiteral("message(%1)").arg(message)});
    QCOMPARE(g_updateImageCount.load(), imageCount);
    QCOMPARE(m_stages->MouseBootPending, mouseBootPending);
    QCOMPARE(m_stages->DriveGroup, QStringLiteral("Drive1"));
    // Check() only decides; it must never start a flash, not even when it answers ready.
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
}

QTEST_MAIN(SettingsStagesTest)
#include "tst_settings_stages.moc"
