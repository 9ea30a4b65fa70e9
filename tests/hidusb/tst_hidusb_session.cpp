// The device session: requests and their reports, the report thread, session
// replacement and exit, device-side events and the parameter image write.
#include "BusTestKit.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <cstring>

using namespace hidusb;

namespace {

// The values double as indices into kRequests and into names[] in requestReports_data, so a new
// request has to take the same position in all three, and AllFlash and PairStatus have to stay
// first and last for the loop there.
enum Request { AllFlash, LiftOff, Debounce, Fps20K, Rate, Dpi, DpiLed, LedBar, Battery, Version, Config, PairStatus };

// One row ties a request to the report it must produce. The length is used for type 8 alone, but
// requestReports compares the address for each type, so the 0 in the other rows is a real
// expectation too.
struct Expect {
    int (*issue)();
    int type;
    int address; // type 8
    int length;  // type 8
};

// The three wrappers give a read with arguments the plain int (*)() shape that Expect stores; the
// offset and the length here have to agree with the row in kRequests.
int readLiftOff()
{
    return UsbServer_ReadFalshData(0x0A, 2, 0);
}
int readDebounce()
{
    return UsbServer_ReadFalshData(0xA9, 2, 0);
}
int readFps20K()
{
    return UsbServer_ReadFalshData(0xE1, 2, 0);
}

// Rows stand in the order of Request. The type 8 rows name a window of the flash image:
// {readDebounce, 8, 0xA9, 2} expects the two bytes at 0xA9 and 0xAA.
const Expect kRequests[] = {
    {UsbServer_ReadAllFlashData, 8, 0x00, 6988},
    {readLiftOff, 8, 0x0A, 2},
    {readDebounce, 8, 0xA9, 2},
    {readFps20K, 8, 0xE1, 2},
    {UsbServer_ReadReportRate, 8, 0x00, 1},
    {UsbServer_ReadCurrentDPI, 8, 0x04, 1},
    {UsbServer_ReadDPILed, 8, 0x4C, 8},
    {UsbServer_ReadLedBar, 8, 0xA0, 9},
    {UsbServer_ReadBatteryLevel, 4, 0, 0},
    {UsbServer_ReadVersion, 18, 0, 0},
    {UsbServer_ReadConfig, 14, 0, 0},
    {UsbServer_ReadDonglePairStatus, 6, 0, 0},
};

// Type 8 answers are cut out of the simulated flash and the version and profile come from the
// device state, so these rows follow the simulator. The battery bytes are literals and have to be
// changed along with the batteries that M1 and M2 start with.
QByteArray expectedPayload(const Expect& e, const QString& mouse)
{
    const DeviceState s = SimBus::state(mouse);
    switch (e.type) {
    case 8: return SimBus::mouseFlash(mouse).mid(e.address, e.length);
    case 4: return QByteArray::fromHex(mouse == QLatin1String("M1") ? "500000000000" : "640100000000");
    // Two bytes are copied as they lie in memory, low byte first on a little-endian host: firmware
    // 0x0107 gives 07 01, the same bytes replacementDropsQueuedReports expects.
    case 18: return kit::bytes(&s.firmware, 2);
    case 14: return QByteArray(1, char(s.profile));
    default: return QByteArray(1, '\0');
    }
}

// Goes through the library's own parser, so a test can compare fields of a saved flash image with
// the record the simulator hands out.
FlashDataMap recordOf(const QByteArray& flash)
{
    FlashDataMap rec;
    ProtocolDataParser(reinterpret_cast<const unsigned char*>(flash.constData()), &rec);
    return rec;
}

// A callback that blocks in its first report until the test lets it go.
QSemaphore g_entered, g_release;
// Both are written on the report thread and read by the test, hence atomic. -1 means the callback
// has not made its request yet, which keeps that apart from the results 0 (dropped) and 1
// (accepted). init() does not reset them, so a test that depends on the start values sets them
// itself.
std::atomic<int> g_blockedCalls{0}, g_staleResult{-1};
// Semaphore waits until the test calls g_release.release(); BlockingEmit waits until the main
// thread runs its event loop.
enum class BlockKind { Semaphore, BlockingEmit };
BlockKind g_blockKind;
// Points at the fixture's guiObject; a free callback function has no other way to reach an object
// that lives in the main thread.
QObject* g_guiObject = nullptr;

// Blocks in the first call alone; later calls record their report and return. The report is
// recorded before the wait, so the held report counts in Recorder::all() even while the callback
// is stuck.
void blockingCallback(const unsigned char* h, int hl, const unsigned char* p, int pl)
{
    kit::recordReport(h, hl, p, pl);
    // The increment yields the old count: 0 for the first call, which goes on to block, and 1 or
    // more for the rest. Without this return, the answer to the request at the end would block the
    // report thread again.
    if (g_blockedCalls++ != 0)
        return;
    // Tells the test that the report thread is now held. Tests wait for this before they queue or
    // end anything, since otherwise the next step could run ahead of the first report.
    g_entered.release();
    // Acquires and releases have to balance over a whole test: the semaphores are global, and a
    // token left over would let the next test's callback pass without blocking.
    if (g_blockKind == BlockKind::Semaphore)
        g_release.acquire();
    else
        QMetaObject::invokeMethod(
            g_guiObject, [] {}, Qt::BlockingQueuedConnection);
    // Made after the wait, so the result depends on what the test did to the session in between: 0
    // after an exit or a replacement, 1 where the session is still open, as in
    // answersTakeBytesAtDelivery.
    g_staleResult = UsbServer_ReadVersion(); // its session has ended meanwhile
}

} // namespace

// Each test and each data row gets a freshly started bus from init(), so device changes made in
// one row do not reach the next.
class TestSession : public QObject {
    Q_OBJECT
    kit::BusFixture bus;
    // Created on the main thread together with the test object, so a blocking queued call aimed at
    // it has to be served by that thread's event loop.
    QObject guiObject;

private slots:
    void init()
    {
        QVERIFY(bus.start());
        g_guiObject = &guiObject;
    }
    void cleanup() { bus.stop(); }

    void requestReports_data();
    void requestReports();
    void answersTakeBytesAtDelivery();
    void exitWhileCallbackBlocked_data();
    void exitWhileCallbackBlocked();
    void replacementDropsQueuedReports();
    void requestInsideCallback();
    void receiverRequestsNeedNoMouse();
    void deviceEvents_data();
    void deviceEvents();
    void factoryResetSendsType9Later();
    void adjustModeCarriesTravel();
    void linkUpSendsType9();
    void protocolDataUpdate_data();
    void protocolDataUpdate();
    void setDllProtocolDataKeepsHostCopyOnly();
    void largeRecordsAreLoggedByTheirCrc();
    void quitDoesNotWaitLongForABlockedCallback();
};

// Builds 12 requests times two for R4, called from the main thread and from a worker, plus 11 for
// the cable mouse M2: 35 rows. Pair status has no M2 row.
void TestSession::requestReports_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("fromWorker");
    const char* names[] = {"all flash", "lift-off", "debounce", "20K",     "rate",   "dpi",
                           "dpi led",   "led bar",  "battery",  "version", "config", "pair status"};
    for (int r = AllFlash; r <= PairStatus; ++r) {
        QTest::addRow("R4 %s", names[r]) << "R4" << r << false;
        QTest::addRow("R4 %s from worker", names[r]) << "R4" << r << true;
        if (r != PairStatus)
            QTest::addRow("M2 cable %s", names[r]) << "M2" << r << false;
    }
}

// Each request gives exactly its report, on the report thread: never on
// the GUI thread and never on the caller's thread.
void TestSession::requestReports()
{
    QFETCH(QString, device);
    QFETCH(int, request);
    QFETCH(bool, fromWorker);
    // The request number is the row index; this is where the order of the enum and the table
    // matters.
    const Expect& e = kRequests[request];
    QCOMPARE(UsbServerC_Start(SimBus::path(device), SimBus::path(device), kit::recordReport), 1);
    // Drops what the session start logged, so that the callback entries counted at the end belong
    // to this request.
    SimBus::clearLog();
    int accepted = -1;
    // Holds the main thread's id unless the worker branch replaces it with the worker's own, so
    // the later check compares the report thread with whichever thread really made the call.
    Qt::HANDLE caller = QThread::currentThreadId();
    if (fromWorker)
        kit::onWorker([&] {
            caller = QThread::currentThreadId();
            accepted = e.issue();
        });
    else
        accepted = e.issue();
    QCOMPARE(accepted, 1);
    // The request returns before its report is delivered; the recorder may be read only once the
    // simulator has become idle.
    QVERIFY(SimBus::waitIdle(3000));

    const QVector<kit::Report> reports = kit::Recorder::all();
    QCOMPARE(reports.size(), 1);
    const kit::Report& r = reports.first();
    QCOMPARE(r.type, e.type);
    QVERIFY(!r.gui);
    QVERIFY(r.thread != caller);
    QCOMPARE(r.header.size(), 8);
    QCOMPARE(int(quint8(r.header[0])), 0);
    // The address is stored high byte first, the length after it low byte first. For the whole
    // flash, 6988 is 0x1B4C, so header[5] is 0x4C and header[6] is 0x1B; for debounce, header[3]
    // is 0 and header[4] is 0xA9.
    QCOMPARE(int(quint8(r.header[3])) << 8 | quint8(r.header[4]), e.address);
    QCOMPARE(int(quint8(r.header[5])) | int(quint8(r.header[6])) << 8, r.payload.size());
    // A session on the receiver R4 answers with the data of the mouse behind it, so the expected
    // bytes are taken from M1.
    QCOMPARE(r.payload, expectedPayload(e, device == QLatin1String("R4") ? QStringLiteral("M1") : device));

    // The call log has to tell the same story as the recorder: one callback, off the main thread,
    // on the thread the report came from.
    const auto callbacks = kit::logOf(QStringLiteral("cb:report"));
    QCOMPARE(callbacks.size(), 1);
    QVERIFY(!callbacks.first().guiThread);
    QCOMPARE(callbacks.first().thread, r.thread);
}

// Shows that a read request fixes which bytes are wanted, not their values: a flash change made
// between the accepted request and its delivery appears in the report.
void TestSession::answersTakeBytesAtDelivery()
{
    g_blockKind = BlockKind::Semaphore;
    g_blockedCalls = 0;
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), blockingCallback));
    SimBus::injectReport(0x77, QByteArray(1, '\0')); // holds the report thread
    QVERIFY(g_entered.tryAcquire(1, 5000));
    // Accepted while the report thread is held, so its answer has to wait in the queue during the
    // flash change below.
    QCOMPARE(UsbServer_ReadReportRate(), 1);
    QByteArray flash = SimBus::mouseFlash("M1");
    // Offset 0 is the byte that UsbServer_ReadReportRate asks for, as its row in kRequests says.
    flash[0] = char(0x40);
    QVERIFY(SimBus::setMouseFlash("M1", flash));
    g_release.release();
    QVERIFY(SimBus::waitIdle(3000));
    const auto reports = kit::Recorder::all();
    // The injected report, the rate answer and the version answer, in that order; the session is
    // still open when the callback makes its request, so that request is accepted here.
    QCOMPARE(reports.size(), 3); // the held one asks for the version as well
    QCOMPARE(reports[1].type, 8);
    QCOMPARE(reports[1].payload, QByteArray(1, char(0x40)));
}

// The two rows differ in who can free the callback: the test at a moment it chooses, or the main
// thread once it processes events.
void TestSession::exitWhileCallbackBlocked_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("waiting on a semaphore") << int(BlockKind::Semaphore);
    QTest::newRow("blocking-queued emit to the GUI thread") << int(BlockKind::BlockingEmit);
}

// UsbServer_Exit returns while a callback of its session is blocked, even when
// that callback waits for the very GUI thread calling Exit; no further report
// of that session starts, and a request made from the released callback is dropped.
void TestSession::exitWhileCallbackBlocked()
{
    QFETCH(int, kind);
    g_blockKind = BlockKind(kind);
    g_blockedCalls = 0;
    g_staleResult = -1;
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), blockingCallback));
    // The first answer gets stuck in the callback; the other two requests are accepted and stay
    // behind it, which gives Exit something to drop.
    QCOMPARE(UsbServer_ReadVersion(), 1);
    QCOMPARE(UsbServer_ReadConfig(), 1);
    QCOMPARE(UsbServer_ReadBatteryLevel(), 1);
    // A semaphore wait does not run the event loop, so in the blocking-emit row the callback is
    // still stuck when Exit is called.
    QVERIFY(g_entered.tryAcquire(1, 5000));

    QCOMPARE(UsbServer_Exit(), 1);
    QCOMPARE(UsbServer_Exit(), 0); // no session: does nothing
    // Released after Exit has returned, so the callback's own request meets a session that is
    // already gone. The other kind needs no release, as it ends when events are processed.
    if (g_blockKind == BlockKind::Semaphore)
        g_release.release();
    QVERIFY(SimBus::waitIdle(5000)); // lets the blocking emit finish

    // The count stays at 1 because the config and battery reports were dropped with the session.
    QCOMPARE(g_blockedCalls.load(), 1);
    QCOMPARE(g_staleResult.load(), 0);
    // The log also holds the accepted version request from the main thread, so the loop looks for
    // an entry that has the stale note and comes from another thread.
    bool staleLogged = false;
    for (const CallLogEntry& e : kit::logOf(QStringLiteral("UsbServer_ReadVersion")))
        staleLogged |= e.note.contains(QLatin1String("stale-session")) && !e.guiThread;
    QVERIFY(staleLogged);
}

// Starting a session over an open one drops the old session's queued reports, while a request made
// for the new session survives even though the report thread is still stuck in the old callback.
void TestSession::replacementDropsQueuedReports()
{
    g_blockKind = BlockKind::Semaphore;
    g_blockedCalls = 0;
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), blockingCallback));
    QCOMPARE(UsbServer_ReadVersion(), 1);
    QVERIFY(g_entered.tryAcquire(1, 5000));
    QCOMPARE(UsbServer_ReadConfig(), 1);
    QCOMPARE(UsbServer_ReadBatteryLevel(), 1);

    // Returns while the old callback is blocked, without waiting for it; the test could not reach
    // the release below otherwise.
    QCOMPARE(UsbServerC_Start(SimBus::path("M2"), SimBus::path("M2"), kit::recordReport), 1);
    QCOMPARE(UsbServer_ReadVersion(), 1);
    g_release.release();
    QVERIFY(SimBus::waitIdle(3000));

    QCOMPARE(g_blockedCalls.load(), 1);
    const auto reports = kit::Recorder::all();
    // The blocked version report was recorded before its wait. The old config and battery answers
    // are missing, and the second entry carries M2's firmware 0x0107 as 07 01.
    QCOMPARE(reports.size(), 2); // the blocked one, then the new session's
    QCOMPARE(reports[1].type, 18);
    QCOMPARE(reports[1].payload, QByteArray::fromHex("0701"));
    QCOMPARE(g_staleResult.load(), 0);
}

// A request made inside a callback belongs to that callback's session and is
// answered after the callback returns; once the callback replaced its own
// session, its requests are dropped.
void TestSession::requestInsideCallback()
{
    // exchange() returns the earlier value, so overlap becomes true if a callback starts before
    // the one before it has cleared inCallback at its end.
    std::atomic<bool> inCallback{false}, overlap{false};
    std::atomic<int> chained{-1}, afterReplace{-1};
    // The hook refers to locals of this function, so the test has to wait for the deliveries to
    // end before it returns.
    kit::Recorder::get().hook = [&](const kit::Report& r) {
        overlap = overlap || inCallback.exchange(true);
        if (r.type == 18) {
            // The version report asks for the config, and the config report in turn replaces the
            // session; one request from the test drives both steps.
            chained = UsbServer_ReadConfig();
        } else if (r.type == 14) {
            // The battery request that follows does not go to the new M2 session: it still belongs
            // to the session whose callback is running, and that one has just been replaced, so it
            // returns 0.
            UsbServerC_Start(SimBus::path("M2"), SimBus::path("M2"), kit::recordReport);
            afterReplace = UsbServer_ReadBatteryLevel();
        }
        inCallback = false;
    };
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    SimBus::setLatency(0);
    QCOMPARE(UsbServer_ReadVersion(), 1);
    QVERIFY(SimBus::waitIdle(3000));
    QCOMPARE(chained.load(), 1);
    QCOMPARE(afterReplace.load(), 0);
    QVERIFY(!overlap);
    const auto reports = kit::Recorder::all();
    // Version and config. A third report, of type 4, would mean that the battery request had
    // reached a session.
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[1].type, 14);
}

// With its mouse off, the receiver still answers what concerns itself: the flash read is refused
// at the call, the pair status is accepted and reported.
void TestSession::receiverRequestsNeedNoMouse()
{
    SimBus::setPowered("M1", false);
    QCOMPARE(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport), 1);
    QCOMPARE(UsbServer_ReadAllFlashData(), 0);
    QCOMPARE(UsbServer_ReadDonglePairStatus(), 1);
    QVERIFY(SimBus::waitIdle(3000));
    const auto reports = kit::Recorder::all();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].type, 6);
    QVERIFY(
        kit::logOf(QStringLiteral("UsbServer_ReadAllFlashData")).first().note.contains(QLatin1String("unreachable")));

    // With no session the same kind of refusal has another reason in the log, so the note, not the
    // return value 0, tells the two cases apart.
    UsbServer_Exit();
    QCOMPARE(UsbServer_ReadVersion(), 0);
    QVERIFY(kit::logOf(QStringLiteral("UsbServer_ReadVersion")).first().note.contains(QLatin1String("no-session")));
}

// The event column is an index into events[] in deviceEvents. A flashAt of -1 marks events whose
// effect on the flash is not compared.
void TestSession::deviceEvents_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("flashAt");
    QTest::addColumn<QByteArray>("flashBytes");
    const QByteArray none;
    // In the type 10 rows one bit of the first two payload bytes marks what changed, for example
    // 01 in the first byte for the DPI button and 01 in the second for lift-off. Since each event
    // happens twice, the flash bytes given are those after the second press.
    QTest::newRow("dpi button") << 0 << 10 << QByteArray::fromHex("01000000000000000000") << 0x04
                                << QByteArray::fromHex("03");
    QTest::newRow("rate button") << 1 << 10 << QByteArray::fromHex("02000000000000000000") << 0x00
                                 << QByteArray::fromHex("20");
    // Has a report type of its own with the profile number as payload. It is 02 because the first
    // press happens while the session is on M2, so the second press is the one reported.
    QTest::newRow("profile button") << 2 << 14 << QByteArray::fromHex("02") << -1 << none;
    // The two-byte fields hold the value and then its complement to 0xFF: 2 is stored as 02 FD,
    // the debounce value 7 as 07 F8 and the 20K value 1 as 01 FE.
    QTest::newRow("lift-off field") << 3 << 10 << QByteArray::fromHex("00010000000000000000") << 0x0A
                                    << QByteArray::fromHex("02FD");
    QTest::newRow("debounce field") << 4 << 10 << QByteArray::fromHex("00020000000000000000") << 0xA9
                                    << QByteArray::fromHex("07F8");
    QTest::newRow("20K field") << 5 << 10 << QByteArray::fromHex("00100000000000000000") << 0xE1
                               << QByteArray::fromHex("01FE");
    QTest::newRow("dpi light") << 6 << 10 << QByteArray::fromHex("08000000000000000000") << 0x4C
                               << QByteArray::fromHex("02050601");
    QTest::newRow("mouse light") << 7 << 10 << QByteArray::fromHex("20000000000000000000") << 0xA0
                                 << QByteArray::fromHex("03102030040501");
    QTest::newRow("battery") << 8 << 10 << QByteArray::fromHex("40000000000000000000") << -1 << none;
    QTest::newRow("restart") << 9 << 10 << QByteArray::fromHex("04000000000000000000") << -1 << none;
    QTest::newRow("receiver led info") << 10 << 21 << QByteArray::fromHex("02") << -1 << none;
    QTest::newRow("long range ends") << 11 << 23 << QByteArray(10, '\0') << -1 << none;
}

// Device-side changes: the device changes at once and a session that reaches
// it gets the report; a session elsewhere gets nothing. Each event happens
// twice, first with the session on the cable mouse M2.
void TestSession::deviceEvents()
{
    QFETCH(int, event);
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(int, flashAt);
    QFETCH(QByteArray, flashBytes);
    // The order is fixed by the event numbers in the data rows. The setters repeat the same values
    // on their second call, so those rows also show that a report comes when the stored value was
    // already the same.
    const std::function<void()> events[] = {
        [] { SimBus::pressDpiButton("M1"); },
        [] { SimBus::pressRateButton("M1"); },
        [] { SimBus::pressProfileButton("M1"); },
        [] { SimBus::setFlashField("M1", FlashField::LiftOff, 2); },
        [] { SimBus::setFlashField("M1", FlashField::KeyDebounce, 7); },
        [] { SimBus::setFlashField("M1", FlashField::Fps20K, 1); },
        [] { SimBus::setDpiLight("M1", 2, 5, 6, 1); },
        [] { SimBus::setMouseLight("M1", QByteArray::fromHex("03102030040501")); },
        [] { SimBus::setBattery("M1", 42, true, 41); },
        [] { SimBus::requestRestart("M1"); },
        [] { SimBus::setReceiverLedInfo("R4", 2); },
        [] { SimBus::endLongRange("R4"); },
    };
    // M2 has no link to M1 or R4, so the first event changes the device without a report.
    QVERIFY(UsbServerC_Start(SimBus::path("M2"), SimBus::path("M2"), kit::recordReport));
    events[event]();
    QVERIFY(SimBus::waitIdle(3000));
    QCOMPARE(kit::Recorder::all().size(), 0);

    // Replaces the M2 session. The recorder was still empty, so the one report below can come only
    // from the second event.
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    events[event]();
    QVERIFY(SimBus::waitIdle(3000));
    const auto reports = kit::Recorder::all();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].type, type);
    QCOMPARE(reports[0].payload, payload);
    QVERIFY(!reports[0].gui);
    if (flashAt >= 0)
        QCOMPARE(SimBus::mouseFlash("M1").mid(flashAt, flashBytes.size()), flashBytes);
    // Two presses lead to profile 2, which shows that the press made without a listening session
    // counted as well.
    if (event == 2)
        QCOMPARE(SimBus::state("M1").profile, 2); // pressed twice
}

// The reset takes effect before the call returns, while its type 9 report follows later.
void TestSession::factoryResetSendsType9Later()
{
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    // Saved before the edits; together with the changed rate and profile it gives the reset
    // something to undo, and the check before the reset makes sure that the flash really differs.
    const QByteArray factory = SimBus::mouseFlash("M1");
    FlashDataMap rec = SimBus::mouseRecord("M1");
    rec.ReportRate = 8;
    QCOMPARE(ProtocolDataUpdate(&rec), 1);
    QCOMPARE(UsbServer_SetCurrentConfig(3), 1);
    // 4 is refused and leaves profile 3 in place.
    QCOMPARE(UsbServer_SetCurrentConfig(4), 0);
    QCOMPARE(SimBus::state("M1").profile, 3);
    QVERIFY(SimBus::mouseFlash("M1") != factory);

    QCOMPARE(UsbServer_SetClearSetting(), 1);
    QCOMPARE(SimBus::mouseFlash("M1"), factory);
    QCOMPARE(SimBus::state("M1").profile, 0);
    QVERIFY(SimBus::waitIdle(3000));
    const auto reports = kit::Recorder::all();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].type, 9);
    // The payload 02 sets a reset apart from a link that came up, which sends type 9 with 01.
    QCOMPARE(reports[0].payload, QByteArray(1, '\x02'));
    // Both times come from the call log, in milliseconds, so the delay is measured from the call
    // to the callback and not from the end of the wait.
    const qint64 asked = kit::logOf(QStringLiteral("UsbServer_SetClearSetting")).first().atMs;
    QVERIFY(kit::logOf(QStringLiteral("cb:report")).first().atMs - asked >= 199);
}

// Key travel is reported only in adjust mode. While that is on, the last travel values also fill
// the final two bytes of other type 10 reports.
void TestSession::adjustModeCarriesTravel()
{
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    SimBus::keyTravel("M1", 50, 50); // outside adjust mode: nothing
    unsigned char buf[10];
    // Filled with a pattern first, so that ten zero bytes afterwards prove that the call wrote the
    // whole buffer.
    std::memset(buf, 0xAA, sizeof buf);
    QCOMPARE(UsbFinderC_StartAdjustMode(SimBus::path("R4"), buf, true), 1);
    QCOMPARE(kit::bytes(buf, 10), QByteArray(10, '\0'));
    // Travel 100 is 0x64, so this report ends in 64 00, and the battery report after it carries
    // the same two bytes.
    SimBus::keyTravel("M1", 100, 0);
    SimBus::setBattery("M1", 70, false);
    QVERIFY(UsbFinderC_StartAdjustMode(SimBus::path("R4"), buf, false));
    // Ignored, as adjust mode is off again; the battery report that follows has zeros in the
    // travel bytes.
    SimBus::keyTravel("M1", 100, 100);
    SimBus::setBattery("M1", 60, false);
    QVERIFY(SimBus::waitIdle(3000));
    const auto reports = kit::Recorder::all();
    // Five device events give three reports: the travel before adjust mode and the travel after it
    // are left out.
    QCOMPARE(reports.size(), 3);
    QCOMPARE(reports[0].payload, QByteArray::fromHex("00000000000000006400"));
    QCOMPARE(reports[1].payload, QByteArray::fromHex("40000000000000006400"));
    QCOMPARE(reports[2].payload, QByteArray::fromHex("40000000000000000000"));

    QVERIFY(UsbFinderC_StartAdjustMode(SimBus::path("R4"), buf, true));
    SimBus::setPowered("M1", false); // power loss ends adjust mode
    QVERIFY(!SimBus::state("M1").adjustMode);
}

// Losing the link changes the online answer to 0 without a report; coming back gives one report of
// type 9 with payload 01.
void TestSession::linkUpSendsType9()
{
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    SimBus::setInRange("M1", false);
    QCOMPARE(UsbFinderC_GetDeviceOnLine(SimBus::path("R4")), 0);
    SimBus::setInRange("M1", true);
    QCOMPARE(UsbFinderC_GetDeviceOnLine(SimBus::path("R4")), 1);
    QVERIFY(SimBus::waitIdle(3000));
    const auto reports = kit::Recorder::all();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].type, 9);
    QCOMPARE(reports[0].payload, QByteArray(1, '\x01'));
}

// The return value and the flash do not go together: an overflow returns 0 although the image is
// written, and a write that is taken but not kept returns 1 although the flash stays as it was.
void TestSession::protocolDataUpdate_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("note");
    QTest::newRow("reachable") << "reachable" << 1 << true << "";
    QTest::newRow("no session") << "no session" << 0 << false << "no-session";
    QTest::newRow("mouse powered off") << "powered off" << 0 << false << "unreachable";
    // 13 macros of 70 events are 910; the store takes 882, which is twelve full macros (840) and
    // 42 events of the one with index 12, so 28 are dropped.
    QTest::newRow("13 full macros") << "overflow" << 0 << true << "macro-store-full key=12 dropped=28";
    QTest::newRow("refused by a queued answer") << "refused" << 0 << false << "scripted refusal";
    QTest::newRow("taken, not kept") << "not kept" << 1 << false << "taken, not kept";
}

// ProtocolDataUpdate writes through to the mouse's flash at once, without a
// report, and returns 0 when it was dropped or the macro store overflowed.
void TestSession::protocolDataUpdate()
{
    QFETCH(QString, situation);
    QFETCH(int, result);
    QFETCH(bool, written);
    QFETCH(QString, note);
    const QByteArray before = SimBus::mouseFlash("M1");
    // Starts from the mouse's own record, so that the fields this test does not set already agree
    // in the byte-wise comparison further down.
    FlashDataMap rec = SimBus::mouseRecord("M1");
    rec.ReportRate = 8;
    rec.KeyDebounce = 9;
    // Two macros fit easily; 13 are needed to run past the end of the store.
    const int macros = situation == QLatin1String("overflow") ? 13 : 2;
    for (int k = 0; k < macros; ++k) {
        MacroBlock& b = rec.MacroBlocks[k];
        b.NameLength = 2;
        std::memcpy(b.Name, "mk", 2);
        b.EventCount = 70;
        for (int i = 0; i < 70; ++i)
            b.Events[i] = KeyEvent{quint8(i & 1), 1, quint16(4 + k), quint32(10 * i)};
    }
    if (situation != QLatin1String("no session"))
        QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    if (situation == QLatin1String("powered off"))
        SimBus::setPowered("M1", false);
    // One queued answer, used up by the single update below.
    if (situation == QLatin1String("refused"))
        SimBus::queueWriteAnswers("M1", {false});
    if (situation == QLatin1String("not kept"))
        SimBus::setWritesKept("M1", false);
    // Clears the entries of the session start and the setup, so the update has to be the one entry
    // found later.
    SimBus::clearLog();

    QCOMPARE(ProtocolDataUpdate(&rec), result);
    // The simulator keeps the record it was last handed in each situation, including the refused
    // ones, so a test can see what the program tried to write.
    const FlashDataMap last = SimBus::lastUpdateRecord();
    QCOMPARE(std::memcmp(&rec, &last, sizeof rec), 0);
    // Read back from the mouse, so equality with rec proves the whole way from record to flash
    // image and back.
    const FlashDataMap stored = SimBus::mouseRecord("M1");
    if (!written) {
        QCOMPARE(SimBus::mouseFlash("M1"), before);
    } else if (result == 1) {
        QCOMPARE(std::memcmp(&stored, &rec, sizeof rec), 0);
    } else {
        // The overflow cuts off the tail of the last macro and nothing before it: the rate is
        // stored, the macro with index 11 is complete and index 12 keeps 70 - 28 = 42 events.
        QCOMPARE(int(stored.ReportRate), 8); // nothing else of the image is lost
        QCOMPARE(int(stored.MacroBlocks[11].EventCount), 70);
        QCOMPARE(int(stored.MacroBlocks[12].EventCount), 42);
    }
    const auto entries = kit::logOf(QStringLiteral("ProtocolDataUpdate"));
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries[0].note.contains(note), qPrintable(entries[0].note));
    QVERIFY(SimBus::waitIdle(3000));
    QCOMPARE(kit::Recorder::all().size(), 0);
}

// The record goes to the library's host-side copy. The call needs a session, but neither the
// mouse's flash nor the log of ProtocolDataUpdate may show a trace of it.
void TestSession::setDllProtocolDataKeepsHostCopyOnly()
{
    FlashDataMap rec = SimBus::mouseRecord("M1");
    rec.ReportRate = 64;
    QCOMPARE(SetDllProtocolData(&rec), 0); // no session
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    const QByteArray before = SimBus::mouseFlash("M1");
    QCOMPARE(SetDllProtocolData(&rec), 1);
    QCOMPARE(SimBus::mouseFlash("M1"), before);
    // The call refused for lack of a session is logged too, which makes two.
    QCOMPARE(kit::logOf(QStringLiteral("SetDllProtocolData")).size(), 2);
    QCOMPARE(kit::logOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    QCOMPARE(recordOf(before).ReportRate, SimBus::mouseRecord("M1").ReportRate);
}

// A record larger than 64 bytes is logged as its size, its CRC-32 (the standard
// reflected polynomial, computed here bit by bit) and its first 16 bytes.
void TestSession::largeRecordsAreLoggedByTheirCrc()
{
    FlashDataMap rec = SimBus::mouseRecord("M1");
    rec.ReportRate = 64;
    // Refused without a session, which does not matter here, as the arguments are logged all the
    // same.
    QCOMPARE(SetDllProtocolData(&rec), 0);
    const QByteArray bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper 24 bits of the checksum as well.
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    // The checksum is inverted at the end and printed as eight lowercase digits with leading
    // zeros, so 0x1A2B would appear as 00001a2b; the 16 record bytes are in uppercase.
    const QString expected = QStringLiteral("%1 bytes crc=%2 %3...")
                                 .arg(bytes.size())
                                 .arg(~crc, 8, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(bytes.left(16).toHex().toUpper()));
    const QVector<CallLogEntry> calls = kit::logOf(QStringLiteral("SetDllProtocolData"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, expected);
}

// When the event loop ends, the library stops its threads, waits at most 1 s
// for a callback that does not return, and leaves it behind; a later request
// starts the threads again.
void TestSession::quitDoesNotWaitLongForABlockedCallback()
{
    g_blockKind = BlockKind::Semaphore;
    g_blockedCalls = 0;
    g_staleResult = -1;
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), blockingCallback));
    QCOMPARE(UsbServer_ReadVersion(), 1);
    QCOMPARE(UsbServer_ReadConfig(), 1);
    QVERIFY(g_entered.tryAcquire(1, 5000));
    QElapsedTimer timer;
    timer.start();
    // quit() has no effect before the event loop runs, so it is posted and takes place as soon as
    // exec() starts.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // Covers the library's wait during the quit. The lower bound shows that it did give the
    // callback time, the upper one that it gave up on it.
    const qint64 took = timer.elapsed();
    QVERIFY2(took >= 900 && took < 2500, qPrintable(QString::number(took)));

    // The quit left the session open: the next session replaces it before the
    // callback left behind goes on, so the request that callback makes is stale.
    QVERIFY(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport));
    g_release.release();
    // Works although the quit stopped the threads: this request starts them again.
    QCOMPARE(UsbServer_ReadBatteryLevel(), 1);
    QVERIFY(SimBus::waitIdle(3000));
    // Polled, because the callback left behind runs on a thread of its own and may make its
    // request later than the new session needs to become idle.
    QTRY_COMPARE(g_staleResult.load(), 0);
    QCOMPARE(g_blockedCalls.load(), 1);
    const auto reports = kit::Recorder::all();
    // The version report recorded before the block and the new battery answer; the old config
    // answer is gone.
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.last().type, 4);
}

// Runs under a QCoreApplication without a GUI, so "GUI thread" in these tests means the thread
// that runs main().
QTEST_GUILESS_MAIN(TestSession)
#include "tst_hidusb_session.moc"
