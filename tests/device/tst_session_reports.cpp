// The report dispatch against the simulated bus: reports go through the library's
// report thread to HidReportCallback, whose blocking emits reach a stand-in for the
// pages on the GUI thread. Each case compares the image, the signals and the library
// calls that follow.

#include "CallLog.h"
#include "HubRecorder.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QtTest>

#include <array>
#include <cstring>
#include <memory>

using namespace kvtest;
using hidusb::SimBus;

namespace {

// Feeds single device reports into an open session and checks what the callback makes of them.
// StartOn closes the old session, builds the bus, attaches a fresh recorder, opens the device and
// then empties recorder and call log, so a test sees just what its own reports cause. Inject puts
// one report on the bus and waits until it and its follow-up calls have settled. Results are read
// from g_flashData, the recorder's events and images, and the call log. Whether a full image has
// been taken in is session state: until then a changed field is not handed back.
const QString kReceiverLongRangeOn = QStringLiteral(
    "[Bus]\nDevices = R4, M1\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\nLedInfo = 0\nLongRange = on\n"
    "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\n");
const QString kCableMouse = QStringLiteral(
    "[Bus]\nDevices = M2\n[M2]\nKind = mouse\nPort = 2\nCable = 1\nFirmware = 0x020A\n");

// Takes ints so that values above 127, such as 0xFD, can be listed without a narrowing error; the
// cast to char keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray ImageBytes(const FlashDataMap& image, int offset, int length)
{
    return QByteArray(reinterpret_cast<const char*>(&image) + offset, length);
}

// `expected` occurs in `calls` in this order (other calls may come between).
bool InOrder(const QStringList& calls, const QStringList& expected)
{
    // Index of the next expected call, moved on at each match. Calls A, X, B against A, B end with
    // 2, the size of the list; a missing call leaves it short. Once it reaches the size, the bound
    // test before at() stops reads past the end.
    int at = 0;
    for (const QString& call : calls) {
        if (at < expected.size() && call == expected.at(at))
            ++at;
    }
    return at == expected.size();
}

// Keeps the order and repeats of the read requests and drops other library calls, so a status
// report's reads can be compared as one list.
QStringList Requests()
{
    QStringList requests;
    for (const QString& f : CalledFunctions()) {
        if (f.startsWith(QLatin1String("UsbServer_Read")))
            requests << f;
    }
    return requests;
}

int LogIndexOf(const QString& function)
{
    const auto log = SimBus::callLog();
    for (int i = 0; i < log.size(); ++i) {
        if (log.at(i).function == function)
            return i;
    }
    // Below any log size, so a call that was not made fails the order check in singleFieldReports.
    return -1;
}

MacroBlock SampleMacro()
{
    // Zeroed first, because the tests compare blocks with memcmp and stray bytes after the name or
    // the events would count.
    MacroBlock block{};
    const char name[] = "Copy";
    block.NameLength = 4;
    std::memcpy(block.Name, name, 4);
    block.EventCount = 4;
    const KeyEvent events[] = {{0, 1, 0xE0, 10}, {0, 1, 0x06, 10}, {1, 1, 0x06, 10}, {1, 1, 0xE0, 10}};
    std::memcpy(block.Events, events, sizeof events);
    return block;
}

bool BlockIsZero(const MacroBlock& block)
{
    static const MacroBlock zero{};
    return std::memcmp(&block, &zero, sizeof block) == 0;
}
} // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void singleFieldReports_data() { FieldReportRows(false); }
    void singleFieldReports();
    void fieldReportBeforeTheFirstImageHandsNothingBack_data() { FieldReportRows(true); }
    void fieldReportBeforeTheFirstImageHandsNothingBack();
    void ignoredReports_data();
    void ignoredReports();
    void fullImage_data();
    void fullImage();
    void reconnect_data();
    void reconnect();
    void reconnectKeepsBoundMacros_data();
    void reconnectKeepsBoundMacros();
    void statusReports_data();
    void statusReports();
    void restartRequestAcceptedOncePerThreeSeconds();
    void calibration_data();
    void calibration();
    void battery_data();
    void battery();
    void profile_data();
    void profile();
    void version_data();
    void version();
    void receiverColourAndLongRangeOff();

private:
    static void FieldReportRows(bool handedBackOnly);
    void StartOn(const QString& roster, const QString& deviceName);
    void Inject(int type, const QByteArray& payload, int address = -1);

    TestEnvironment m_env{TestEnvironment::ForSession()};
    std::unique_ptr<HubRecorder> m_probe;
};

// Runs before each data row too. Tests that need another bus call StartOn again, which closes this
// session first.
void ReportsTest::init()
{
    m_env.UseConfig(QString());
    StartOn(QString(), QStringLiteral("R4"));
}

void ReportsTest::cleanup()
{
    // The library stops before the recorder goes away, and Settle lets the deliveries still under
    // way finish, so that none of them reaches a destroyed recorder.
    UsbServer_Exit();
    Settle();
    m_probe.reset();
}

void ReportsTest::StartOn(const QString& roster, const QString& deviceName)
{
    UsbServer_Exit();
    ResetGlobals();
    QVERIFY(m_env.ResetBus(roster));
    m_probe = std::make_unique<HubRecorder>(HubRecorder::SessionSignals(), HubRecorder::Pages::StandIn);
    const DeviceAllInfo device = IdentifiedDevice(deviceName);
    QVERIFY(!device.Path.isEmpty());
    OpenSession(device);
    QVERIFY(Settle());
    // Whatever opening the session called or emitted is dropped here, after it has settled.
    SimBus::clearLog();
    m_probe->clear();
}

void ReportsTest::Inject(int type, const QByteArray& payload, int address)
{
    SimBus::injectReport(type, payload, address);
    QVERIFY(Settle());
}

// The one-field reports; with `handedBackOnly`, those after which the image goes back to the library.
void ReportsTest::FieldReportRows(bool handedBackOnly)
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("payload");
    // The place in g_flashData, which can differ from the address in the report: the lift-off
    // distance comes in at 0x0A and is stored at 0x05.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("handBack");
    QTest::addColumn<QString>("notCalled");

    const QString update = QStringLiteral("ProtocolDataUpdate");
    const QString hostCopy = QStringLiteral("SetDllProtocolData");
    QTest::newRow("report rate") << 0x00 << Bytes({0x10}) << 0x00 << Bytes({0x10}) << "SigUpDataReportRate(16)"
                                 << update << hostCopy;
    // The one row in which the image goes to the library's host copy and not to the mouse.
    QTest::newRow("dpi stage: host copy only")
        << 0x04 << Bytes({3}) << 0x02 << Bytes({3}) << "SigUpDataDPI(3)" << hostCopy << update;
    // The payload is the value and its complement, 2 + 0xFD = 0xFF, and the value alone is
    // compared in the image. Key debounce and 20K mode follow the same form.
    QTest::newRow("lift-off distance") << 0x0A << Bytes({2, 0xFD}) << 0x05 << Bytes({2}) << "SigUpDataLOD(2)" << update
                                       << hostCopy;
    QTest::newRow("key debounce") << 0xA9 << Bytes({7, 0xF8}) << 0x06 << Bytes({7}) << "SigUpDataDebunce(7)" << update
                                  << hostCopy;
    QTest::newRow("20K mode") << 0xE1 << Bytes({1, 0xFE}) << 0x2A << Bytes({1}) << "SigUpData20K(1)" << update
                              << hostCopy;
    // The two light blocks below are stored and shown without being handed back, so the second
    // test has nothing to check on them.
    if (handedBackOnly)
        return;
    QTest::newRow("dpi light block") << 0x4C << Bytes({2, 200, 5, 1, 0, 0, 0, 0}) << 0x9A << Bytes({2, 200, 5, 1})
                                     << "SigUpDataDPILed" << QString() << update;
    QTest::newRow("mouse light block") << 0xA0 << Bytes({3, 10, 20, 30, 4, 9, 1, 0, 0}) << 0x9E
                                       << Bytes({3, 10, 20, 30, 4, 9, 1}) << "SigUpDataLightLight" << QString()
                                       << update;
}

void ReportsTest::singleFieldReports()
{
    QFETCH(int, address);
    QFETCH(QByteArray, payload);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QFETCH(QString, event);
    QFETCH(QString, handBack);
    QFETCH(QString, notCalled);
    TakeInImage(g_flashData); // the session's first full image is in

    Inject(int(DeviceReportType::FlashData), payload, address);

    QCOMPARE(ImageBytes(g_flashData, offset, stored.size()), stored);
    QCOMPARE(m_probe->events, QStringList{event});
    QVERIFY(m_probe->allOnGuiThread);
    const QString signal = event.section(QLatin1Char('('), 0, 0);
    if (m_probe->images.contains(signal))
        QCOMPARE(ImageBytes(m_probe->images.value(signal), offset, stored.size()), stored);
    QCOMPARE(CallsOf(notCalled).size(), 0);
    // logSizeAt holds the log's length when the signal arrived: with a length of 3, a hand-back
    // made after it has index 3 or higher.
    if (!handBack.isEmpty()) {
        QCOMPARE(CallsOf(handBack).size(), 1);
        // The page has shown the value before the library gets the image.
        QVERIFY(LogIndexOf(handBack) >= m_probe->logSizeAt.value(signal));
    }
}

// Before the session's first full image the rest of the image is not the mouse's: the field is
// stored and shown, and the image goes neither to the mouse nor to the library's host copy.
void ReportsTest::fieldReportBeforeTheFirstImageHandsNothingBack()
{
    QFETCH(int, address);
    QFETCH(QByteArray, payload);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QFETCH(QString, event);

    // No TakeInImage comes before this, which is the one difference in setup from
    // singleFieldReports.
    Inject(int(DeviceReportType::FlashData), payload, address);

    QCOMPARE(ImageBytes(g_flashData, offset, stored.size()), stored);
    QCOMPARE(m_probe->events, QStringList{event});
    QCOMPARE(CallsOf(QStringLiteral("ProtocolDataUpdate")).size(), 0);
    QCOMPARE(CallsOf(QStringLiteral("SetDllProtocolData")).size(), 0);
}

void ReportsTest::ignoredReports_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("payload");

    // The type sits in byte 1 and the flash address in bytes 3 and 4, high byte first; the other
    // bytes are zero.
    const auto header = [](int type, int high = 0, int low = 0) { return Bytes({0, type, 0, high, low, 0, 0, 0}); };
    // An image is taken at exactly 6988 bytes, so one byte either way makes it a report to ignore.
    QTest::newRow("full image one byte short") << header(8) << QByteArray(6987, '\1');
    QTest::newRow("full image one byte long") << header(8) << QByteArray(6989, '\1');
    QTest::newRow("dpi stage with two bytes") << header(8, 0, 0x04) << Bytes({1, 2});
    QTest::newRow("lift-off with one byte") << header(8, 0, 0x0A) << Bytes({1});
    QTest::newRow("dpi light with seven bytes") << header(8, 0, 0x4C) << QByteArray(7, '\1');
    QTest::newRow("unknown address") << header(8, 0, 0x05) << Bytes({1});
    QTest::newRow("address high byte set") << header(8, 1, 0x00) << Bytes({1});
    QTest::newRow("long range off with nine bytes") << header(23) << QByteArray(9, '\0');
    QTest::newRow("long range off with eleven bytes") << header(23) << QByteArray(11, '\0');
    QTest::newRow("one-byte header") << Bytes({0}) << Bytes({1});
    QTest::newRow("empty header and payload") << QByteArray() << QByteArray();
    // Ten payload bytes, the length the status and long-range reports use, so the rows are dropped
    // for their type and not for being short.
    for (int type : {0, 1, 2, 3, 5, 6, 7, 11, 12, 13, 15, 16, 17, 19, 20, 22, 24, 100, 255})
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type)))
            << header(type) << Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

void ReportsTest::ignoredReports()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, payload);
    // A pattern that no row's payload contains, so a single stored byte would show up in the
    // comparison.
    std::memset(&g_flashData, 0x5A, sizeof g_flashData);
    const FlashDataMap before = g_flashData;

    SimBus::injectReport(header, payload);
    QVERIFY(Settle());

    QVERIFY(SameImage(g_flashData, before));
    QVERIFY2(m_probe->events.isEmpty(), qPrintable(m_probe->events.join(QLatin1Char(' '))));
    QVERIFY2(CalledFunctions().isEmpty(), qPrintable(CalledFunctions().join(QLatin1Char(' '))));
    // Shows that the report reached the callback and was dropped there; without it a lost report
    // would pass as an ignored one. CalledFunctions does not list this entry, or the check above
    // would fail.
    QCOMPARE(CallsOf(QStringLiteral("cb:report")).size(), 1);
}

void ReportsTest::fullImage_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("receiverEvents");
    QTest::addColumn<bool>("colourQueried");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("battery");

    QTest::newRow("receiver with LED information")
        << QString() << "R4" << QStringList{"SigIsUsb(0,1)", "SigRGBValue(1)"} << true << "v1.06"
        << "SigBattery(0,80,1)";
    // This roster sets LedInfo = 0: the colour is still queried, but no SigRGBValue follows.
    QTest::newRow("receiver with long range on")
        << kReceiverLongRangeOn << "R4" << QStringList{"SigIsUsb(0,1)", "SigLongRangeMode(1)"} << true << "v1.05"
        << "SigBattery(0,100,1)";
    // A mouse on a cable gets no colour query, though the long-range query is still expected in
    // the order check of fullImage.
    QTest::newRow("cable mouse") << kCableMouse << "M2" << QStringList{"SigIsUsb(1,1)"} << false << "v2.0A"
                                 << "SigBattery(1,100,1)";
}

void ReportsTest::fullImage()
{
    QFETCH(QString, roster);
    QFETCH(QString, device);
    QFETCH(QStringList, receiverEvents);
    QFETCH(bool, colourQueried);
    QFETCH(QString, version);
    QFETCH(QString, battery);
    StartOn(roster, device);
    const QString mouse = device == QLatin1String("R4") ? QStringLiteral("M1") : device;
    // Set after StartOn, because that resets the globals. The run request starts as true so that
    // its final false shows that taking in the image cleared it.
    g_showBatteryValue = 1;
    g_workerRunRequest = true;
    g_buttonPageLoaded = true; // stale flags of an earlier image
    QVERIFY(!FlashDataRead());

    UsbServer_ReadAllFlashData();
    QVERIFY(Settle());
    QVERIFY(FlashDataRead());

    const FlashDataMap onMouse = SimBus::mouseRecord(mouse);
    QVERIFY(SameImage(g_flashData, onMouse));
    // The ids go into the name as two hex digits: customer 10 gives 0A and model 3 gives 03.
    QCOMPARE(g_loadedCacheName, QStringLiteral("Device_CID0A_MID03.bin"));
    for (const char* signal : {"SigUpDataLightUIButton", "SigUpDataLightLight", "SigUpDataLightSensor"})
        QVERIFY2(SameImage(m_probe->images.value(QLatin1String(signal)), onMouse), signal);
    // The receiver's signals come ahead of the pages' image signals, and SigForm closes the first
    // part.
    const QStringList imageEvents = receiverEvents
                                    + QStringList{"SigUpDataLightUIButton", "SigUpDataLightLight",
                                                  "SigUpDataLightSensor", "SigForm"};
    QCOMPARE(m_probe->events.mid(0, imageEvents.size()).join(QLatin1Char(' ')), imageEvents.join(QLatin1Char(' ')));
    // The follow-up reads and their answers.
    QCOMPARE(
        m_probe->events.mid(imageEvents.size()).join(QLatin1Char(' ')),
        QStringList({"SigUpDataDPILed", battery, "SigSetver(0)", "SigUpDataConfigUI(4,0,1)"}).join(QLatin1Char(' ')));
    // The colour query is absent from this list because the cable row lacks it; it is counted on
    // its own below.
    QVERIFY(InOrder(CalledFunctions(), {"UsbServer_ReadDPILed", "UsbServer_ReadBatteryLevel", "UsbServer_ReadVersion",
                                        "UsbServer_ReadConfig", "UsbFinderC_GetLongRangeMode", "ProtocolDataUpdate"}));
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_Get4KDongleRGBValue")).size(), colourQueried ? 1 : 0);
    QVERIFY(g_buttonPageLoaded && g_lightPageLoaded && g_sensorPageLoaded);
    QVERIFY(g_onlineAfterRun);
    QVERIFY(!g_workerRunRequest);
    QCOMPARE(g_selectedDevice.MouseVersion, version);
    QCOMPARE(m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("MouseVer103")), version);

    // Reports reach the callback off the GUI thread; the pages run on it.
    const auto deliveries = CallsOf(QStringLiteral("cb:report"));
    // An empty list would pass the loop below without checking anything.
    QVERIFY(!deliveries.isEmpty());
    for (const auto& delivery : deliveries)
        QVERIFY(!delivery.guiThread);
    QVERIFY(m_probe->allOnGuiThread);
}

void ReportsTest::reconnect_data()
{
    // Two comma-separated numbers: long range first, LED mode second. A long-range value of 2 and
    // a mode of -1 force nothing, and text that is not a number or a missing second item leaves
    // the setting alone.
    QTest::addColumn<QString>("adveanced");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("colourWrites");
    QTest::addColumn<int>("longRangeWrites");

    QTest::newRow("shipped: nothing forced") << "2,-1" << QStringList() << 0 << 0;
    QTest::newRow("long range off, LED mode 1")
        << "0,1" << QStringList{"SigRGBValue(1)", "SigLongRangeMode(0)"} << 1 << 1;
    QTest::newRow("long range on, LED mode 3")
        << "1,3" << QStringList{"SigRGBValue(3)", "SigLongRangeMode(1)"} << 1 << 1;
    QTest::newRow("one item only") << "0" << QStringList{"SigLongRangeMode(0)"} << 0 << 1;
    QTest::newRow("not numbers") << "on,red" << QStringList() << 0 << 0;
}

void ReportsTest::reconnect()
{
    QFETCH(QString, adveanced);
    QFETCH(QStringList, events);
    QFETCH(int, colourWrites);
    QFETCH(int, longRangeWrites);
    m_env.UseConfig(TestEnvironment::ShippedConfigWith({{"Drive1", "Adveanced", adveanced}}));

    Inject(int(DeviceReportType::Reconnect), Bytes({1}));

    QCOMPARE(CallsOf(QStringLiteral("UsbServer_SetBatteryOptimizeEnable")).size(), 1);
    QCOMPARE(CallsOf(QStringLiteral("UsbServer_SetBatteryOptimizeEnable")).first().args, QStringLiteral("1"));
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_Set4KDongleRGB")).size(), colourWrites);
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_SetLongRangeMode")).size(), longRangeWrites);
    QCOMPARE(m_probe->events.mid(0, events.size()), events);
    QVERIFY(m_probe->events.contains(QStringLiteral("SigForm")));
    // The image that answered the reconnect skipped the receiver queries...
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_Get4KDongleRGBValue")).size(), 0);
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_GetLongRangeMode")).size(), 0);
    // Both flags hold for one reconnect: left set, the first would keep the next image from
    // querying the receiver.
    QVERIFY(!g_skipReceiverQuery && !g_reconnectClearMacros);

    // ...the next one queries again.
    SimBus::clearLog();
    UsbServer_ReadAllFlashData();
    QVERIFY(Settle());
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_Get4KDongleRGBValue")).size(), 1);
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_GetLongRangeMode")).size(), 1);
}

void ReportsTest::reconnectKeepsBoundMacros_data()
{
    // Counts keys from 1, so KeyParam3 is the default of the key with index 2, the one given the
    // stale block.
    QTest::addColumn<QString>("keyParam3");
    QTest::addColumn<bool>("staleKept");

    QTest::newRow("shipped defaults: no sequence key") << QString() << false;
    QTest::newRow("key 3 defaults to a multimedia key") << "0x05,0x00,0xE9" << true;
}

// A user binds macros to two keys, then the mouse drops off the receiver and comes back:
// both keys still hold their macros; key 3, which holds no macro, has its stale block cleared
// unless its configured default is a key sequence.
void ReportsTest::reconnectKeepsBoundMacros()
{
    QFETCH(QString, keyParam3);
    QFETCH(bool, staleKept);
    if (!keyParam3.isEmpty())
        m_env.UseConfig(TestEnvironment::ShippedConfigWith({{"Drive1", "KeyParam3", keyParam3}}));
    // Takes the mouse's image in first, so the key changes below start from the mouse's own data.
    UsbServer_ReadAllFlashData();
    QVERIFY(Settle());

    MacroBlock second = SampleMacro();
    std::memcpy(second.Name, "Paste", 5);
    second.NameLength = 5;
    second.Events[1].Code = 0x19;
    second.Events[2].Code = 0x19;
    const std::array<std::pair<int, MacroBlock>, 2> bound = {{{4, SampleMacro()}, {9, second}}};
    for (const auto& [key, macro] : bound) {
        // The second field is the key's own index, and the macro is later looked for in the block
        // with that index.
        const KeyAssignment assignment{uint8_t(KeyFunctionType::Macro), uint8_t(key), 1};
        QVERIFY(SetKeyMacro(key, &assignment, &macro));
    }
    const KeyAssignment middleButton{uint8_t(KeyFunctionType::MouseButton), 4, 0};
    const MacroBlock stale = SampleMacro();
    // The key is a plain mouse button, yet its block holds a macro: this is the stale block the
    // reconnect has to judge.
    QVERIFY(SetKeyMacro(2, &middleButton, &stale));
    // Makes sure a macro has reached the mouse before the link is cut.
    QCOMPARE(int(SimBus::mouseRecord(QStringLiteral("M1")).MacroBlocks[9].EventCount), 4);

    m_probe->clear();
    SimBus::setPowered(QStringLiteral("M1"), false);
    // The loss of the link is handled to its end before the mouse comes back, so the two changes
    // are not run together.
    QVERIFY(Settle());
    SimBus::setPowered(QStringLiteral("M1"), true); // link up: the mouse reports a reconnect
    QVERIFY(Settle());
    QVERIFY(m_probe->events.contains(QStringLiteral("SigForm")));

    const FlashDataMap onMouse = SimBus::mouseRecord(QStringLiteral("M1"));
    for (const auto& [key, macro] : bound) {
        QVERIFY2(std::memcmp(&onMouse.MacroBlocks[key], &macro, sizeof macro) == 0, qPrintable(QString::number(key)));
        QCOMPARE(int(onMouse.KeyAssignments[key].Type), int(KeyFunctionType::Macro));
    }
    QCOMPARE(BlockIsZero(onMouse.MacroBlocks[2]), !staleKept);
    // The clearing happens on both sides, so host, mouse and the image the page was shown agree at
    // the end.
    QVERIFY(SameImage(g_flashData, onMouse));
    QVERIFY(SameImage(m_probe->images.value(QStringLiteral("SigUpDataLightUIButton")), onMouse));
    QVERIFY(g_sequenceDefaultKeys.isEmpty());
}

void ReportsTest::statusReports_data()
{
    QTest::addColumn<int>("changeFlags");
    QTest::addColumn<int>("fieldFlags");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("flashReads");

    const QStringList none;
    QTest::newRow("dpi") << 0x01 << 0 << QStringList{"UsbServer_ReadCurrentDPI"} << none;
    QTest::newRow("report rate") << 0x02 << 0 << QStringList{"UsbServer_ReadReportRate"} << none;
    QTest::newRow("dpi light") << 0x08 << 0 << QStringList{"UsbServer_ReadDPILed"} << none;
    QTest::newRow("light bar") << 0x20 << 0 << QStringList{"UsbServer_ReadLedBar"} << none;
    QTest::newRow("battery") << 0x40 << 0 << QStringList{"UsbServer_ReadBatteryLevel"} << none;
    // 0x6B is 0x01 + 0x02 + 0x08 + 0x20 + 0x40. The requests do not follow the bit order: battery
    // 0x40 comes before light bar 0x20 and dpi light 0x08.
    QTest::newRow("all changes, in order")
        << 0x6B << 0
        << QStringList{"UsbServer_ReadCurrentDPI", "UsbServer_ReadReportRate", "UsbServer_ReadBatteryLevel",
                       "UsbServer_ReadLedBar", "UsbServer_ReadDPILed"}
        << none;
    // 0x13 sets bits 0x01, 0x02 and 0x10, one two-byte read for each, at the addresses of lift-off
    // distance, key debounce and 20K mode.
    QTest::newRow("field flags before change flags")
        << 0x01 << 0x13
        << QStringList{"UsbServer_ReadFalshData", "UsbServer_ReadFalshData", "UsbServer_ReadFalshData",
                       "UsbServer_ReadCurrentDPI"}
        << QStringList{"0xa, 2, 0", "0xa9, 2, 0", "0xe1, 2, 0"};
    // 0x90 and 0xEC are the bits the rows above leave out, apart from change flag 0x04, which asks
    // for a restart and has its own test.
    QTest::newRow("unused bits") << 0x90 << 0xEC << QStringList() << none;
}

void ReportsTest::statusReports()
{
    QFETCH(int, changeFlags);
    QFETCH(int, fieldFlags);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, flashReads);

    QByteArray payload(10, '\0');
    payload[0] = char(changeFlags);
    payload[1] = char(fieldFlags);
    Inject(int(DeviceReportType::StatusChanged), payload);

    QCOMPARE(Requests(), requests);
    QStringList args;
    for (const auto& call : CallsOf(QStringLiteral("UsbServer_ReadFalshData")))
        args << call.args;
    QCOMPARE(args, flashReads);
    QVERIFY(!g_sessionRestartRequest);
}

void ReportsTest::restartRequestAcceptedOncePerThreeSeconds()
{
    QByteArray restart(10, '\0');
    restart[0] = 0x04;
    // Stands for a worker that has just started; the request is refused while this clock is under
    // three seconds.
    g_statusRereadClock.start();
    Inject(int(DeviceReportType::StatusChanged), restart);
    QVERIFY2(!g_sessionRestartRequest, "within 3 s of the worker's start");

    g_statusRereadClock.invalidate(); // as if long ago
    Inject(int(DeviceReportType::StatusChanged), restart);
    QVERIFY(g_sessionRestartRequest);
    QVERIFY(g_forceParamReload);

    // The accepted request has started the three seconds again, so with the flags cleared they
    // show whether the next one is refused.
    g_sessionRestartRequest = false;
    g_forceParamReload = false;
    Inject(int(DeviceReportType::StatusChanged), restart);
    QVERIFY2(!g_sessionRestartRequest && !g_forceParamReload, "a second request within 3 s is ignored");
    QVERIFY(Requests().isEmpty());
}

void ReportsTest::calibration_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("payloadLength");
    QTest::addColumn<QList<QPoint>>("travel"); // (left, right) per report
    QTest::addColumn<QStringList>("events");

    // 100 is fully down and 0 fully up. A signal names the key, 0 left and 1 right, then 0 for
    // pressed or 1 for released. The release repeats with the later report at 0, while the right
    // key, which was not down, sends nothing.
    QTest::newRow("left pressed, released, still released")
        << true << 10 << QList<QPoint>{{100, 0}, {0, 0}, {0, 0}}
        << QStringList{"SigPairKey(0,0)", "SigPairKey(0,1)", "SigPairKey(0,1)"};
    QTest::newRow("right pressed and released")
        << true << 10 << QList<QPoint>{{0, 100}, {0, 0}} << QStringList{"SigPairKey(1,0)", "SigPairKey(1,1)"};
    QTest::newRow("both at the bottom") << true << 10 << QList<QPoint>{{100, 100}}
                                        << QStringList{"SigPairKey(0,0)", "SigPairKey(1,0)"};
    // Between the two ends nothing is sent: 99 does not yet count as down.
    QTest::newRow("half travel") << true << 10 << QList<QPoint>{{50, 99}} << QStringList();
    QTest::newRow("not calibrating") << false << 10 << QList<QPoint>{{100, 0}, {0, 0}} << QStringList();
    QTest::newRow("payload without travel bytes") << true << 9 << QList<QPoint>{{100, 0}} << QStringList();
}

void ReportsTest::calibration()
{
    QFETCH(bool, active);
    QFETCH(int, payloadLength);
    QFETCH(QList<QPoint>, travel);
    QFETCH(QStringList, events);
    g_calibrationState.Active = active;

    for (const QPoint& keys : travel) {
        QByteArray payload(10, '\0');
        payload[8] = char(keys.x());
        payload[9] = char(keys.y());
        // Cut to nine bytes, the payload still has the left travel in byte 8 but lacks the right
        // one in byte 9, and neither is used.
        Inject(int(DeviceReportType::StatusChanged), payload.left(payloadLength));
    }
    QCOMPARE(m_probe->events, events);
}

void ReportsTest::battery_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("showValue");
    QTest::addColumn<QString>("event");

    QTest::newRow("level, charging") << Bytes({55, 1, 0, 0, 0, 0}) << 1 << "SigBattery(1,55,1)";
    // Byte 4 bit 0 says that byte 5 holds the exact value, which replaces the level: 77 instead of
    // 55.
    QTest::newRow("exact value present") << Bytes({55, 0, 0, 0, 1, 77}) << 1 << "SigBattery(0,77,1)";
    // Byte 5 comes out as signed here: 0xF6 is 246, and 246 - 256 = -10.
    QTest::newRow("exact value negative") << Bytes({55, 0, 0, 0, 0x03, 0xF6}) << 0 << "SigBattery(0,-10,0)";
    QTest::newRow("flag bit 1 only") << Bytes({55, 0, 0, 0, 0x02, 77}) << 0 << "SigBattery(0,55,0)";
    // Missing bytes count as not charging and no exact value. The signal's last argument is 1 for
    // a show value of 1; 0 and 2 both give 0.
    QTest::newRow("short payload") << Bytes({42}) << 2 << "SigBattery(0,42,0)";
}

void ReportsTest::battery()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, showValue);
    QFETCH(QString, event);
    g_showBatteryValue = showValue;
    Inject(int(DeviceReportType::Battery), payload);
    QCOMPARE(m_probe->events, QStringList{event});
}

void ReportsTest::profile_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("event");
    // The slot is taken from a payload of exactly one byte; with none or two the signal carries
    // zeros.
    QTest::newRow("slot 2") << Bytes({2}) << "SigUpDataConfigUI(4,2,1)";
    QTest::newRow("empty") << QByteArray() << "SigUpDataConfigUI(0,0,0)";
    QTest::newRow("two bytes") << Bytes({1, 0}) << "SigUpDataConfigUI(0,0,0)";
}

void ReportsTest::profile()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, event);
    Inject(int(DeviceReportType::Profile), payload);
    QCOMPARE(m_probe->events, QStringList{event});
}

void ReportsTest::version_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("text");
    QTest::newRow("0x0105") << "0x0105"
                            << "v1.05";
    QTest::newRow("0x020A") << "0x020A"
                            << "v2.0A";
    QTest::newRow("0x00FF") << "0x00FF"
                            << "v0.FF";
}

void ReportsTest::version()
{
    QFETCH(QString, firmware);
    QFETCH(QString, text);
    StartOn(
        QStringLiteral("[Bus]\nDevices = M2\n[M2]\nKind = mouse\nPort = 2\nCable = 1\nFirmware = %1\n").arg(firmware),
        QStringLiteral("M2"));
    // The payload is zero in both bytes: the version comes from the device itself, by the one
    // GetVersion call counted below.
    Inject(int(DeviceReportType::Version), Bytes({0, 0}));
    QCOMPARE(g_selectedDevice.MouseVersion, text);
    QCOMPARE(m_env.registry.value(g_mouseDriveTestKey, QStringLiteral("MouseVer103")), text);
    QCOMPARE(m_probe->events, QStringList{"SigSetver(0)"});
    QCOMPARE(CallsOf(QStringLiteral("UsbFinderC_GetVersion")).size(), 1);
}

void ReportsTest::receiverColourAndLongRangeOff()
{
    g_dongleRgb->Mode = 2;
    Inject(int(DeviceReportType::ReceiverColour), Bytes({2}));
    // Ten bytes is the length this report is taken at; ignoredReports covers nine and eleven.
    Inject(int(DeviceReportType::LongRangeOff), QByteArray(10, '\0'));
    QCOMPARE(m_probe->events, (QStringList{"SigRGBValue(2)", "SigLongRangeMode(0)"}));
    QVERIFY(CalledFunctions().isEmpty());
}

QTEST_MAIN(ReportsTest)
#include "tst_session_reports.moc"
