// Start state of the shared globals, the device record and the event wait helper.

#include "device/DeviceAllInfo.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/WaitProcessingEvents.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>

// Checks the start state of the shared globals and of a default device record, two static helpers
// of that record, and the event wait. The helper tests are driven by tables: a _data slot adds
// rows, and Qt Test runs the slot of the same name once per row. Slots run in the order of
// declaration, which matters for the globals: they are process-wide and nothing here resets them,
// so their test comes before waitKeepsEventsFlowing, which uses PostMsg.
class TstDeviceState : public QObject {
    Q_OBJECT
private slots:
    void defaultRecord();
    void wiredFromType_data();
    void wiredFromType();
    void versionText_data();
    void versionText();
    void globalsStartAsDocumented();
    void waitKeepsEventsFlowing();
};

void TstDeviceState::defaultRecord()
{
    const DeviceAllInfo info;
    QCOMPARE(info.Vid, QStringLiteral("0"));
    QCOMPARE(info.Pid, QStringLiteral("0"));
    QVERIFY(info.Path.isEmpty() && info.ReceiverVersion.isEmpty() && info.MouseVersion.isEmpty());
    QCOMPARE(int(info.Cid) + int(info.Mid) + int(info.DeviceType) + info.DriveIndex, 0);
    QVERIFY(!info.Online && !info.Wired);
    QVERIFY(info.UsbAddress.isEmpty());
}

void TstDeviceState::wiredFromType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("wired");
    QTest::newRow("1 kHz receiver") << 0 << false;
    QTest::newRow("4 kHz receiver") << 1 << false;
    QTest::newRow("cable") << 2 << true;
    // A type outside the receiver values 0, 1, 4 and 5 falls on the wired side, so 3 and 6 count
    // as wired along with 2.
    QTest::newRow("type 3") << 3 << true;
    QTest::newRow("2 kHz receiver") << 4 << false;
    QTest::newRow("8 kHz receiver") << 5 << false;
    QTest::newRow("type 6") << 6 << true;
}

void TstDeviceState::wiredFromType()
{
    QFETCH(int, type);
    QFETCH(bool, wired);
    QCOMPARE(DeviceAllInfo::IsWiredType(quint8(type)), wired);
}

void TstDeviceState::versionText_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("0x0105") << 0x0105 << "v1.05";
    QTest::newRow("0x02FF") << 0x02FF << "v2.FF";
    QTest::newRow("0x010A") << 0x010A << "v1.0A";
    QTest::newRow("0x0000") << 0x0000 << "v0.00";
    // The high byte is printed in decimal and the low byte as two hex digits: 0x12 becomes 18,
    // while 0xFF in the second row stays FF.
    QTest::newRow("0x1200") << 0x1200 << "v18.00";
}

void TstDeviceState::versionText()
{
    QFETCH(int, word);
    QFETCH(QString, text);
    QCOMPARE(DeviceAllInfo::VersionText(quint16(word)), text);
}

void TstDeviceState::globalsStartAsDocumented()
{
    QCOMPARE(QByteArray(g_devicePath), QByteArray());
    // Read as raw bytes, so padding and fields added later have to be zero too.
    const auto* image = reinterpret_cast<const unsigned char*>(&g_flashData);
    QVERIFY(std::all_of(image, image + sizeof(FlashDataMap), [](unsigned char b) { return b == 0; }));
    QVERIFY(g_scanEnabled);
    QCOMPARE(g_repairImageCount.load(), 1);
    QCOMPARE(g_updateImageCount.load(), 1);
    QCOMPARE(g_importResult, 0);
    QCOMPARE(g_languageIndex, 0);
    QVERIFY(g_languageCode.isEmpty());
    QCOMPARE(g_appName, QStringLiteral("KV390X"));
    QCOMPARE(g_mouseDriveTestKey, QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\Mouse Drive Test"));
    QVERIFY(!g_userEditEnabled && !g_deviceOnline && !g_workerRunRequest);
    QVERIFY(!g_sensorPageLoaded && !g_lightPageLoaded && !g_buttonPageLoaded);
    QVERIFY(!g_sensorPageRefreshing && !g_lightPageRefreshing && !g_buttonPageRefreshing);
    QVERIFY(!g_postMsg && !g_configIni && !g_macroIni && !g_worker && !g_onlineCheckTimer);
    QVERIFY(!g_statusRereadClock.isValid());
    QCOMPARE(g_dongleRgb->Mode, 0);
    QVERIFY(std::all_of(g_usbAddressBuffer, g_usbAddressBuffer + UsbAddressBufferSize,
                        [](unsigned char b) { return b == 0; }));
    QCOMPARE(g_batteryStatus->Level + g_batteryStatus->Charging, 0);
    QCOMPARE(g_statusChanged->DpiChanged + g_statusChanged->BatteryChanged, 0);
    QCOMPARE(g_selectedDevice.Vid, QStringLiteral("0"));
}

// The wait lets queued calls and a report thread's blocking emit through, and lasts
// at least the given time.
void TstDeviceState::waitKeepsEventsFlowing()
{
    bool queuedRan = false;
    QTimer::singleShot(20, this, [&] { queuedRan = true; });

    bool slotRan = false;
    PostMsg::Connect(&PostMsg::SigFormReset, this, [&] { slotRan = true; });
    bool emitterReturned = false;
    QThread* reportThread = QThread::create([&] {
        PostMsg::Instance()->EmitSigFormReset();
        // The copy is taken right after the emit returns, so it is true only if the slot had
        // already run by then.
        emitterReturned = slotRan;
    });
    reportThread->start();

    QElapsedTimer clock;
    clock.start();
    // The slot belongs to this thread, so the emitter stays blocked until the wait processes
    // events; a plain sleep would leave queuedRan and slotRan false.
    WaitProcessingEvents(250);
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(queuedRan);
    // Joining first makes the thread's write visible here and lets the object be deleted, since Qt
    // aborts when a running QThread is destroyed.
    QVERIFY(reportThread->wait(2000));
    QVERIFY(emitterReturned);
    delete reportThread;
}

QTEST_GUILESS_MAIN(TstDeviceState)
#include "tst_device_state.moc"
