// The repair after a failed update against the simulated bus: the check's device and
// image rules, the receiver-then-mouse flash with its progress, and how the record is
// removed or rewritten; the receiver id transfer.

#include "CallLog.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/FirmwareImages.h"
#include "device/GlobalState.h"
#include "device/HomeDeviceScan.h"
#include "device/PostMsg.h"
#include "device/UpdateRecords.h"
#include "pages/settings/DongleIdTransfer.h"
#include "pages/settings/RepairFlow.h"

#include "FirmwareImage.h"
#include "SimBus.h"

#include <HIDUsb.h>

#include <QDir>
#include <QtTest>

using namespace kvtest;
using hidusb::SimBus;

namespace {

// A class-4 receiver and its mouse on a cable, the way a user brings a receiver back.
const QString CableMouseBus = QStringLiteral(
    "[Bus]\nDevices = R4, M1\nLatencyMs = 1\nAutoPairMs = 0\nPersist = 0\n\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\nFirmware = 0102\n\n"
    "[M1]\nKind = mouse\nPort = 3\nCable = 1\nPairedTo = R4\nFirmware = 0105\n");

// Both versions lie one above what the bus gives the devices, 0102 for the receiver and 0105 for
// the mouse, so a finished flash shows up as a changed firmware number.
constexpr quint32 ReceiverImageVersion = 0x0103;
constexpr quint32 MouseImageVersion = 0x0106;

// Stands in for the dialog and keeps what the repair asks it to show, in call order. Tests compare
// the whole list, so an extra or missing notice fails as surely as a wrong one.
class RecordingHost : public RepairHost {
public:
    void ShowNotice(const QString& key) override { events << QStringLiteral("notice(%1)").arg(key); }
    void ShowRunning() override { events << QStringLiteral("running"); }
    QStringList events;
};

// Home page entries by letters: W cable mouse, m cable mouse of another model, R
// receiver, x receiver of another model.
QList<DeviceAllInfo> Entries(const QString& letters)
{
    // Cid 10 with Mid 3 is the model named by records such as "211,4,10,3" and by the images
    // written in init. Mid 4 therefore makes an entry of another model.
    QList<DeviceAllInfo> entries;
    for (const QChar letter : letters) {
        DeviceAllInfo entry;
        entry.Cid = 10;
        entry.Mid = letter == QLatin1Char('m') || letter == QLatin1Char('x') ? 4 : 3;
        entry.Wired = letter == QLatin1Char('W') || letter == QLatin1Char('m');
        entry.DeviceType = entry.Wired ? 2 : 1;
        entries << entry;
    }
    return entries;
}

// The home scan's found devices: one receiver per digit, of that class.
QList<DeviceAllInfo> FoundReceivers(const QString& classes)
{
    // The class digit leads the product id, so "4" gives "4390" and "44" gives two receivers with
    // that id. No other field is filled in, and an empty string gives an empty list.
    QList<DeviceAllInfo> found;
    for (const QChar digit : classes) {
        DeviceAllInfo entry;
        entry.Pid = QString(digit) + QStringLiteral("390");
        found << entry;
    }
    return found;
}

} // namespace

// The repair keeps its state in globals, the registry, the image folder and the simulated bus.
// These outlive a test, so init puts them back to a known start, and a test then sets its record,
// home lists and boot modes before it calls CheckRepairNeeded and StartRepair.
class SettingsRepairTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls these two around each test function and, for data-driven tests, around each
    // row, so no row sees the record or firmware left by the one before.
    void init();
    void cleanup();
    void check_data();
    void check();
    void unknownClassKeepsTheLastReceiverImage();
    void receiverThenMouse();
    void receiverAloneWhenNoCableMouseIsListed();
    void failedStageRewritesTheRecord_data();
    void failedStageRewritesTheRecord();
    void startThatFindsNoImageReportsFailure();
    void refusedStartLeavesTheRecord();
    void severalReceiversForTheImageAreNamed_data();
    void severalReceiversForTheImageAreNamed();
    void automaticRepairTakesTheChosenImage();
    void dongleIdReachesTheCableMouse();
    void dongleIdRules_data();
    void dongleIdRules();

private:
    void UseImages(const QVector<fwgen::ImageFile>& files);
    void Record(const QString& text);
    // Runs the repair the check prepared until it has ended.
    void RunRepair(RepairCheck& check);
    QString StoredRecord() const;

    TestEnvironment m_env{TestEnvironment::ForSession()};
    RecordingHost m_host;
    // Result signals in the order they arrive. The bar's percentages go to m_progress instead, so
    // tests can compare the outcome without listing each step.
    QStringList m_signals;
    QList<int> m_progress;
    QList<QMetaObject::Connection> m_connections;
};

void SettingsRepairTest::init()
{
    ResetGlobals();
    QVERIFY(m_env.ResetBus(CableMouseBus));
    // The default for tests that set no other outcome: a flash reports 0, 40 and 100 percent and
    // succeeds.
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Succeed, {0, 40, 100}, 5});
    m_env.UseConfig(TestEnvironment::ShippedConfigText());
    ReadHomeProductIds();
    // One mouse and one receiver image for Cid 10, Mid 3. There is no image for a class 8
    // receiver, which the ErrorFile row of the check relies on.
    UseImages({{"KV390X_MM.bin", {fwgen::kMouseImage, "KV390X_MM", MouseImageVersion, 10, 3}},
               {"KV390X_D4M.bin", {fwgen::kReceiverImage, "KV390X_D4M", ReceiverImageVersion, 10, 3}}});
    // Has to happen here because check() writes nothing for an empty record; a record left by an
    // earlier row would otherwise be read by the "no record" row.
    RemoveUpdateFailInfo();
    g_homeFoundDevices.clear();
    g_repairRunning = false;
    g_repairStage = 0;
    g_repairLastStage = 0;
    // Starts at 1 so that the value 2 expected after a successful check can only come from that
    // check. It is also the count in force when an automatic repair runs without one.
    g_repairImageCount = 1;
    m_host = RecordingHost();
    m_signals.clear();
    m_progress.clear();
    PostMsg* hub = PostMsg::Instance();
    // With this object as context, signals sent from the flash callback's thread are queued to the
    // test's thread. The lists are then touched by one thread, but the entries appear only once
    // events are processed.
    m_connections << connect(hub, &PostMsg::SigAutoRepair, this,
                             [this](int index) { m_signals << QStringLiteral("repair(%1)").arg(index); });
    m_connections << connect(hub, &PostMsg::SigUpDateButton, this,
                             [this](bool hide) { m_signals << QStringLiteral("button(%1)").arg(hide); });
    m_connections << connect(hub, &PostMsg::SigProgress, this, [this](int value, int kind) {
        m_signals << QStringLiteral("progress(%1,%2)").arg(value).arg(kind);
    });
    m_connections << connect(hub, &PostMsg::SigAutoRepairProgress, this, [this](int value) { m_progress << value; });
    // Comes last so that library calls made while setting up are not counted by the tests.
    SimBus::clearLog();
}

void SettingsRepairTest::cleanup()
{
    // Stops a flash that a failed test may have left running before the connections and device
    // lists it could still use are taken away.
    SimBus::abortUpgrade();
    // The same object serves all tests and init connects anew each time. Without this, the second
    // test would record each signal twice.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    g_homeDevices.clear();
    g_homeFoundDevices.clear();
}

// Replaces the whole image folder, so that a lookup finds the given files and none from an earlier
// test. A failed QVERIFY2 in a helper returns from the helper alone; the caller runs on, although
// the test is marked as failed.
void SettingsRepairTest::UseImages(const QVector<fwgen::ImageFile>& files)
{
    const QString bin = m_env.AppDir() + QStringLiteral("/bin");
    QDir(bin).removeRecursively();
    QString error;
    QVERIFY2(fwgen::writeImages(bin, files, &error), qPrintable(error));
}

// Writes the record directly to the registry, as text of the form stage, receiver class, Cid, Mid.
// In "211,4,10,3" the 211 stands for the receiver's stage; 210 stands for the mouse's.
void SettingsRepairTest::Record(const QString& text)
{
    m_env.registry.setValue(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"), text);
}

// Gives an empty string once the record is removed. QCOMPARE treats a null and an empty QString as
// equal, so tests can compare with QString().
QString SettingsRepairTest::StoredRecord() const
{
    return m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("UpdateFailInfo"));
}

// StartRepair returns while the flash is still going on, so this waits for the running flag to
// drop, for at most ten seconds. If nothing was started the flag is already down and the wait ends
// at once.
void SettingsRepairTest::RunRepair(RepairCheck& check)
{
    StartRepair(check, m_host);
    QTRY_VERIFY_WITH_TIMEOUT(!g_repairRunning, 10000);
    // The flag may drop on the callback's thread before its queued signals have been delivered.
    // This last pass brings them in, so that callers can compare m_signals right away.
    QCoreApplication::processEvents();
}

void SettingsRepairTest::check_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("inBoot");
    QTest::addColumn<QString>("result"); // "ready", a notice key, or "" for nothing shown

    // A receiver in boot mode is not reason enough for a repair; without a record the check stays
    // silent.
    QTest::newRow("no record") << ""
                               << "W"
                               << ""
                               << "R4"
                               << "";
    // A record with a field missing counts as no record: no notice is shown and the text is left
    // as it is.
    QTest::newRow("three fields") << "211,4,10"
                                  << "W"
                                  << ""
                                  << "R4"
                                  << "";
    // With nothing listed at home, the first field of the record alone picks the notice, as this
    // row and the next two show.
    QTest::newRow("mouse record, nothing listed") << "210,4,10,3"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "NoRecieve";
    QTest::newRow("receiver record, nothing listed") << "211,4,10,3"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "NoUSB";
    QTest::newRow("unknown type, nothing listed") << "212,4,10,3"
                                                  << ""
                                                  << ""
                                                  << ""
                                                  << "NotDevice";
    // More than one cable mouse stops the check for either kind of record, because the repair
    // could not tell which one to flash.
    QTest::newRow("two cable mice, mouse record") << "210,4,10,3"
                                                  << "WW"
                                                  << ""
                                                  << ""
                                                  << "MultiMouse";
    QTest::newRow("two cable mice, receiver record") << "211,4,10,3"
                                                     << "WW"
                                                     << ""
                                                     << ""
                                                     << "MultiMouse";
    QTest::newRow("two receivers") << "211,4,10,3"
                                   << "RR"
                                   << ""
                                   << ""
                                   << "MultiDongle";
    // One mouse is listed, not two, but its Mid is 4 while the record says 3. A mouse of the wrong
    // model gets the same notice as too many mice, and the next row shows the same for receivers.
    QTest::newRow("mouse record, cable mouse of another model") << "210,4,10,3"
                                                                << "Rm"
                                                                << ""
                                                                << "M1"
                                                                << "MultiMouse";
    QTest::newRow("receiver record, receiver of another model") << "211,4,10,3"
                                                                << "Wx"
                                                                << ""
                                                                << "R4"
                                                                << "MultiDongle";
    // A receiver record needs the cable mouse in the home list. Here just a receiver is listed, so
    // the check asks for the mouse even though R4 waits in boot mode. The next row is the mirror
    // case for a mouse record.
    QTest::newRow("receiver record, receiver listed first") << "211,4,10,3"
                                                            << "R"
                                                            << ""
                                                            << "R4"
                                                            << "NoUSB";
    QTest::newRow("mouse record, cable mouse listed first") << "210,4,10,3"
                                                            << "W"
                                                            << ""
                                                            << "M1"
                                                            << "NoRecieve";
    // The found receiver has product id 2390 and the record asks for class 4, so it does not
    // count, and no receiver in boot mode makes up for it.
    QTest::newRow("receiver of another class, none in boot mode") << "211,4,10,3"
                                                                  << "W"
                                                                  << "2"
                                                                  << ""
                                                                  << "NotDevice";
    // Receivers in normal mode and in boot mode are counted together. One of each makes two that
    // could take the image, hence SameDevice; the two rows after this have one candidate and pass.
    QTest::newRow("receiver of the class and one in boot mode") << "211,4,10,3"
                                                                << "W"
                                                                << "4"
                                                                << "R4"
                                                                << "SameDevice";
    QTest::newRow("receiver of the class alone") << "211,4,10,3"
                                                 << "W"
                                                 << "4"
                                                 << ""
                                                 << "ready";
    QTest::newRow("only the receiver in boot mode") << "211,4,10,3"
                                                    << "W"
                                                    << ""
                                                    << "R4"
                                                    << "ready";
    QTest::newRow("mouse in boot mode behind its receiver") << "210,4,10,3"
                                                            << "R"
                                                            << ""
                                                            << "M1"
                                                            << "ready";
    // The devices are in order here, but the record names class 8 and init wrote an image for
    // class 4 only, so the check fails on the file.
    QTest::newRow("no image of the recorded class") << "211,8,10,3"
                                                    << "W"
                                                    << ""
                                                    << "R4"
                                                    << "ErrorFile";
}

void SettingsRepairTest::check()
{
    QFETCH(QString, record);
    QFETCH(QString, home);
    QFETCH(QString, found);
    QFETCH(QString, inBoot);
    QFETCH(QString, result);
    if (!record.isEmpty())
        Record(record);
    g_homeDevices = Entries(home);
    g_homeFoundDevices = FoundReceivers(found);
    if (!inBoot.isEmpty())
        SimBus::setMode(inBoot, hidusb::DeviceMode::Boot);

    RepairCheck check;
    const bool ready = CheckRepairNeeded(check, m_host);
    QCOMPARE(ready, result == QLatin1String("ready"));
    // A check that passes shows nothing, just like one without a usable record. The return value
    // is what tells these two apart.
    const QStringList expected = result.isEmpty() || ready ? QStringList()
                                                           : QStringList{QStringLiteral("notice(%1)").arg(result)};
    QCOMPARE(m_host.events, expected);
    // The check only looks: whatever it finds, the record stays and no flash is started. Removing
    // or rewriting the record is left to the repair itself.
    QCOMPARE(StoredRecord(), record);
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
    if (ready) {
        QVERIFY(check.Pending);
        QCOMPARE(check.DriveGroup, QStringLiteral("Drive1"));
        QCOMPARE(g_repairCid.load(), 10);
        QCOMPARE(g_repairMid.load(), 3);
        QCOMPARE(g_repairReceiverClass.load(), 4);
        // Two images are planned for a mouse record as well, since that repair also flashes the
        // receiver first.
        QCOMPARE(g_repairImageCount.load(), 2);
        // The stage the failed update had reached: 0 for a 211 record, 1 for a 210 record.
        QCOMPARE(g_repairLastStage.load(), record.startsWith(QLatin1String("211")) ? 0 : 1);
    }
}

// The receiver image name lives in the RepairCheck, not in a global. Reusing one object across
// checks therefore gives another result than a new object does for the same record.
void SettingsRepairTest::unknownClassKeepsTheLastReceiverImage()
{
    g_homeDevices = Entries(QStringLiteral("W"));
    SimBus::setMode(QStringLiteral("R4"), hidusb::DeviceMode::Boot);
    RepairCheck check;
    Record(QStringLiteral("211,4,10,3"));
    QVERIFY(CheckRepairNeeded(check, m_host));
    // A class the receivers do not have: class 0, and the image name of the last check stays.
    Record(QStringLiteral("211,3,10,3"));
    QVERIFY(CheckRepairNeeded(check, m_host));
    // The first check left 4 here, so 0 shows that the second check did write the class and did
    // not just keep the old one.
    QCOMPARE(g_repairReceiverClass.load(), 0);
    QCOMPARE(check.ReceiverImageName, QStringLiteral("KV390X_D4M"));
    // A fresh dialog has no name to keep: no receiver image, nothing to flash.
    RepairCheck fresh;
    QVERIFY(!CheckRepairNeeded(fresh, m_host));
    // One notice in the whole list means that the two earlier checks passed without showing any.
    QCOMPARE(m_host.events, QStringList{"notice(ErrorFile)"});
}

void SettingsRepairTest::receiverThenMouse()
{
    Record(QStringLiteral("211,4,10,3"));
    g_homeDevices = {IdentifiedDevice(QStringLiteral("M1"))};
    SimBus::setMode(QStringLiteral("R4"), hidusb::DeviceMode::Boot);
    RepairCheck check;
    QVERIFY(CheckRepairNeeded(check, m_host));
    RunRepair(check);

    QCOMPARE(m_host.events, QStringList{"running"});
    const auto starts = CallsOf(QStringLiteral("UsbUpgrade_Start"));
    QCOMPARE(starts.size(), 2);
    QVERIFY(starts.at(0).guiThread);
    QVERIFY(!starts.at(1).guiThread); // chained from the callback
    QCOMPARE(SimBus::state(QStringLiteral("R4")).mode, hidusb::DeviceMode::Normal);
    // The cast is needed because QCOMPARE wants both sides of the same type, and the image
    // constants are quint32.
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(ReceiverImageVersion));
    QCOMPARE(SimBus::state(QStringLiteral("M1")).firmware, quint16(MouseImageVersion));
    QCOMPARE(StoredRecord(), QString());
    // Two images: the receiver fills the first half of the bar, the mouse the second.
    QCOMPARE(m_progress, QList<int>({0, 20, 50, 50, 70, 100}));
    // The end of a good repair: result 0, the update button hidden, and progress kind 2. A failed
    // one sends 1, shows the button and uses kind 6.
    QCOMPARE(m_signals, QStringList({"repair(0)", "button(1)", "progress(0,2)"}));
    // Device scanning and the busy flag must be back to their idle state when a repair ends, after
    // a failure as well as here.
    QVERIFY(g_scanEnabled);
    QVERIFY(!g_repairBusy);
}

void SettingsRepairTest::receiverAloneWhenNoCableMouseIsListed()
{
    Record(QStringLiteral("211,4,10,3"));
    g_homeDevices = {IdentifiedDevice(QStringLiteral("M1"))};
    SimBus::setMode(QStringLiteral("R4"), hidusb::DeviceMode::Boot);
    RepairCheck check;
    QVERIFY(CheckRepairNeeded(check, m_host));
    g_homeDevices.clear(); // the mouse left the cable before the start
    RunRepair(check);
    // The check planned two images, but the mouse is looked up again once the receiver is done.
    // With none listed the repair ends there as a success, and the record goes although M1 keeps
    // 0105.
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1);
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(ReceiverImageVersion));
    QCOMPARE(SimBus::state(QStringLiteral("M1")).firmware, quint16(0x0105));
    QCOMPARE(StoredRecord(), QString());
    QCOMPARE(m_signals, QStringList({"repair(0)", "button(1)", "progress(0,2)"}));
}

void SettingsRepairTest::failedStageRewritesTheRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("inBoot");
    QTest::addColumn<bool>("receiverSucceeds");
    QTest::addColumn<QString>("after");
    // The receiver is still unrepaired, so the record must keep naming its stage.
    QTest::newRow("receiver record, receiver fails") << "211,4,10,3"
                                                     << "R4" << false << "211,4,10,3";
    // The receiver is done by the time the mouse fails, so the record moves on from 211 to 210 and
    // the class, Cid and Mid stay the same.
    QTest::newRow("receiver record, mouse fails") << "211,4,10,3"
                                                  << "R4" << true << "210,4,10,3";
    // The receiver is flashed first here too and succeeds. The failure belongs to the mouse, which
    // the record already names.
    QTest::newRow("mouse record, mouse fails") << "210,4,10,3"
                                               << "M1" << true << "210,4,10,3";
}

void SettingsRepairTest::failedStageRewritesTheRecord()
{
    QFETCH(QString, record);
    QFETCH(QString, inBoot);
    QFETCH(bool, receiverSucceeds);
    QFETCH(QString, after);
    const hidusb::UpgradeOutcome fail{hidusb::UpgradeResult::Fail, {0, 40}, 5};
    const hidusb::UpgradeOutcome succeed{hidusb::UpgradeResult::Succeed, {0, 100}, 5};
    // Queued outcomes are used up in order, one per start. With {succeed, fail} the receiver
    // passes and the mouse fails; with {fail} the first flash fails and the mouse is never
    // reached.
    SimBus::queueUpgradeOutcomes(receiverSucceeds ? QVector<hidusb::UpgradeOutcome>{succeed, fail}
                                                  : QVector<hidusb::UpgradeOutcome>{fail});
    Record(record);
    SimBus::setMode(inBoot, hidusb::DeviceMode::Boot);
    const bool mouseRecord = record.startsWith(QLatin1String("210"));
    // Lists the partner of the device in boot mode: the receiver for a mouse record, the cable
    // mouse for a receiver record. The check turns down the other way round.
    g_homeDevices = {IdentifiedDevice(mouseRecord ? QStringLiteral("R4") : QStringLiteral("M1"))};
    RepairCheck check;
    QVERIFY(CheckRepairNeeded(check, m_host));
    RunRepair(check);
    QCOMPARE(StoredRecord(), after);
    // The signals are the same whichever stage failed. Only the stored record tells how far the
    // repair came.
    QCOMPARE(m_signals, QStringList({"repair(1)", "button(0)", "progress(0,6)"}));
    QVERIFY(g_scanEnabled);
    QVERIFY(!g_repairBusy);
}

void SettingsRepairTest::startThatFindsNoImageReportsFailure()
{
    Record(QStringLiteral("211,4,10,3"));
    g_homeDevices = {IdentifiedDevice(QStringLiteral("M1"))};
    SimBus::setMode(QStringLiteral("R4"), hidusb::DeviceMode::Boot);
    RepairCheck check;
    QVERIFY(CheckRepairNeeded(check, m_host));
    // The check has already found the image, so taking the folder away now makes the start itself
    // fail.
    QVERIFY(QDir(m_env.AppDir() + QStringLiteral("/bin")).removeRecursively());
    StartRepair(check, m_host);
    // StartRepair has ended the repair by the time it returns, so there is nothing to wait for;
    // this only delivers signals that may still be queued.
    QCoreApplication::processEvents();
    // Nothing was flashed, so nothing is called repaired.
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
    QCOMPARE(m_signals, QStringList({"repair(1)", "button(0)", "progress(0,6)"}));
    QCOMPARE(StoredRecord(), QStringLiteral("211,4,10,3"));
    QVERIFY(!g_repairRunning);
    QVERIFY(g_scanEnabled);
    QVERIFY(!check.Pending);
}

void SettingsRepairTest::refusedStartLeavesTheRecord()
{
    // A refused start differs from a failed flash: the library turns the call down at once, so no
    // callback comes to end the repair and StartRepair has to clean up itself.
    SimBus::setUpgradeOutcome({hidusb::UpgradeResult::Refuse, {0}, 5});
    Record(QStringLiteral("211,4,10,3"));
    g_homeDevices = {IdentifiedDevice(QStringLiteral("M1"))};
    SimBus::setMode(QStringLiteral("R4"), hidusb::DeviceMode::Boot);
    RepairCheck check;
    QVERIFY(CheckRepairNeeded(check, m_host));
    StartRepair(check, m_host);
    QCoreApplication::processEvents();
    // The call was made and refused. That sets this case apart from a missing image, where no call
    // is made, though both send the same signals.
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1);
    QCOMPARE(m_signals, QStringList({"repair(1)", "button(0)", "progress(0,6)"}));
    QCOMPARE(StoredRecord(), QStringLiteral("211,4,10,3"));
    QVERIFY(!g_repairRunning);
    QVERIFY(g_scanEnabled);
    // The receiver still waits in boot mode and the record still stands, so the repair can be
    // tried again.
    QCOMPARE(SimBus::state(QStringLiteral("R4")).mode, hidusb::DeviceMode::Boot);
}

void SettingsRepairTest::severalReceiversForTheImageAreNamed_data()
{
    QTest::addColumn<QString>("secondMode"); // of the second class-4 receiver, R9
    QTest::addColumn<QString>("found");      // the home scan's receivers, by class
    // Receivers in boot mode are not in the home scan's list, so that column stays empty; in
    // normal mode both are listed, hence "44".
    QTest::newRow("both in boot mode") << "boot"
                                       << "";
    QTest::newRow("both in normal mode") << "normal"
                                         << "44";
}

// The mouse's repair flashes the receiver image first, and two receivers could take it:
// the library refuses to choose, and the repair says why instead of calling it a failed
// update. Nothing was flashed and the record stands; with one receiver left the repair
// ends well.
void SettingsRepairTest::severalReceiversForTheImageAreNamed()
{
    QFETCH(QString, secondMode);
    QFETCH(QString, found);
    QString bus = CableMouseBus;
    bus.replace(QStringLiteral("Devices = R4, M1"), QStringLiteral("Devices = R4, M1, R9"));
    QVERIFY(m_env.ResetBus(bus + QStringLiteral("\n[R9]\nKind = receiver\nClass = 4\nPort = 2\nMode = ") + secondMode
                           + QLatin1Char('\n')));
    // The bus text was put together by replacing and appending, so its status is checked before
    // the test relies on it.
    QCOMPARE(SimBus::rosterStatus(), QString());
    Record(QStringLiteral("210,4,10,3"));
    // R9 gets its mode from the bus text. R4 is moved to match, so that both receivers are equally
    // fit for the image.
    if (secondMode == QLatin1String("boot"))
        SimBus::setMode(QStringLiteral("R4"), hidusb::DeviceMode::Boot);
    SimBus::setMode(QStringLiteral("M1"), hidusb::DeviceMode::Boot);
    g_homeDevices = Entries(QStringLiteral("R"));
    g_homeFoundDevices = FoundReceivers(found);
    RepairCheck check;
    // For a mouse record the check lets two receivers pass. The clash comes to light only when the
    // start is refused.
    QVERIFY(CheckRepairNeeded(check, m_host));
    StartRepair(check, m_host);
    QCoreApplication::processEvents();
    QCOMPARE(m_host.events, QStringList({"running", "notice(SameDevice)"}));
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1);
    // No failure signals, unlike other refused starts: the notice takes their place.
    QVERIFY(m_signals.isEmpty());
    QCOMPARE(StoredRecord(), QStringLiteral("210,4,10,3"));
    QVERIFY(!g_repairRunning);
    QVERIFY(g_scanEnabled);
    QVERIFY(!check.Pending);

    QVERIFY(SimBus::unplug(QStringLiteral("R9")));
    // Keeps the scan list in step with the bus: "44" becomes "4", and an empty list stays empty.
    g_homeFoundDevices = FoundReceivers(found.left(1));
    m_host.events.clear();
    // The refused start cleared Pending, so the same object has to be checked again before it can
    // start a second repair.
    QVERIFY(CheckRepairNeeded(check, m_host));
    RunRepair(check);
    QCOMPARE(m_host.events, QStringList{"running"});
    QCOMPARE(m_signals, QStringList({"repair(0)", "button(1)", "progress(0,2)"}));
    QCOMPARE(StoredRecord(), QString());
    QCOMPARE(SimBus::state(QStringLiteral("M1")).mode, hidusb::DeviceMode::Normal);
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(ReceiverImageVersion));
}

void SettingsRepairTest::automaticRepairTakesTheChosenImage()
{
    // The Space key on a receiver tile chose a newer receiver image; no check ran.
    QVERIFY(SelectRepairImage(ReceiverImageKind, QStringLiteral("v1.02"), QStringLiteral("KV390X_D4M"), 10, 3));
    RepairCheck check;
    // Lets StartRepair go ahead without a check, on the image chosen above.
    check.Automatic = true;
    RunRepair(check);
    QCOMPARE(CallsOf(QStringLiteral("UsbUpgrade_Start")).size(), 1);
    QCOMPARE(SimBus::state(QStringLiteral("R4")).firmware, quint16(ReceiverImageVersion));
    QCOMPARE(g_repairReceiverClass.load(), 4);
    QCOMPARE(m_signals, QStringList({"repair(0)", "button(1)", "progress(0,2)"}));
    // A single image fills the whole bar. Were the count 2, the receiver's flash would stop at 50.
    QCOMPARE(m_progress.last(), 100);

    // Without a chosen image an automatic repair starts nothing.
    SimBus::clearLog();
    RepairCheck empty;
    empty.Automatic = true;
    // The receiver already has v1.03, the version of the image, so nothing newer is there to
    // choose and the call returns false.
    QVERIFY(!SelectRepairImage(ReceiverImageKind, QStringLiteral("v1.03"), QStringLiteral("KV390X_D4M"), 10, 3));
    StartRepair(empty, m_host);
    QVERIFY(CallsOf(QStringLiteral("UsbUpgrade_Start")).isEmpty());
    QVERIFY(!g_repairRunning);
}

void SettingsRepairTest::dongleIdReachesTheCableMouse()
{
    // A mouse of its own: it has never been paired with the receiver.
    QVERIFY(
        m_env.ResetBus(QStringLiteral("[Bus]\nDevices = R8, M1\nLatencyMs = 1\nAutoPairMs = 0\nPersist = 0\n\n"
                                      "[R8]\nKind = receiver\nClass = 8\nPort = 1\nAddress = 5A3C01\n\n"
                                      "[M1]\nKind = mouse\nPort = 3\nCable = 1\n")));
    g_homeFoundDevices = {IdentifiedDevice(QStringLiteral("M1")), IdentifiedDevice(QStringLiteral("R8"))};
    // Set by hand because no check ran, and it is the check that normally fills in the receiver
    // class.
    g_repairReceiverClass = 8;
    QVERIFY(WriteDongleIdToMouse(RepairDongleIdTransfer()));
    // The kept id has the bytes in the reverse order of the bus text: address 5A3C01 is read as 01
    // 3C 5A. The mouse ends up with 5A3C01 again, as compared further down.
    QCOMPARE(g_repairDongleId, QByteArray::fromHex("013C5A"));
    const auto sent = CallsOf(QStringLiteral("UsbFinderC_SetDongleIDToMouse"));
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.at(0).args.contains(QLatin1String("M1")), qPrintable(sent.at(0).args));
    QCOMPARE(SimBus::state(QStringLiteral("M1")).address, QByteArray::fromHex("5A3C01"));

    // Off the cable the mouse now links to that receiver.
    SimBus::setCable(QStringLiteral("M1"), false);
    // The mouse needs a moment to link after the cable is pulled, so the receiver is asked again
    // and again until it reports the mouse online.
    QTRY_VERIFY(UsbFinderC_GetDeviceOnLine(SimBus::path(QStringLiteral("R8")).constData()) != 0);
}

void SettingsRepairTest::dongleIdRules_data()
{
    QTest::addColumn<QString>("devices"); // R answering receiver, D absent receiver, W cable mouse
    QTest::addColumn<int>("receiverClass");
    // What the transfer returns: whether the last receiver in the list gave its address. It says
    // nothing about whether an id was sent.
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("classCode");
    QTest::newRow("no receiver") << "W" << 4 << false << 0 << "";
    QTest::newRow("class 1") << "RW" << 1 << true << 1 << "00";
    QTest::newRow("class 2") << "RW" << 2 << true << 1 << "01";
    QTest::newRow("class 4") << "RW" << 4 << true << 1 << "01";
    // The mouse stands before the receiver here, so the transfer must not depend on the order of
    // the two in the list.
    QTest::newRow("class 8") << "WR" << 8 << true << 1 << "04";
    // The receiver answers, so the result is true, but class 3 has no code to send and the mouse
    // gets nothing.
    QTest::newRow("unknown class sends nothing") << "RW" << 3 << true << 0 << "";
    // The first receiver's id is sent, then the second one stays silent. The last answer decides,
    // so the result is false despite the one call.
    QTest::newRow("last receiver silent") << "RDW" << 4 << false << 1 << "01";
    QTest::newRow("two receivers, two records") << "RRW" << 4 << true << 2 << "01";
}

void SettingsRepairTest::dongleIdRules()
{
    QFETCH(QString, devices);
    QFETCH(int, receiverClass);
    QFETCH(bool, answered);
    QFETCH(int, sent);
    QFETCH(QString, classCode);
    QList<DeviceAllInfo> list;
    for (const QChar letter : devices) {
        DeviceAllInfo entry = letter == QLatin1Char('W') ? IdentifiedDevice(QStringLiteral("M1"))
                                                         : IdentifiedDevice(QStringLiteral("R4"));
        // A copy of the R4 entry with the path of a device that is not on this bus, so reading its
        // address fails.
        if (letter == QLatin1Char('D'))
            entry.Path = QStringLiteral("sim:usb1-9:R9");
        list << entry;
    }
    QByteArray kept;
    // Starts as true so that the rows expecting false prove that the transfer wrote it.
    bool read = true;
    const DongleIdTransfer transfer{list, receiverClass, kept, read};
    QCOMPARE(WriteDongleIdToMouse(transfer), answered);
    QCOMPARE(read, answered);
    const auto records = CallsOf(QStringLiteral("UsbFinderC_SetDongleIDToMouse"));
    QCOMPARE(records.size(), sent);
    // The class code is the last part of the logged arguments. Rows that send nothing have no
    // calls to look at, so their empty code is never compared.
    for (const auto& record : records)
        QVERIFY2(record.args.endsWith(classCode, Qt::CaseInsensitive), qPrintable(record.args));

    // Once more from the kept address, only when the last receiver answered.
    SimBus::clearLog();
    RewriteDongleIdToMouse(transfer);
    // The repeat uses the one kept address, so "RRW" sends once here after two calls before. "RDW"
    // sends nothing because its last receiver was silent, and class 3 sends nothing because it has
    // no code.
    const int again = answered && !classCode.isEmpty() && devices.contains(QLatin1Char('W')) ? 1 : 0;
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_SetDongleIDToMouse")).size(), again);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below; without it the test would not link.
QTEST_MAIN(SettingsRepairTest)
#include "tst_settings_repair.moc"
