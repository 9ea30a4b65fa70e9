// USB-change callbacks: the first call at registration, coalescing, no
// re-entry, replacement and nothing after StopUsbChanged.
#include "BusTestKit.h"

#include <atomic>

using namespace hidusb;

namespace {

struct Calls {
    std::atomic<int> a{0}, b{0};
    std::atomic<int> depth{0}, maxDepth{0};
    std::atomic<bool> offGui{false};
    std::atomic<int> bSeenInsideA{-1};
    std::function<void()> insideA; // runs inside callback A

    void reset()
    {
        a = b = depth = maxDepth = 0;
        offGui = false;
        bSeenInsideA = -1;
        insideA = nullptr;
    }
} g;

void enter()
{
    const int d = ++g.depth;
    g.maxDepth = std::max(g.maxDepth.load(), d);
    if (!kit::onGui())
        g.offGui = true;
}

void callbackA()
{
    enter();
    ++g.a;
    if (g.insideA)
        g.insideA();
    --g.depth;
}

void callbackB()
{
    enter();
    ++g.b;
    --g.depth;
}

} // namespace

class TestUsbChange : public QObject {
    Q_OBJECT
    kit::BusFixture bus;

private slots:
    void init()
    {
        QVERIFY(bus.start());
        g.reset();
        SimBus::setUsbChangeInterval(30);
    }
    void cleanup()
    {
        bus.stop();
        QCOMPARE(g.maxDepth.load() <= 1, true);
        QVERIFY(!g.offGui);
    }

    void firstCallSynchronousOnGuiThread();
    void firstCallPosted_data();
    void firstCallPosted();
    void burstGivesOneCall_data();
    void burstGivesOneCall();
    void linkChangesAreNoBusChanges();
    void changeDuringCallbackComesAfterIt();
    void nothingAfterStop_data();
    void nothingAfterStop();
    void replacementDropsPendingCall();
};

void TestUsbChange::firstCallSynchronousOnGuiThread()
{
    StartUsbChanged(callbackA, 600);
    QCOMPARE(g.a.load(), 1);
    const auto entries = kit::logOf(QStringLiteral("cb:usb-changed"));
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries[0].guiThread);
    QVERIFY(SimBus::waitIdle(2000));
    QCOMPARE(g.a.load(), 1);
}

void TestUsbChange::firstCallPosted_data()
{
    QTest::addColumn<bool>("fromWorker");
    QTest::newRow("from another thread") << true;
    QTest::newRow("from inside a running callback") << false;
}

// Registered from another thread or inside a running callback, the first call
// is posted: it runs on the GUI thread after the caller (and the running
// callback) has returned.
void TestUsbChange::firstCallPosted()
{
    QFETCH(bool, fromWorker);
    if (fromWorker) {
        kit::onWorker([] {
            StartUsbChanged(callbackB, 600);
            g.bSeenInsideA = g.b.load();
        });
    } else {
        g.insideA = [] {
            StartUsbChanged(callbackB, 600);
            g.bSeenInsideA = g.b.load();
        };
        StartUsbChanged(callbackA, 600);
        QCOMPARE(g.a.load(), 1);
    }
    QCOMPARE(g.bSeenInsideA.load(), 0);
    QCOMPARE(g.b.load(), 0);
    QVERIFY(SimBus::waitIdle(2000));
    QCOMPARE(g.b.load(), 1);
    QCOMPARE(g.a.load(), fromWorker ? 0 : 1);
}

void TestUsbChange::burstGivesOneCall_data()
{
    QTest::addColumn<bool>("fromWorker");
    QTest::newRow("changes on the GUI thread") << false;
    QTest::newRow("changes on another thread") << true;
}

// A burst of presence and mode changes gives one call, a quiet time after the last change.
void TestUsbChange::burstGivesOneCall()
{
    QFETCH(bool, fromWorker);
    StartUsbChanged(callbackA, 600);
    QCOMPARE(g.a.load(), 1);
    SimBus::clearLog();
    auto burst = [] {
        SimBus::unplug("M2");
        SimBus::plug("M2");
        SimBus::setMode("R4", DeviceMode::Boot);
        SimBus::setMode("R4", DeviceMode::Normal);
        SimBus::setCable("M1", true);
    };
    if (fromWorker)
        kit::onWorker(burst);
    else
        burst();
    const qint64 lastChange = SimBus::callLog().last().atMs;
    QVERIFY(SimBus::waitIdle(2000));
    QCOMPARE(g.a.load(), 2);
    const auto calls = kit::logOf(QStringLiteral("cb:usb-changed"));
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls[0].atMs - lastChange >= 29);

    SimBus::unplug("M2"); // a later change gives a later call
    QVERIFY(SimBus::waitIdle(2000));
    QCOMPARE(g.a.load(), 3);
}

void TestUsbChange::linkChangesAreNoBusChanges()
{
    StartUsbChanged(callbackA, 600);
    SimBus::setPowered("M1", false);
    SimBus::setInRange("M1", false);
    SimBus::setPowered("M1", true);
    SimBus::setInRange("M1", true);
    SimBus::pressDpiButton("M1");
    QVERIFY(SimBus::waitIdle(2000));
    QTest::qWait(60);
    QCOMPARE(g.a.load(), 1);
}

// A change during a running callback is delivered after it returns, even when
// the callback processes events (which must not re-enter it).
void TestUsbChange::changeDuringCallbackComesAfterIt()
{
    SimBus::setUsbChangeInterval(0);
    g.insideA = [] {
        if (g.a == 2) {
            SimBus::unplug("M2");
            QTest::qWait(40);
            QCOMPARE(g.a.load(), 2);
        }
    };
    StartUsbChanged(callbackA, 600);
    SimBus::unplug("R4");
    QVERIFY(SimBus::waitIdle(2000));
    QCOMPARE(g.a.load(), 3);
    QCOMPARE(g.maxDepth.load(), 1);
}

void TestUsbChange::nothingAfterStop_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("StopUsbChanged") << "stop";
    QTest::newRow("null callback") << "null";
    QTest::newRow("stop from another thread") << "worker";
}

// Once StopUsbChanged has returned no call starts: neither a timed change nor
// a posted first call.
void TestUsbChange::nothingAfterStop()
{
    QFETCH(QString, how);
    auto stop = [how] {
        if (how == QLatin1String("null"))
            StartUsbChanged(nullptr, 600);
        else if (how == QLatin1String("worker"))
            kit::onWorker([] { StopUsbChanged(); });
        else
            StopUsbChanged();
    };
    StartUsbChanged(callbackA, 600);
    SimBus::unplug("M2");
    stop();
    kit::onWorker([] { StartUsbChanged(callbackB, 600); });
    stop();
    QVERIFY(SimBus::waitIdle(2000));
    QTest::qWait(60);
    QCOMPARE(g.a.load(), 1);
    QCOMPARE(g.b.load(), 0);
}

void TestUsbChange::replacementDropsPendingCall()
{
    kit::onWorker([] {
        StartUsbChanged(callbackA, 600);
        StartUsbChanged(callbackB, 600);
    });
    QVERIFY(SimBus::waitIdle(2000));
    QCOMPARE(g.a.load(), 0);
    QCOMPARE(g.b.load(), 1);

    SimBus::unplug("M2");
    StartUsbChanged(callbackB, 600); // the same function: a new registration
    QCOMPARE(g.b.load(), 2);
    QVERIFY(SimBus::waitIdle(2000));
    QTest::qWait(60);
    QCOMPARE(g.b.load(), 2);
}

QTEST_GUILESS_MAIN(TestUsbChange)
#include "tst_hidusb_usbchange.moc"
