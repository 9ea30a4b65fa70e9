// The clock packet of the screen-picture dialog: its bytes and checksum, the answer
// rule, and the tries against the simulated device library.

#include "CallLog.h"
#include "TestEnvironment.h"

#include "dormant/ClockPacket.h"

#include "SimBus.h"

#include <HIDUsb.h>

#include <QtTest>

using namespace kvtest;

// Builds packets from fixed dates, checks their bytes, and then alters single bytes of an answer
// to find what the reply check rejects. The last two tests send a packet through the simulated
// library and count the read-write calls: one when the device echoes it, five when no device is
// open.
class DormantClockPacketTest : public QObject {
    Q_OBJECT
private slots:
    void packetBytes();
    void replyRule_data();
    void replyRule();
    void echoedAtOnce();
    void triesFiveTimes();
};

void DormantClockPacketTest::packetBytes()
{
    const ClockPacket packet = BuildClockPacket(QDateTime(QDate(2024, 3, 10), QTime(13, 5, 9)));
    // The year is stored high byte first, 0x07E8 being 2024, and Sunday is 7. Bytes not listed are
    // zero.
    ClockPacket expected{0x0A, 0x00, 0x10, 0x07, 0xE8, 3, 10, 13, 5, 9, 7};
    // Bytes 0 to 38 add up to 312, or 0x38 in the low byte, and adding 0x1D gives 0x55.
    expected[39] = 0x1D;
    QCOMPARE(packet, expected);
    QCOMPARE(ClockPacketChecksum(packet), quint8(0x1D));
    // Monday is 1.
    QCOMPARE(BuildClockPacket(QDateTime(QDate(2024, 3, 11), QTime(0, 0)))[10], quint8(1));
}

void DormantClockPacketTest::replyRule_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    // A byte index of -1 leaves the answer equal to the packet.
    QTest::newRow("echo") << -1 << 0 << true;
    QTest::newRow("first byte differs") << 0 << 0x0B << false;
    QTest::newRow("weekday differs") << 6 << 11 << false;
    // Byte 20 is zero in the packet, so this row changes data while byte 39 still holds 0x1D.
    QTest::newRow("later byte differs, checksum kept") << 20 << 1 << false;
    QTest::newRow("wrong checksum") << 39 << 0 << false;
}

void DormantClockPacketTest::replyRule()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    const ClockPacket packet = BuildClockPacket(QDateTime(QDate(2024, 3, 10), QTime(13, 5, 9)));
    ClockPacket answer = packet;
    if (byte >= 0)
        answer[size_t(byte)] = quint8(value);
    QTEST(CheckClockReply(packet, answer), "accepted");
}

void DormantClockPacketTest::echoedAtOnce()
{
    TestEnvironment env(TestEnvironment::ForSession());
    QVERIFY(env.ResetBus());
    QVERIFY(UsbFinderC_OpenDevice(hidusb::SimBus::path(QStringLiteral("R4")).constData()));
    ClockPacket packet = BuildClockPacket(QDateTime(QDate(2024, 3, 10), QTime(13, 5, 9)));
    packet[39] = 0; // the sender sets it
    const std::optional<ClockPacket> answer = SendClockPacket(packet);
    QVERIFY(answer);
    QCOMPARE((*answer)[39], quint8(0x1D));
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_ReadWriteDeviceData")).size(), 1);
}

void DormantClockPacketTest::triesFiveTimes()
{
    TestEnvironment env(TestEnvironment::ForSession());
    QVERIFY(env.ResetBus());
    // The path names no device, so the open fails and the packet goes out with nothing to answer
    // it.
    QVERIFY(!UsbFinderC_OpenDevice("sim:nothing"));
    QVERIFY(!SendClockPacket(BuildClockPacket(QDateTime::currentDateTime())));
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_ReadWriteDeviceData")).size(), 5);
}

QTEST_MAIN(DormantClockPacketTest)
#include "tst_dormant_clockpacket.moc"
