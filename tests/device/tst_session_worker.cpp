// The worker thread and the device page's USB-change callback against the simulated
// bus, with real threads: session start online and offline, the online poll, session
// restarts, keeping, switching and losing the device, and ending the thread while a
// pass waits in a blocking emit.

#include "CallLog.h"
#include "HubRecorder.h"
#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/DeviceCache.h"
#include "device/DeviceScanCallback.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/settings/UpDateRepair.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QPointer>
#include <QSemaphore>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace kvtest;
using hidusb::SimBus;

namespace {
const QString kReceiverAndForeignCableMouse = QStringLiteral(
    "[Bus]\nDevices = R4, M1, M2\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
    "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\n"
    "[M2]\nKind = mouse\nPort = 2\nCable = 1\n");

FlashDataMap CachedImage()
{
    FlashDataMap image{};
    image.ReportRate = 0x40;
    image.DpiStageCount = 6;
    image.KeyDebounce = 9;
    image.MouseLightMode = 5;
    return image;
}

QString SessionPathOfLastStart()
{
    const auto starts = CallsOf(QStringLiteral("UsbServerC_Start"));
    return starts.isEmpty() ? QString() : starts.last().args;
}
} // namespace

class WorkerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void onlineSessionStart();
    void passWithoutRequestOrPages();
    void offlineSessionStart_data();
    void offlineSessionStart();
    void offlineMouseComesBack();
    void pendingOfflineWhilePagesHidden_data();
    void pendingOfflineWhilePagesHidden();
    void restartAfterStatusReport();
    void onlineTimerPolls();
    void scanKeepsSelectedDevice();
    void scanSwitchesReceiverToCable();
    void scanDropsVanishedDevice_data();
    void scanDropsVanishedDevice();
    void scanWithOnlyForeignDevices();
    void scanAsksVisibleRepairDialog();
    void closeWhileBlockedInEmit_data();
    void closeWhileBlockedInEmit();

private:
    void Select(const QString& name);
    void RunPass();

    TestEnvironment m_env{TestEnvironment::ForSession()};
    std::unique_ptr<HubRecorder> m_probe;
    Worker* m_worker = nullptr;
};

void WorkerTest::init()
{
    m_env.UseConfig(QString());
    ResetGlobals();
    QVERIFY(m_env.ResetBus());
    m_probe = std::make_unique<HubRecorder>(HubRecorder::SessionSignals(), HubRecorder::Pages::StandIn);
    m_worker = new Worker(nullptr);
    g_worker = m_worker;
    // The worker's online poll ticks only where a test asks for it: a tick of its own
    // while a test settles would act on the state that test is checking.
    QVERIFY(g_onlineCheckTimer->isActive());
    g_onlineCheckTimer->stop();
}

void WorkerTest::cleanup()
{
    if (m_worker) {
        ClearWorkerRunRequest();
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    QVERIFY(!g_worker);
    UsbServer_Exit();
    Settle();
    m_probe.reset();
    delete g_repairDialog;
    g_repairDialog = nullptr;
}

// As the home page's tile does: the worker's slot takes the device, the device page's
// first USB-change call settles the path, and a pass starts with the pages shown.
void WorkerTest::Select(const QString& name)
{
    PostMsg::Instance()->EmitSigSelectMouseInfo(IdentifiedDevice(name));
    DeviceScanCallback();
    m_probe->clear();
    g_sessionActive = 1;
    RunPass();
}

void WorkerTest::RunPass()
{
    g_workerRunRequest = true;
    m_worker->start();
    QTRY_VERIFY(m_worker->isFinished());
    QVERIFY(Settle());
}

void WorkerTest::onlineSessionStart()
{
    Select(QStringLiteral("R4"));
    const QByteArray path = SimBus::path(QStringLiteral("R4"));
    QCOMPARE(g_selectedCacheName, QStringLiteral("Device_CID0A_MID03.bin"));
    QCOMPARE(QByteArray(g_devicePath), path);
    QVERIFY(m_probe->events.contains(QStringLiteral("SigUpDataParam(0)")));
    QVERIFY(SessionPathOfLastStart().contains(QString::fromLatin1(path)));
    QCOMPARE(CallsOf(QStringLiteral("UsbServer_SetPCDriverStatus")).value(0).args, QStringLiteral("1"));
    QVERIFY(SimBus::state(QStringLiteral("M1")).driverStatus);
    QVERIFY(SameImage(m_probe->images.value(QStringLiteral("SigUpDataLightUIButton")),
                      SimBus::mouseRecord(QStringLiteral("M1"))));
    QVERIFY(g_selectedDevice.Online);
    QVERIFY(g_onlineAtSessionStart && g_onlineAfterRun);
    QVERIFY(!g_workerRunRequest);

    // The same device, type and online state again: no second session.
    SimBus::clearLog();
    m_probe->clear();
    RunPass();
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 0);
    QVERIFY(m_probe->events.isEmpty());
    QVERIFY(!g_workerRunRequest);

    // Back home and the same device again: a new session; while an import or reset is
    // being applied, the wait dialog is not asked for.
    PostMsg::Instance()->EmitSigMainPageChange();
    g_settingsApplyBusy = true;
    RunPass();
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 1);
    QVERIFY(!m_probe->events.contains(QStringLiteral("SigUpDataParam(0)")));
}

void WorkerTest::passWithoutRequestOrPages()
{
    PostMsg::Instance()->EmitSigSelectMouseInfo(IdentifiedDevice(QStringLiteral("R4")));
    DeviceScanCallback();
    SimBus::clearLog();

    g_sessionActive = 1;
    g_workerRunRequest = false;
    m_worker->start();
    QTRY_VERIFY(m_worker->isFinished());
    QVERIFY(CalledFunctions().isEmpty());

    g_sessionActive = 0; // device pages not shown
    RunPass();
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 0);
    QVERIFY(g_onlineAfterRun);
    QVERIFY(!g_workerRunRequest);
}

void WorkerTest::offlineSessionStart_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("cache file of the model") << true;
    QTest::newRow("no cache file") << false;
}

void WorkerTest::offlineSessionStart()
{
    QFETCH(bool, cached);
    if (cached)
        QVERIFY(WriteDeviceCache(DeviceCacheName(10, 3), CachedImage()));
    else
        QFile::remove(DeviceCachePath(DeviceCacheName(10, 3)));
    // The image an earlier session took in.
    FlashDataMap live;
    std::memset(&live, 0x33, sizeof live);
    TakeInImage(live);
    SimBus::setPowered(QStringLiteral("M1"), false);

    Select(QStringLiteral("R4"));

    const QStringList expected = cached ? QStringList{"SigUpDataLightUIButton", "SigUpDataLightLight",
                                                      "SigUpDataLightSensor", "SigForm"}
                                        : QStringList{"SigFormReset"};
    QCOMPARE(m_probe->events, expected);
    if (cached) {
        for (const QString& signal : expected.mid(0, 3))
            QVERIFY(SameImage(m_probe->images.value(signal), CachedImage()));
    }
    QVERIFY(SameImage(g_flashData, live));
    QVERIFY(!FlashDataRead()); // not this session's mouse's: nothing sends it
    QVERIFY(g_offlinePending);
    QVERIFY(!g_selectedDevice.Online);
    QVERIFY(!g_onlineAtSessionStart && !g_onlineAfterRun);
    // The session is opened anyway; the image follows when the mouse answers.
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 1);
}

void WorkerTest::offlineMouseComesBack()
{
    SimBus::setPowered(QStringLiteral("M1"), false);
    Select(QStringLiteral("R4"));
    m_worker->SlotCheckOnline();
    QVERIFY(g_offlinePending);
    QCOMPARE(m_probe->count(QStringLiteral("SigCloseOffOnline")), 0);

    m_probe->clear();
    SimBus::setPowered(QStringLiteral("M1"), true); // the link comes up: reconnect, whole image
    QVERIFY(Settle());
    QVERIFY(SameImage(g_flashData, SimBus::mouseRecord(QStringLiteral("M1"))));
    QVERIFY(FlashDataRead());
    QVERIFY(m_probe->events.contains(QStringLiteral("SigForm")));

    m_worker->SlotCheckOnline();
    QVERIFY(!g_offlinePending);
    QVERIFY(g_deviceOnline);
    QCOMPARE(m_probe->count(QStringLiteral("SigCloseOffOnline")), 1);

    // The top window's offline notice asked for a restart: the next tick restarts the session.
    SimBus::clearLog();
    m_probe->clear();
    g_sessionRestartRequest = true;
    m_worker->SlotCheckOnline();
    QTRY_VERIFY(m_worker->isFinished());
    QVERIFY(Settle());
    QVERIFY(!g_sessionRestartRequest);
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 1);
    QVERIFY(m_probe->events.contains(QStringLiteral("SigUpDataParam(0)")));
}

void WorkerTest::pendingOfflineWhilePagesHidden_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("stillPending");
    QTest::newRow("type 0 keeps it") << 0 << true;
    QTest::newRow("type 5 drops it") << 5 << false;
}

void WorkerTest::pendingOfflineWhilePagesHidden()
{
    QFETCH(int, deviceType);
    QFETCH(bool, stillPending);
    g_sessionActive = 0;
    g_offlinePending = true;
    DeviceAllInfo selected = g_selectedDevice;
    selected.DeviceType = quint8(deviceType);
    SetSelectedDevice(selected);
    m_worker->SlotCheckOnline();
    QCOMPARE(bool(g_offlinePending), stillPending);
}

void WorkerTest::restartAfterStatusReport()
{
    Select(QStringLiteral("R4"));
    SimBus::clearLog();
    m_probe->clear();
    g_statusRereadClock.invalidate(); // more than 3 s since the last accepted restart

    SimBus::requestRestart(QStringLiteral("M1"));
    QVERIFY(Settle());
    QVERIFY(g_sessionRestartRequest && g_forceParamReload);

    m_worker->SlotCheckOnline();
    QTRY_VERIFY(m_worker->isFinished());
    QVERIFY(Settle());
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 1);
    QVERIFY(m_probe->events.contains(QStringLiteral("SigUpDataParam(1)")));
    QVERIFY(!g_forceParamReload && !g_sessionRestartRequest);
}

void WorkerTest::onlineTimerPolls()
{
    QCOMPARE(g_onlineCheckTimer->interval(), 1300);
    g_onlineCheckTimer->start();
    PostMsg::Instance()->EmitSigSelectMouseInfo(IdentifiedDevice(QStringLiteral("R4")));
    DeviceScanCallback();
    g_sessionActive = 1;
    g_offlinePending = true;
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->count(QStringLiteral("SigCloseOffOnline")), 1, 10000);
    QVERIFY(!g_offlinePending);
}

void WorkerTest::scanKeepsSelectedDevice()
{
    Select(QStringLiteral("R4"));
    m_probe->clear();
    DeviceScanCallback();
    QCOMPARE(m_probe->events, QStringList{"SigSetver(4)"});
    QCOMPARE(g_scannedDevices.size(), 1);
    QCOMPARE(g_selectedDevice.Path, QString::fromLatin1(SimBus::path(QStringLiteral("R4"))));
    QCOMPARE(QByteArray(g_devicePath), SimBus::path(QStringLiteral("R4")));
}

void WorkerTest::scanSwitchesReceiverToCable()
{
    Select(QStringLiteral("R4"));
    SimBus::clearLog();
    m_probe->clear();

    SimBus::setCable(QStringLiteral("M1"), true); // the same mouse, now on a cable
    DeviceScanCallback();
    QTRY_VERIFY(m_worker->isFinished());
    QVERIFY(Settle());

    const QByteArray cablePath = SimBus::path(QStringLiteral("M1"));
    QCOMPARE(g_selectedDevice.Path, QString::fromLatin1(cablePath));
    QVERIFY(g_selectedDevice.Wired);
    QCOMPARE(QByteArray(g_devicePath), cablePath);
    QVERIFY(SessionPathOfLastStart().contains(QString::fromLatin1(cablePath)));
    QCOMPARE(m_probe->count(QStringLiteral("SigChangeMainDialog")), 0);
    QCOMPARE(m_probe->count(QStringLiteral("SigLabelTextB")), 1); // firmware check of a cable mouse
    QVERIFY(m_probe->events.contains(QStringLiteral("SigIsUsb(1,1)")));
}

void WorkerTest::scanDropsVanishedDevice_data()
{
    QTest::addColumn<bool>("scanEnabled");
    QTest::newRow("normal") << true;
    QTest::newRow("during a firmware update") << false;
}

void WorkerTest::scanDropsVanishedDevice()
{
    QFETCH(bool, scanEnabled);
    Select(QStringLiteral("R4"));
    m_probe->clear();
    g_scanEnabled = scanEnabled;
    SimBus::unplug(QStringLiteral("R4"));
    DeviceScanCallback();
    QCOMPARE(m_probe->count(QStringLiteral("SigChangeMainDialog(0)")), scanEnabled ? 1 : 0);
    QCOMPARE(g_selectedDevice.Path.isEmpty(), scanEnabled);
}

void WorkerTest::scanWithOnlyForeignDevices()
{
    QVERIFY(m_env.ResetBus(kReceiverAndForeignCableMouse));
    Select(QStringLiteral("R4"));
    m_probe->clear();
    SimBus::unplug(QStringLiteral("R4"));
    DeviceScanCallback();
    QCOMPARE(g_scannedDevices.size(), 1); // the other mouse of the same model
    QCOMPARE(m_probe->count(QStringLiteral("SigChangeMainDialog(0)")), 1);
}

void WorkerTest::scanAsksVisibleRepairDialog()
{
    Select(QStringLiteral("R4"));
    g_repairDialog = new UpDateRepair;
    DeviceScanCallback();
    QCOMPARE(m_probe->count(QStringLiteral("SigCheckUpdate")), 0);
    g_repairDialog->show();
    DeviceScanCallback();
    QCOMPARE(m_probe->count(QStringLiteral("SigCheckUpdate")), 1);
    g_updateBusy = true;
    DeviceScanCallback();
    QCOMPARE(m_probe->count(QStringLiteral("SigCheckUpdate")), 1);
}

void WorkerTest::closeWhileBlockedInEmit_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("page still there") << "wait";
    QTest::newRow("page deleted while the close waits") << "delete page, wait";
    QTest::newRow("worker deleted at once") << "delete worker";
}

// The button page's destructor clears the run request, schedules the worker's deletion
// and waits for the thread, while the pass waits for a page slot on this thread.
// Deleting the page drops the pending blocking call and releases the pass at once, so
// the page goes only once the close is waiting (a queued call that the wait delivers):
// deleted any earlier, the released pass would race the close to the session start.
void WorkerTest::closeWhileBlockedInEmit()
{
    QFETCH(QString, close);
    QVERIFY(WriteDeviceCache(DeviceCacheName(10, 3), CachedImage()));
    SimBus::setPowered(QStringLiteral("M1"), false);
    PostMsg::Instance()->EmitSigSelectMouseInfo(IdentifiedDevice(QStringLiteral("R4")));
    DeviceScanCallback();
    g_sessionActive = 1;
    SimBus::clearLog();

    // Runs on the worker thread just before the pass posts its first blocking call.
    QSemaphore reached;
    m_probe.reset();
    const auto tap = QObject::connect(PostMsg::Instance(), &PostMsg::SigUpDataLightUIButton,
                                      [&reached](FlashDataMap) { reached.release(); });
    m_probe = std::make_unique<HubRecorder>(HubRecorder::SessionSignals(), HubRecorder::Pages::StandIn);
    g_workerRunRequest = true;
    m_worker->start();
    QVERIFY(reached.tryAcquire(1, 5000));

    QElapsedTimer clock;
    clock.start();
    QPointer<Worker> worker = m_worker;
    m_worker = nullptr;
    if (close == QLatin1String("delete worker")) {
        delete worker;
    } else {
        if (close == QLatin1String("delete page, wait"))
            QMetaObject::invokeMethod(
                this, [this] { m_probe.reset(); }, Qt::QueuedConnection);
        ClearWorkerRunRequest();
        worker->deleteLater();
        QVERIFY(worker->wait());
        QVERIFY(worker->isFinished());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QObject::disconnect(tap);
    QVERIFY(worker.isNull());
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(m_probe == nullptr, close == QLatin1String("delete page, wait"));
    QVERIFY(!g_worker);
    // The pass stopped there: nothing further reached the pages, no session was opened.
    if (m_probe)
        QVERIFY(m_probe->events.size() <= 1);
    QCOMPARE(CallsOf(QStringLiteral("UsbServerC_Start")).size(), 0);
}

QTEST_MAIN(WorkerTest)
#include "tst_session_worker.moc"
