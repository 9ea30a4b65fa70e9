// Pairing a receiver with a mouse: success in either order, the window's
// time-out, automatic pairing and the state that persists.
#include "BusTestKit.h"

#include <QFile>

using namespace hidusb;

namespace {

// R4 linked to M1; M3 is a second mouse of the same CID, M4 one of another CID.
const char kRoster[] =
    "[Bus]\nDevices = R4, M1, M3, M4, M2\nLatencyMs = 1\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
    "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\n"
    "[M3]\nKind = mouse\nMid = 7\n"
    "[M4]\nKind = mouse\nCid = 11\n"
    "[M2]\nKind = mouse\nPort = 2\nCable = 1\n";

// The pairing status as a type-6 report answers it.
QByteArray statusNow()
{
    // The count is taken before the request goes out, so the scan below starts past the older
    // reports and an earlier type-6 answer cannot pass for the new one.
    const int before = kit::Recorder::all().size();
    if (UsbServer_ReadDonglePairStatus() != 1 || !SimBus::waitIdle(3000))
        return "dropped";
    const auto reports = kit::Recorder::all();
    for (int i = before; i < reports.size(); ++i) {
        if (reports[i].type == 6)
            return reports[i].payload;
    }
    return "no report";
}

int reportsOfType(int type)
{
    int n = 0;
    for (const kit::Report& r : kit::Recorder::all())
        n += r.type == type ? 1 : 0;
    return n;
}

} // namespace

class TestPairing : public QObject {
    Q_OBJECT
    kit::BusFixture bus;

private slots:
    void init()
    {
        QVERIFY(bus.start(QString::fromLatin1(kRoster)));
        // The pairing calls take no path; they act on the device the server is started on here,
        // which is R4 until a test starts it on another.
        QCOMPARE(UsbServerC_Start(SimBus::path("R4"), SimBus::path("R4"), kit::recordReport), 1);
    }
    void cleanup() { bus.stop(); }

    void pairingSucceeds_data();
    void pairingSucceeds();
    void windowTimesOut();
    void automaticPairing();
    void onlyReceiversPair();
};

void TestPairing::pairingSucceeds_data()
{
    QTest::addColumn<bool>("mouseFirst");
    QTest::newRow("mouse in pairing mode first") << true;
    QTest::newRow("receiver pairing first") << false;
}

// Runs both orders to the same end. If the receiver goes first, the status reads 1 while no mouse
// of CID 10 is in pairing mode, then 3 once M3 is switched.
void TestPairing::pairingSucceeds()
{
    QFETCH(bool, mouseFirst);
    SimBus::setMousePairingMode("M4", true); // another CID never pairs
    if (mouseFirst)
        SimBus::setMousePairingMode("M3", true);
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 1);
    if (!mouseFirst) {
        QCOMPARE(statusNow(), QByteArray(1, '\x01'));
        SimBus::setMousePairingMode("M3", true);
    }
    QCOMPARE(statusNow(), QByteArray(1, '\x03'));
    QCOMPARE(reportsOfType(9), 1);                // the link to M3 came up
    QCOMPARE(statusNow(), QByteArray(1, '\x03')); // kept until the next pairing

    const DeviceState r = SimBus::state("R4"), m3 = SimBus::state("M3");
    QCOMPARE(m3.address, r.ownAddress);
    QVERIFY(!m3.pairingMode);
    QCOMPARE(r.linkedMouse, QStringLiteral("M3"));
    // Three zero bytes mean the mouse has no receiver address, so M4 was left alone.
    QCOMPARE(SimBus::state("M4").address, QByteArray(3, '\0'));
    // The receiver reports the CID and MID of the mouse it is paired with, here M3's 10 and 7, but
    // its own type, 1.
    const UsbDeviceInfo info = UsbFinderC_GetDeviceInfo(SimBus::path("R4"), 0);
    QCOMPARE(int(info.Cid), 10);
    QCOMPARE(int(info.Mid), 7);
    QCOMPARE(int(info.Type), 1);

    QFile state(bus.file("R4.state"));
    QVERIFY(state.open(QIODevice::ReadOnly));
    QVERIFY(state.readAll().contains("PairedMid=7"));
    // The roster still says M1 is paired to R4, so finding M3 linked after this reset shows that
    // the stored pairing overrides the roster.
    QVERIFY(SimBus::reset(QString::fromLatin1(kRoster), bus.dir()));
    QCOMPARE(SimBus::state("R4").linkedMouse, QStringLiteral("M3"));
    QCOMPARE(int(SimBus::state("R4").pairedMid), 7);
}

void TestPairing::windowTimesOut()
{
    SimBus::setPairWindow(50);
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 1);
    QCOMPARE(SimBus::state("R4").pairStatus, 1);
    // The wait must outlast the 50 ms window; 80 ms leaves 30 ms to spare.
    QTest::qWait(80);
    QCOMPARE(SimBus::state("R4").pairStatus, 2); // ends by itself, nobody read the status
    // The window has closed, so M3 gets no address and R4 keeps M1.
    SimBus::setMousePairingMode("M3", true);
    QCOMPARE(statusNow(), QByteArray(1, '\x02'));
    QCOMPARE(SimBus::state("M3").address, QByteArray(3, '\0'));
    QCOMPARE(SimBus::state("R4").linkedMouse, QStringLiteral("M1"));

    // M3 is still in pairing mode from above, so the new window finds it without another switch.
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 1); // a new pairing starts afresh
    QVERIFY(SimBus::waitIdle(3000));
    QCOMPARE(SimBus::state("M3").linkedReceiver, QStringLiteral("R4"));
}

void TestPairing::automaticPairing()
{
    // With M1 off, M3 is the first candidate, and it pairs without being put in pairing mode. The
    // first status must be read before the 40 ms are up, the second after.
    SimBus::setPowered("M1", false);
    SimBus::setAutoPair(40);
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 1);
    QCOMPARE(statusNow(), QByteArray(1, '\x01'));
    QTest::qWait(50);
    QCOMPARE(statusNow(), QByteArray(1, '\x03'));
    QCOMPARE(SimBus::state("R4").linkedMouse, QStringLiteral("M3")); // the first powered mouse of that CID
}

void TestPairing::onlyReceiversPair()
{
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 1);
    SimBus::unplug("R4");
    // Losing the receiver during a pairing ends it with 2, the same status as a time-out.
    QCOMPARE(SimBus::state("R4").pairStatus, 2);
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 0);
    // M2 is a mouse on its cable: the server starts on it, but both pairing calls return 0.
    QVERIFY(UsbServerC_Start(SimBus::path("M2"), SimBus::path("M2"), kit::recordReport));
    QCOMPARE(UsbServer_EnterDonglePairOnlyCid(10), 0);
    QCOMPARE(UsbServer_ReadDonglePairStatus(), 0);
}

QTEST_GUILESS_MAIN(TestPairing)
#include "tst_hidusb_pairing.moc"
