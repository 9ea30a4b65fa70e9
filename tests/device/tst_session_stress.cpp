// Races between the GUI thread and the library's report thread, driven through
// report injection on the simulated bus. Each case runs for a bounded time and
// checks that what the GUI thread sees or sends is always whole.

#include "CallLog.h"
#include "ReportInjector.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/DeviceCache.h"
#include "device/DeviceEnumeration.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"
#include "device/PostMsg.h"
#include "device/Worker.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace kvtest;
using hidusb::SimBus;

namespace {
constexpr qint64 kRaceMs = 2500;
constexpr int kMaxRounds = 4000;
constexpr int kCacheEvery = 25;
constexpr int kMinVersionReports = 50;
constexpr int kVersionBatch = 64;
const QString kReceiverAndCableMouse = QStringLiteral(
    "[Bus]\nDevices = R4, M1, M2\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
    "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\n"
    "[M2]\nKind = mouse\nPort = 2\nCable = 1\n");
const QString kCableMouse = QStringLiteral("[Bus]\nDevices = M2\n[M2]\nKind = mouse\nPort = 2\nCable = 1\n");

bool StagesZero(const FlashDataMap& image)
{
    static const DpiStageEntry zero[8]{};
    return std::memcmp(image.DpiStages, zero, sizeof zero) == 0;
}
} // namespace

class StressTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectedDeviceIdentifiedWhileVersionReportsArrive();
    void sentAndCachedImagesAreWholeWhileFullImagesArrive();
    void workerPassesWhileTheSelectionChanges();

private:
    TestEnvironment m_env{TestEnvironment::ForSession()};
};

// The hub lives on the GUI thread, as in the program, where it is made at start.
void StressTest::initTestCase()
{
    QCOMPARE(PostMsg::Instance()->thread(), QThread::currentThread());
}

void StressTest::init()
{
    m_env.UseConfig(QString());
    UsbServer_Exit();
    ResetGlobals();
}

void StressTest::cleanup()
{
    UsbServer_Exit();
    Settle();
}

// The device page's scan identifies the selected receiver again and again (which
// refreshes the selected record) while the mouse behind it reports its version.
void StressTest::selectedDeviceIdentifiedWhileVersionReportsArrive()
{
    QVERIFY(m_env.ResetBus(QString()));
    const DeviceAllInfo receiver = IdentifiedDevice(QStringLiteral("R4"));
    QVERIFY(!receiver.Path.isEmpty());
    OpenSession(receiver);
    QVERIFY(Settle());
    const QByteArray path = receiver.Path.toLatin1();
    const QString expected = DeviceAllInfo::VersionText(quint16(UsbFinderC_GetVersion(path.constData())));
    QVERIFY(expected != QLatin1String("v0.00"));

    ReportInjector versions([] {
        for (int i = 0; i < kVersionBatch; ++i)
            SimBus::injectReport(int(DeviceReportType::Version), QByteArray(2, '\0'));
    });
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while (clock.elapsed() < kRaceMs) {
        DeviceAllInfo record;
        record.Path = receiver.Path;
        QCOMPARE(IdentifyDevice(&record, path.constData()), IdentifyResult::Matched);
        QCoreApplication::processEvents();
        ++rounds;
    }
    versions.Stop();
    QVERIFY(Settle());
    qInfo("%d identifications, %d version reports", rounds, versions.Batches() * kVersionBatch);
    QVERIFY2(versions.Batches() * kVersionBatch >= kMinVersionReports, qPrintable(QString::number(versions.Batches())));
    QCOMPARE(g_selectedDevice.Path, receiver.Path);
    QCOMPARE(g_selectedDevice.MouseVersion, expected);
}

// Full images arrive back to back while the GUI thread calls a setter after each
// step and now and then writes the image cache: the mouse and the cache file must
// never receive a half-parsed image (all DPI stages zero).
void StressTest::sentAndCachedImagesAreWholeWhileFullImagesArrive()
{
    QVERIFY(m_env.ResetBus(kCableMouse));
    const DeviceAllInfo mouse = IdentifiedDevice(QStringLiteral("M2"));
    QVERIFY(!mouse.Path.isEmpty());
    OpenSession(mouse);
    QVERIFY(Settle());
    QVERIFY(!StagesZero(SimBus::mouseRecord(QStringLiteral("M2"))));
    const QByteArray flash = SimBus::mouseFlash(QStringLiteral("M2"));
    QCOMPARE(flash.size(), 6988);
    SimBus::injectReport(int(DeviceReportType::FlashData), flash, 0x00);
    QVERIFY(Settle());
    QVERIFY(!StagesZero(g_flashData));

    ReportInjector images([&flash] { SimBus::injectReport(int(DeviceReportType::FlashData), flash, 0x00); });
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    int sent = 0;
    int tornSent = 0;
    int cached = 0;
    int tornCached = 0;
    while (clock.elapsed() < kRaceMs && rounds < kMaxRounds) {
        if (SetReportRate(quint8(rounds & 1))) {
            ++sent;
            if (StagesZero(SimBus::mouseRecord(QStringLiteral("M2"))))
                ++tornSent;
        }
        if (rounds % kCacheEvery == 0 && WriteLiveImageToCache()) {
            FlashDataMap read{};
            QVERIFY(ReadDeviceCache(DeviceCacheName(mouse.Cid, mouse.Mid), &read));
            ++cached;
            if (StagesZero(read))
                ++tornCached;
        }
        QCoreApplication::processEvents();
        ++rounds;
    }
    images.Stop();
    QVERIFY(Settle());
    QVERIFY2(sent > rounds / 2, qPrintable(QStringLiteral("%1 of %2").arg(sent).arg(rounds)));
    QVERIFY(images.Batches() > 10);
    QVERIFY(cached > 0);
    QCOMPARE(tornSent, 0);
    QCOMPARE(tornCached, 0);
}

// The device page switches the selection between two devices again and again, each
// switch starting a worker pass that reads the selection and opens a session whose
// full image the report thread handles with the selection of that moment.
void StressTest::workerPassesWhileTheSelectionChanges()
{
    QVERIFY(m_env.ResetBus(kReceiverAndCableMouse));
    const DeviceAllInfo devices[] = {IdentifiedDevice(QStringLiteral("R4")), IdentifiedDevice(QStringLiteral("M2"))};
    QVERIFY(!devices[0].Path.isEmpty() && !devices[1].Path.isEmpty());
    auto worker = std::make_unique<Worker>(nullptr);
    g_worker = worker.get();
    g_sessionActive = 1;

    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while (clock.elapsed() < kRaceMs) {
        DeviceAllInfo next = devices[rounds % 2];
        next.Path = QString::fromLatin1(next.Path.toLatin1()); // a text of its own, freed when replaced
        SelectDevice(next);
        QCoreApplication::processEvents();
        ++rounds;
    }
    ClearWorkerRunRequest();
    QVERIFY(worker->wait(5000));
    QVERIFY(Settle());
    g_worker = nullptr;
    worker.reset();
    const DeviceAllInfo& last = devices[(rounds - 1) % 2];
    QCOMPARE(g_selectedDevice.Path, last.Path);
    QCOMPARE(QByteArray(g_devicePath.load()), last.Path.toLatin1());
    QVERIFY(CallsOf(QStringLiteral("UsbServerC_Start")).size() > 2);
}

QTEST_GUILESS_MAIN(StressTest)
#include "tst_session_stress.moc"
