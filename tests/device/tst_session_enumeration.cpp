// Enumeration, identification and selection of the session's device on the simulated bus.

#include "CallLog.h"
#include "HubRecorder.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/DeviceEnumeration.h"
#include "device/GlobalState.h"
#include "device/Worker.h"

#include "SimBus.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kvtest;
using hidusb::SimBus;

// Runs enumeration, identification and selection against a simulated bus described by ini text.
// Roster and the section constants build that text, ResetBus loads it, and the tests then read the
// outcome from g_scannedDevices, g_selectedDevice and g_devicePath and count the library's queries
// in the call log. These globals are shared, so init resets them and the configuration before each
// test and each data row. A selection has to be set before a scan for the scan to identify the
// devices.
Q_DECLARE_METATYPE(IdentifyResult)
Q_DECLARE_METATYPE(kvtest::TestEnvironment::IniChange)

namespace {
const QStringList kVids{QStringLiteral("4B56")};
// EnumerateDevices lists its finds by the order of these product ids, not by port or roster order,
// so 0390 comes ahead of 4390.
const QStringList kPids{QStringLiteral("0390"), QStringLiteral("1390"), QStringLiteral("2390"), QStringLiteral("4390"),
                        QStringLiteral("8390")};

QString Roster(const QString& devices, const QString& sections)
{
    return QStringLiteral("[Bus]\nDevices = %1\n%2").arg(devices, sections);
}

const QString kReceiver = QStringLiteral("[R4]\nKind = receiver\nClass = 4\nPort = 1\n");
// A mouse paired to the receiver is reached through R4 and gets no entry of its own in the scan.
const QString kLinkedMouse = QStringLiteral("[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\n");

// The extra lines end the section, so each has to bring its own line break or the next section's
// header would run into it.
QString CableMouse(const QString& name, int port, const QString& extra = QString())
{
    return QStringLiteral("[%1]\nKind = mouse\nPort = %2\nCable = 1\n%3").arg(name).arg(port).arg(extra);
}
} // namespace

class EnumerationTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void enumerateWithoutSelection();
    void enumerateWithSelection();
    void identify_data();
    void identify();
    void identifyRefreshesSelectedDevice();
    void selectDevice_data();
    void selectDevice();
    void devicePathCopiesStayValid();

private:
    TestEnvironment m_env{TestEnvironment::ForSession()};
};

void EnumerationTest::init()
{
    m_env.UseConfig(QString());
    ResetGlobals();
}

void EnumerationTest::enumerateWithoutSelection()
{
    QVERIFY(m_env.ResetBus(Roster("R4, M1, M2", kReceiver + kLinkedMouse + CableMouse("M2", 2))));
    EnumerateDevices(kVids, kPids);

    QCOMPARE(g_scannedDevices.size(), 2);
    const DeviceAllInfo& cable = g_scannedDevices.at(0); // product ids in list order
    const DeviceAllInfo& receiver = g_scannedDevices.at(1);
    QCOMPARE(cable.Path, QString::fromLatin1(SimBus::path("M2")));
    QCOMPARE(cable.Pid, QStringLiteral("0390"));
    QCOMPARE(cable.ReceiverVersion, QStringLiteral("v1.05")); // a cable mouse's own firmware
    QCOMPARE(receiver.Path, QString::fromLatin1(SimBus::path("R4")));
    QCOMPARE(receiver.Vid, QStringLiteral("4B56"));
    QCOMPARE(receiver.Pid, QStringLiteral("4390"));
    QCOMPARE(receiver.ReceiverVersion, QStringLiteral("v1.02"));
    for (const DeviceAllInfo& d : qAsConst(g_scannedDevices)) {
        QVERIFY(!d.Online);
        QCOMPARE(int(d.Cid), 0); // not identified while nothing is selected
    }
    QCOMPARE(CallsOf("UsbFinderC_GetDeviceInfo").size(), 0);
}

void EnumerationTest::enumerateWithSelection()
{
    // The second configured model gets MID 4, which M3 reports; M4 has customer id 11 and fits
    // neither model.
    m_env.UseConfig(TestEnvironment::ShippedConfigWith({{"Option", "DeviceTotal", "2"}, {"Drive2", "MID", "4"}}));
    QVERIFY(m_env.ResetBus(Roster("R4, M1, M3, M4", kReceiver + kLinkedMouse + CableMouse("M3", 2, "Mid = 4\n")
                                                        + CableMouse("M4", 4, "Cid = 11\n"))));
    // The record starts with a path and a mouse version only, so the online flag, address and
    // receiver version checked below must come from the scan.
    DeviceAllInfo selected;
    selected.Path = QString::fromLatin1(SimBus::path("R4"));
    selected.MouseVersion = QStringLiteral("v1.05");
    SetSelectedDevice(selected);

    EnumerateDevices(kVids, kPids);

    QStringList paths;
    for (const DeviceAllInfo& d : qAsConst(g_scannedDevices))
        paths << d.Path;
    // The mouse of the other configured model is left out; the foreign one stays.
    QCOMPARE(paths, (QStringList{QString::fromLatin1(SimBus::path("M4")), QString::fromLatin1(SimBus::path("R4"))}));
    // With two models configured the valid indexes are 0 and 1; 2, the count itself, marks a
    // device that matches neither.
    QCOMPARE(g_scannedDevices.at(0).DriveIndex, 2);
    QCOMPARE(QByteArray(g_devicePath), SimBus::path("R4"));
    QCOMPARE(QByteArray::fromStdString(g_devicePathStore), SimBus::path("R4"));
    QVERIFY(g_selectedDevice.Online);
    QCOMPARE(g_selectedDevice.UsbAddress, QByteArray::fromHex("5A3C01"));
    QCOMPARE(g_selectedDevice.MouseVersion, QStringLiteral("v1.05"));
    QCOMPARE(g_selectedDevice.ReceiverVersion, QStringLiteral("v1.02"));
}

void EnumerationTest::identify_data()
{
    QTest::addColumn<QString>("roster");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QList<TestEnvironment::IniChange>>("config");
    QTest::addColumn<int>("zeroAnswers");
    QTest::addColumn<IdentifyResult>("result");
    QTest::addColumn<int>("driveIndex");
    QTest::addColumn<bool>("wired");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("queries");

    using Changes = QList<TestEnvironment::IniChange>;
    const QString linked = Roster("R4, M1", kReceiver + kLinkedMouse);
    const QString cable = Roster("M2", CableMouse("M2", 2));
    QTest::newRow("receiver with its mouse")
        << linked << "R4" << Changes() << 0 << IdentifyResult::Matched << 0 << false << true << 1;
    QTest::newRow("mouse on a cable") << cable << "M2" << Changes() << 0 << IdentifyResult::Matched << 0 << true << true
                                      << 1;
    // The extra Powered line lands in the M1 section because kLinkedMouse comes last. The receiver
    // still answers with the model, so the result is a match that is not online.
    QTest::newRow("receiver, mouse switched off")
        << Roster("R4, M1", kReceiver + kLinkedMouse + "Powered = 0\n") << "R4" << Changes() << 0
        << IdentifyResult::Matched << 0 << false << false << 1;
    QTest::newRow("eight zero answers") << linked << "R4" << Changes() << 8 << IdentifyResult::Matched << 0 << false
                                        << true << 9;
    // The limit lies between this row and the one before: after eight zero answers the ninth one
    // is used, after nine a tenth query goes out but the result is still no answer.
    QTest::newRow("nine zero answers: the tenth is not used")
        << linked << "R4" << Changes() << 9 << IdentifyResult::NoAnswer << 1 << false << false << 10;
    QTest::newRow("receiver never paired")
        << Roster("R4", kReceiver) << "R4" << Changes() << 0 << IdentifyResult::NoAnswer << 1 << false << false << 10;
    // A nonzero answer ends the retries even when it matches no model, and the wired flag is still
    // set from it.
    QTest::newRow("unknown model") << Roster("M2", CableMouse("M2", 2, "Mid = 4\n")) << "M2" << Changes() << 0
                                   << IdentifyResult::UnknownModel << 1 << true << false << 1;
    QTest::newRow("foreign customer") << Roster("M2", CableMouse("M2", 2, "Cid = 11\n")) << "M2" << Changes() << 0
                                      << IdentifyResult::ForeignDevice << 1 << true << false << 1;
    // Sections count from 1 and indexes from 0: Drive2 and Drive3 both carry MID 3, the first of
    // them wins, and the result is 1.
    QTest::newRow("second and third model share the MID") << cable << "M2"
                                                          << Changes{{"Option", "DeviceTotal", "3"},
                                                                     {"Drive1", "MID", "7"},
                                                                     {"Drive2", "MID", "3"},
                                                                     {"Drive3", "MID", "3"}}
                                                          << 0 << IdentifyResult::Matched << 1 << true << true << 1;
    // With no models the device is asked once and the record keeps its defaults, which is why
    // wired is false for a cable mouse.
    QTest::newRow("no model configured: record untouched") << cable << "M2" << Changes{{"Option", "DeviceTotal", "0"}}
                                                           << 0 << IdentifyResult::NoAnswer << 0 << false << false << 1;
}

void EnumerationTest::identify()
{
    QFETCH(QString, roster);
    QFETCH(QString, device);
    QFETCH(QList<TestEnvironment::IniChange>, config);
    QFETCH(int, zeroAnswers);
    QFETCH(IdentifyResult, result);
    QFETCH(int, driveIndex);
    QFETCH(bool, wired);
    QFETCH(bool, online);
    QFETCH(int, queries);
    if (!config.isEmpty())
        m_env.UseConfig(TestEnvironment::ShippedConfigWith(config));
    QVERIFY(m_env.ResetBus(roster));
    if (zeroAnswers)
        SimBus::zeroIdentityAnswers(device, zeroAnswers);

    // The local array owns the bytes that constData hands to IdentifyDevice and must outlive the
    // call.
    const QByteArray path = SimBus::path(device);
    DeviceAllInfo record;
    record.Path = QString::fromLatin1(path);
    QCOMPARE(IdentifyDevice(&record, path.constData()), result);
    QCOMPARE(record.DriveIndex, driveIndex);
    QCOMPARE(record.Wired, wired);
    QCOMPARE(record.Online, online);
    QCOMPARE(CallsOf("UsbFinderC_GetDeviceInfo").size(), queries);
    // The rows without a match give no expected ids, so ids, type and address are compared for
    // matches alone. Type 2 is the cable and 1 the class 4 receiver.
    if (result == IdentifyResult::Matched) {
        QCOMPARE(int(record.Cid), 10);
        QCOMPARE(int(record.Mid), 3);
        QCOMPARE(int(record.DeviceType), wired ? 2 : 1);
        QCOMPARE(record.UsbAddress.size(), 3);
    }
}

void EnumerationTest::identifyRefreshesSelectedDevice()
{
    QVERIFY(m_env.ResetBus());
    const QByteArray path = SimBus::path("R4");
    DeviceAllInfo selected;
    selected.Path = QString::fromLatin1(path);
    // Differs from the version in the record below, so an overwrite would show; the receiver
    // version is left empty to be filled in.
    selected.MouseVersion = QStringLiteral("v9.99");
    SetSelectedDevice(selected);
    DeviceAllInfo record;
    record.Path = g_selectedDevice.Path;
    record.MouseVersion = QStringLiteral("v1.05");
    record.ReceiverVersion = QStringLiteral("v1.02");

    QCOMPARE(IdentifyDevice(&record, path.constData()), IdentifyResult::Matched);
    QVERIFY(g_selectedDevice.Online);
    QCOMPARE(int(g_selectedDevice.DeviceType), 1);
    QCOMPARE(g_selectedDevice.MouseVersion, QStringLiteral("v9.99"));    // kept
    QCOMPARE(g_selectedDevice.ReceiverVersion, QStringLiteral("v1.02")); // was empty
}

void EnumerationTest::selectDevice_data()
{
    QTest::addColumn<bool>("powered");
    QTest::newRow("mouse online") << true;
    QTest::newRow("mouse offline") << false;
}

void EnumerationTest::selectDevice()
{
    QFETCH(bool, powered);
    QVERIFY(m_env.ResetBus());
    SimBus::setPowered("M1", powered);
    // g_worker points at this stack object, so the pass has to end before the function returns;
    // the wait for finished below covers that.
    Worker worker(nullptr);
    g_worker = &worker;
    QSignalSpy passes(&worker, &QThread::finished);
    const char* before = g_devicePath;
    const DeviceAllInfo record = IdentifiedDevice("R4");

    SelectDevice(record);

    // An offline mouse is not selected: the selected record stays empty and the path keeps the
    // text it had before the call, here "a".
    QCOMPARE(g_selectedDevice.Path, powered ? record.Path : QString());
    QCOMPARE(QByteArray(g_devicePath), powered ? SimBus::path("R4") : QByteArray("a"));
    if (!powered)
        QCOMPARE(g_devicePath, before);
    // A pass starts either way; with the device pages hidden it only ends the request.
    QTRY_COMPARE(passes.count(), 1);
    QVERIFY(!g_workerRunRequest);
}

void EnumerationTest::devicePathCopiesStayValid()
{
    SetDevicePath("sim:usb1-1:R4");
    // The pointer is kept across the next SetDevicePath, so the old text must stay in memory after
    // the global moves on.
    const char* first = g_devicePath;
    SetDevicePath("sim:usb1-3:M1");
    QCOMPARE(QByteArray(g_devicePath), QByteArray("sim:usb1-3:M1"));
    QCOMPARE(QByteArray(first), QByteArray("sim:usb1-1:R4")); // a reader of the old path is safe
    SetDevicePath("sim:usb1-1:R4");
    QCOMPARE(g_devicePath, first);
}

QTEST_MAIN(EnumerationTest)
#include "tst_session_enumeration.moc"
