// Firmware upgrade: every scripted outcome, refusals, boot-device counting,
// a start chained from inside the callback and FinishBeforeReturn.
#include "BusTestKit.h"

#include <QtEndian>

#include <cstring>
#include <mutex>

using namespace hidusb;

namespace {

// A firmware image: the 728-byte header the library reads, then a short payload.
QByteArray image(int type, quint32 version, const QByteArray& name, int cid = 10, int mid = 3)
{
    // 792 zero bytes in all; fields that are not set below read as 0, and the zeros after the name
    // end it.
    QByteArray img(728 + 64, '\0');
    // Stored as 32 bits, low byte first, so 0x0106 becomes 06 01 00 00. The full width lets the
    // refusal test build the version 0x10000.
    qToLittleEndian<quint32>(version, img.data() + 16);
    img[20] = char(type);
    img[21] = char(cid);
    img[22] = char(mid);
    // Replaces as many bytes as it inserts, so the image keeps its size; the nine letters of
    // KV390X_MM take bytes 87 to 95.
    img.replace(87, name.size(), name);
    return img;
}

// The pointer is good only while the array lives unchanged. A temporary passed to it lasts to the
// end of the full expression, which is enough for a call that does not keep the pointer.
const unsigned char* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// Type 210 with this name fits the mice M1 and M2, type 211 with the other name fits the receiver
// R4. The versions differ from those installed, so a completed flash can be told from the firmware
// number.
const QByteArray kMouseImage = image(210, 0x0106, "KV390X_MM");
const QByteArray kReceiverImage = image(211, 0x0103, "KV390X_D4M");

// Keeps copies of the values, so no pointer to the library's message outlives the callback; gui is
// worked out on the delivering thread.
struct Message {
    int event, value;
    bool gui;
};

// Guards g_messages, which the upgrade thread fills while the test polls it.
std::mutex g_mutex;
QVector<Message> g_messages;
std::function<void(const UsbUpgradeMessage&)> g_hook;

// Stores the message first and then calls the hook outside the lock. A hook may therefore sleep,
// start another upgrade or call messages() without blocking the test or locking the mutex twice.
void upgradeCallback(const UsbUpgradeMessage* m)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_messages.push_back({m->Event, m->Value, kit::onGui()});
    }
    if (g_hook)
        g_hook(*m);
}

QVector<Message> messages()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return QVector<Message>(g_messages.begin(), g_messages.end()); // a deep copy, made under the lock
}

// Writes the messages as event:value pairs in order of arrival, such as "1:0 1:50 2:3" for two
// progress steps and a failed end.
QString trace()
{
    QStringList parts;
    for (const Message& m : messages())
        parts << QStringLiteral("%1:%2").arg(m.event).arg(m.value);
    return parts.join(QLatin1Char(' '));
}

// Event 2 closes a job whatever its value is, so a failed job counts as ended too.
bool ended()
{
    for (const Message& m : messages()) {
        if (m.event == 2)
            return true;
    }
    return false;
}

// One script serves all results: a failing flash reports 0 and 50 and then ends with 3, a stalling
// one stops at the same place without an end, and a successful one goes on to 100. The steps of 5
// ms keep the tests short.
UpgradeOutcome fast(UpgradeResult result)
{
    UpgradeOutcome o;
    o.result = result;
    o.progress = {0, 50, 100};
    o.stepDelayMs = 5;
    o.failAtPercent = 50;
    o.failValue = 3;
    return o;
}

} // namespace

// Tests share the message list and the hook through globals, and init() empties both, so a trace
// starts blank in each test and row.
class TestUpgrade : public QObject {
    Q_OBJECT
    kit::BusFixture bus;

private slots:
    void init()
    {
        QVERIFY(bus.start());
        std::lock_guard<std::mutex> lock(g_mutex);
        g_messages.clear();
        g_hook = nullptr;
    }
    void cleanup()
    {
        // The hooks capture locals of the test by reference, and those are gone by now, so the
        // hook is dropped before the bus is stopped.
        g_hook = nullptr;
        bus.stop();
    }

    void outcomes_data();
    void outcomes();
    void rosterSetsTheNextFlashOnly_data();
    void rosterSetsTheNextFlashOnly();
    void refusals_data();
    void refusals();
    void countsBootDevices();
    void startChainedFromCallback();
    void queuedJobWithoutTargetStillEnds();
    void stalledFlashWaitsInBootMode();
    void finishBeforeReturn();
};

// A flash that fails or is aborted leaves M2 in boot mode with its old firmware 0x0107. Success
// brings it to 0x0106, a lower number, so a downgrade is accepted.
void TestUpgrade::outcomes_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<int>("firmwareAfter");
    QTest::newRow("succeed") << int(UpgradeResult::Succeed) << "1:0 1:50 1:100 2:1" << int(DeviceMode::Normal)
                             << 0x0106;
    QTest::newRow("fail") << int(UpgradeResult::Fail) << "1:0 1:50 2:3" << int(DeviceMode::Boot) << 0x0107;
    QTest::newRow("never finish, then abort")
        << int(UpgradeResult::NeverFinish) << "1:0 1:50" << int(DeviceMode::Boot) << 0x0107;
}

// The cable mouse M2 is flashed: it leaves the bus while flashing, the messages
// arrive on the upgrade thread, and its new state survives a restart.
void TestUpgrade::outcomes()
{
    QFETCH(int, result);
    QFETCH(QString, expected);
    QFETCH(int, modeAfter);
    QFETCH(int, firmwareAfter);
    SimBus::setUpgradeOutcome(fast(UpgradeResult(result)));
    // Starts as Flashing, a mode no row expects, so a hook that did not run for the end message
    // would be noticed.
    DeviceMode modeAtEnd = DeviceMode::Flashing;
    // Reads the mode from inside the end message, since a look after waitIdle could not tell
    // whether the new state was set before or after that message.
    g_hook = [&](const UsbUpgradeMessage& m) {
        if (m.Event == 2)
            modeAtEnd = SimBus::state("M2").mode; // in place before the end message
    };
    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    QCOMPARE(SimBus::state("M2").present, false);
    if (UpgradeResult(result) == UpgradeResult::NeverFinish) {
        QTRY_COMPARE(messages().size(), 2); // it stalls where a failing flash fails
        // Several times the 5 ms step, so a further message would have arrived by now if the flash
        // were still moving.
        QTest::qWait(30);
        QCOMPARE(SimBus::state("M2").mode, DeviceMode::Flashing);
        SimBus::abortUpgrade();
    }
    QVERIFY(SimBus::waitIdle(5000));
    QCOMPARE(trace(), expected);
    for (const Message& m : messages())
        QVERIFY(!m.gui);
    if (ended())
        QCOMPARE(int(modeAtEnd), modeAfter);
    QCOMPARE(int(SimBus::state("M2").mode), modeAfter);
    QCOMPARE(int(SimBus::state("M2").firmware), firmwareAfter);

    // Starts the simulator again from the same roster and directory, so mode and firmware have to
    // come from what was saved there.
    QVERIFY(SimBus::reset(kit::roster(), bus.dir()));
    QCOMPARE(int(SimBus::state("M2").mode), modeAfter);
    QCOMPARE(int(SimBus::state("M2").firmware), firmwareAfter);
    int count = -1;
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(kMouseImage), &count), 1);
    // The search itself succeeds either way; the device is counted in boot mode alone.
    QCOMPARE(count, modeAfter == int(DeviceMode::Boot) ? 1 : 0);
}

// The scripted column is what the second flash falls back to. The last row sets a roster success
// against a scripted failure, which shows that the roster wins once and the script applies again
// afterwards.
void TestUpgrade::rosterSetsTheNextFlashOnly_data()
{
    QTest::addColumn<QString>("nextFlash");
    QTest::addColumn<int>("scripted");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QString fails = QStringLiteral("1:0 1:50 2:3");
    const QString succeeds = QStringLiteral("1:0 1:50 1:100 2:1");
    QTest::newRow("fail") << "fail" << int(UpgradeResult::Succeed) << fails << succeeds;
    QTest::newRow("never-finish") << "Never-Finish" << int(UpgradeResult::Succeed) << "1:0 1:50" << succeeds;
    QTest::newRow("succeed over a scripted failure") << "succeed" << int(UpgradeResult::Fail) << succeeds << fails;
}

// The roster key NextFlash of the cable mouse M2 decides how its next flash ends, once:
// the flash after it ends as scripted (here after a restart of the program's side, as a
// repair would flash it).
void TestUpgrade::rosterSetsTheNextFlashOnly()
{
    QFETCH(QString, nextFlash);
    QFETCH(int, scripted);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The key is appended as the last line of the roster, so it reaches M2 only while M2's entries
    // stand at the end of it.
    QVERIFY(SimBus::reset(kit::roster() + QStringLiteral("NextFlash = ") + nextFlash + QLatin1Char('\n'), bus.dir()));
    QCOMPARE(SimBus::rosterStatus(), QString());
    SimBus::setUpgradeOutcome(fast(UpgradeResult(scripted)));
    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    // A trace with neither a success nor a failure end is the stalled case: wait until its
    // progress messages are in, then abort, as no end message will come.
    if (!first.endsWith(QLatin1String("2:1")) && !first.contains(QLatin1String("2:3"))) {
        QTRY_COMPARE(messages().size(), first.split(QLatin1Char(' ')).size());
        SimBus::abortUpgrade();
    }
    QVERIFY(SimBus::waitIdle(5000));
    QCOMPARE(trace(), first);
    {
        // Emptied between the flashes so that the second trace stands alone. The first job is over
        // by then, but the lock is the rule for each access to the list.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_messages.clear();
    }
    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    QVERIFY(SimBus::waitIdle(5000));
    QCOMPARE(trace(), second);
}

// Each row breaks one condition of an otherwise good start. 0x10000 is the first version past the
// 16-bit limit, and the model row changes the last number from 3 to 4.
void TestUpgrade::refusals_data()
{
    QTest::addColumn<QByteArray>("img");
    QTest::addColumn<bool>("scriptedRefuse");
    QTest::addColumn<bool>("secondCableMouse");
    QTest::newRow("scripted Refuse") << kMouseImage << true << false;
    QTest::newRow("unknown image type") << image(99, 0x0106, "KV390X_MM") << false << false;
    QTest::newRow("version above 0xFFFF") << image(210, 0x10000, "KV390X_MM") << false << false;
    QTest::newRow("no fitting device: name") << image(210, 0x0106, "OTHER") << false << false;
    QTest::newRow("no fitting device: model") << image(210, 0x0106, "KV390X_MM", 10, 4) << false << false;
    // With M1 on a cable as well, two mice in normal mode fit the image and none is chosen.
    // countsBootDevices shows the case where boot mode settles the choice.
    QTest::newRow("two candidates") << kMouseImage << false << true;
}

void TestUpgrade::refusals()
{
    QFETCH(QByteArray, img);
    QFETCH(bool, scriptedRefuse);
    QFETCH(bool, secondCableMouse);
    if (scriptedRefuse)
        SimBus::queueUpgradeOutcomes({fast(UpgradeResult::Refuse)});
    if (secondCableMouse)
        SimBus::setCable("M1", true);
    // Set after the queued outcome and without replacing it: the queue is used first, so the
    // scripted refusal still applies.
    SimBus::setUpgradeOutcome(fast(UpgradeResult::Succeed));
    QCOMPARE(UsbUpgrade_Start(bytesOf(img), upgradeCallback, 10000), 0);
    QVERIFY(SimBus::waitIdle(3000));
    // A refused start must not call back at all; the extra wait gives a late message time to show
    // up.
    QTest::qWait(30);
    QCOMPARE(trace(), QString());
    QCOMPARE(SimBus::state("M2").mode, DeviceMode::Normal);
}

void TestUpgrade::countsBootDevices()
{
    // The odd start value shows that the call writes a 0 and does not merely leave the count
    // alone.
    int count = 7;
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(kMouseImage), &count), 1);
    QCOMPARE(count, 0);
    SimBus::setMode("M2", DeviceMode::Boot);
    SimBus::setMode("M1", DeviceMode::Boot); // not on a cable: does not count
    SimBus::setMode("R4", DeviceMode::Boot);
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(kMouseImage), &count), 1);
    QCOMPARE(count, 1);
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(kReceiverImage), &count), 1);
    QCOMPARE(count, 1);
    // A known type whose name fits no device is a valid question with the answer 0, so the call
    // returns 1. The unknown type 7 below returns 0, and the count is cleared all the same.
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(image(211, 0x0103, "KV390X_D8M")), &count), 1);
    QCOMPARE(count, 0);
    count = 5;
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(image(7, 0x0103, "KV390X_D4M")), &count), 0);
    QCOMPARE(count, 0);

    // A boot-mode device is preferred over the fitting one in normal mode.
    SimBus::setMode("M2", DeviceMode::Normal);
    // M1 is still in boot mode from above and now sits on a cable, so both mice fit. It gets the
    // new firmware, and M2 keeps 0x0107.
    SimBus::setCable("M1", true);
    SimBus::setUpgradeOutcome(fast(UpgradeResult::Succeed));
    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    QVERIFY(SimBus::waitIdle(3000));
    QCOMPARE(int(SimBus::state("M1").firmware), 0x0106);
    QCOMPARE(int(SimBus::state("M2").firmware), 0x0107);
}

// The repair: the receiver is flashed, and its end message's callback starts
// the mouse stage and releases the receiver image. The second start is queued,
// returns 1 and runs after the first job and its callback have finished.
void TestUpgrade::startChainedFromCallback()
{
    SimBus::setUpgradeOutcome(fast(UpgradeResult::Succeed));
    SimBus::setMode("R4", DeviceMode::Boot);
    // On the heap so that the callback can free it, which a constant image would not allow.
    auto* receiverImage = new unsigned char[kReceiverImage.size()];
    std::memcpy(receiverImage, kReceiverImage.constData(), kReceiverImage.size());
    std::atomic<int> chained{-1};
    std::atomic<bool> callbackDone{false}, overlap{false};
    g_hook = [&](const UsbUpgradeMessage& m) {
        // The second job ends with event 2 as well; chained no longer being -1 keeps its end
        // message from starting a third job.
        if (m.Event == 2 && chained == -1) {
            chained = UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000);
            // Freed while the job's own end callback is still running, so the library may not read
            // the image once it has sent the end message.
            delete[] receiverImage; // the caller frees its image
            // Keeps the first callback busy for a while, so that a second job started too early
            // would deliver a message in this time and set overlap.
            QThread::msleep(20);
            callbackDone = true;
        } else if (chained != -1 && !callbackDone) {
            overlap = true;
        }
    };
    QCOMPARE(UsbUpgrade_Start(receiverImage, upgradeCallback, 10000), 1);
    QVERIFY(SimBus::waitIdle(5000));
    QCOMPARE(chained.load(), 1);
    QVERIFY(!overlap);
    QCOMPARE(trace(), QStringLiteral("1:0 1:50 1:100 2:1 1:0 1:50 1:100 2:1"));
    QCOMPARE(int(SimBus::state("R4").firmware), 0x0103);
    QCOMPARE(SimBus::state("R4").mode, DeviceMode::Normal);
    QCOMPARE(int(SimBus::state("M2").firmware), 0x0106);
    // The last start in the log is the one made in the callback; its note confirms that it waited
    // its turn.
    QVERIFY(kit::logOf(QStringLiteral("UsbUpgrade_Start")).last().note.contains(QLatin1String("queued")));
}

// A start that is queued returns 1 before a target is looked for, so a missing target can no
// longer be told by the return value. The job then ends with 2:0 and no progress.
void TestUpgrade::queuedJobWithoutTargetStillEnds()
{
    SimBus::setUpgradeOutcome(fast(UpgradeResult::Succeed));
    // Model number 9 fits no device; started directly, such an image is refused with 0, as in
    // refusals(). The array stays alive until the queued job is over.
    const QByteArray foreign = image(210, 0x0106, "KV390X_MM", 10, 9);
    std::atomic<int> chained{-1};
    g_hook = [&](const UsbUpgradeMessage& m) {
        // The 0 % message comes once, from the first job, so the second start happens while that
        // job is still running and is made a single time.
        if (m.Event == 1 && m.Value == 0)
            chained = UsbUpgrade_Start(bytesOf(foreign), upgradeCallback, 10000);
    };
    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    QVERIFY(SimBus::waitIdle(5000));
    QCOMPARE(chained.load(), 1);
    QCOMPARE(trace(), QStringLiteral("1:0 1:50 1:100 2:1 2:0"));
}

// A flash that never finishes stalls where a failing one fails: its device drops into boot
// mode after stallMs, as one whose flash was cut off, and is counted there; no end message comes. The next start is
// not held up by the stalled job: that job ends, as failed, and the device is flashed.
void TestUpgrade::stalledFlashWaitsInBootMode()
{
    UpgradeOutcome stall = fast(UpgradeResult::NeverFinish);
    // Time spent stalled before the device drops into boot mode; it is short so that the polling
    // below sees the change quickly.
    stall.stallMs = 20;
    // The queued outcome goes to the first flash alone; the repair started later takes the general
    // outcome set next.
    SimBus::queueUpgradeOutcomes({stall});
    SimBus::setUpgradeOutcome(fast(UpgradeResult::Succeed));
    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    QTRY_COMPARE(SimBus::state("M2").mode, DeviceMode::Boot);
    int count = 0;
    QCOMPARE(UsbUpgradeC_FindBootDevices(bytesOf(kMouseImage), &count), 1);
    QCOMPARE(count, 1);
    // A stalled job does not keep the simulator busy, so this returns although no end message was
    // sent.
    QVERIFY(SimBus::waitIdle(3000));
    QTest::qWait(30);
    QCOMPARE(trace(), QStringLiteral("1:0 1:50"));

    QCOMPARE(UsbUpgrade_Start(bytesOf(kMouseImage), upgradeCallback, 10000), 1);
    QVERIFY(!kit::logOf(QStringLiteral("UsbUpgrade_Start")).last().note.contains(QLatin1String("queued")));
    // Already true at the 2:0 that closes the stalled job, so the wait after it is needed before
    // the trace of the new flash is complete.
    QTRY_VERIFY(ended());
    QVERIFY(SimBus::waitIdle(3000));
    // The old job's end comes before the new job's first progress, so a program that follows the
    // messages sees two jobs one after the other.
    QCOMPARE(trace(), QStringLiteral("1:0 1:50 2:0 1:0 1:50 1:100 2:1"));
    QCOMPARE(SimBus::state("M2").mode, DeviceMode::Normal);
    QCOMPARE(int(SimBus::state("M2").firmware), 0x0106);
}

void TestUpgrade::finishBeforeReturn()
{
    UpgradeOutcome o = fast(UpgradeResult::Succeed);
    o.finishBeforeReturn = true;
    SimBus::queueUpgradeOutcomes({o});
    QCOMPARE(UsbUpgrade_Start(bytesOf(kReceiverImage), upgradeCallback, 10000), 1);
    // Checked without any wait: with this option all messages, the end included, have been
    // delivered by the time UsbUpgrade_Start returns, so a caller has to be ready for its callback
    // before it has the result.
    QVERIFY(ended());
    QCOMPARE(trace(), QStringLiteral("1:0 1:50 1:100 2:1"));
    QVERIFY(SimBus::waitIdle(3000));
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_hidusb_upgrade.moc"
