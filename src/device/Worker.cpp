#include "device/Worker.h"

#include "device/ConfigIni.h"
#include "device/DebugLog.h"
#include "device/DeviceCache.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"
#include "device/PostMsg.h"
#include "platform/CrashHandler.h"

#include "HIDUsb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QScopeGuard>
#include <QTimer>

#include <mutex>

namespace {
constexpr int OnlineCheckIntervalMs = 1300;
constexpr unsigned long StopPollMs = 10;

// A new session is asked for on the same device (AskNewSession); the pass that opens it
// takes the request.
std::atomic<bool> s_newSessionAsked{false};

std::function<void()>& AfterWorkerStart()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void ClearWorkerRunRequest()
{
    g_workerRunRequest = false;
}

void StartWorkerPass()
{
    g_workerRunRequest = true;
    if (!g_worker)
        return;
    g_worker->start();
    if (AfterWorkerStart())
        AfterWorkerStart()();
}

void AskNewSession()
{
    {
        std::lock_guard<std::mutex> locker(g_flashDataMutex);
        g_flashDataRead = false;
    }
    s_newSessionAsked = true;
}

void ReopenSessionAfterPairing()
{
    AskNewSession();
    if (g_sessionActive != 1) {
        const char* path = g_devicePath;
        UsbServerC_Start(path, path, HidReportCallback);
        return;
    }
    // A pass already under way takes no new request: the online poll starts the next one.
    if (g_worker && g_worker->isRunning())
        g_sessionRestartRequest = true;
    StartWorkerPass();
}

void SetAfterWorkerStartForTesting(std::function<void()> hook)
{
    AfterWorkerStart() = std::move(hook);
}

Worker::Worker(QObject* page)
    : QThread(nullptr)
{
    Q_UNUSED(page);
    g_workerRunRequest = true;
    g_statusRereadClock.start();
    g_devicePath = PlaceholderPath.data();
    g_deviceOnline = false;

    auto* timer = new QTimer(this);
    g_onlineCheckTimer = timer;
    connect(timer, &QTimer::timeout, this, &Worker::SlotCheckOnline);
    timer->setInterval(OnlineCheckIntervalMs);
    timer->start();

    PostMsg::Connect(&PostMsg::SigSelectMouseInfo, this, &Worker::SlotSelectMouseInfo);
    PostMsg::Connect(&PostMsg::SigMainPageChange, this, &Worker::SlotMainPageChange);

    g_showBatteryValue = ConfigIni::Instance()->IntValue(QStringLiteral("Option"), QStringLiteral("ShowBatteryValue"));
}

Worker::~Worker()
{
    // Destroying a running thread would abort the program.
    if (isRunning())
        wait();
    if (g_devicePath == PlaceholderPath.data())
        g_devicePath = "";
    if (g_onlineCheckTimer && g_onlineCheckTimer->parent() == this)
        g_onlineCheckTimer = nullptr;
    if (g_worker == this)
        g_worker = nullptr;
}

bool Worker::wait(unsigned long time)
{
    m_stopping = true;
    const QDeadlineTimer deadline = time == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                      : QDeadlineTimer(qint64(time));
    const bool onOwnThread = QThread::currentThread() == thread();
    bool finished = false;
    while (!finished) {
        finished = QThread::wait(onOwnThread ? QDeadlineTimer(qint64(StopPollMs)) : deadline);
        if (finished || deadline.hasExpired())
            break;
        // The pass may be waiting for a page slot on this thread: run it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    m_stopping = false;
    return finished;
}

void Worker::SlotSelectMouseInfo(DeviceAllInfo info)
{
    SetSelectedDevice(info);
    SetSelectedCacheName(DeviceCacheName(info.Cid, info.Mid));
}

void Worker::SlotMainPageChange()
{
    g_onlineAtSessionStart = false;
}

void Worker::SlotCheckOnline()
{
    if (g_offlinePending) {
        if (g_sessionActive == 0) {
            if (g_selectedDevice.DeviceType != 0)
                g_offlinePending = false;
        } else if (g_scanEnabled) {
            g_deviceOnline = IsDeviceOnline(g_devicePath);
            g_onlineAtSessionStart = false;
            if (!g_deviceOnline)
                return;
            PostMsg::Instance()->EmitSigCloseOffOnline();
            g_offlinePending = false;
        }
    }
    if (g_deviceOnline && g_sessionRestartRequest) {
        g_sessionRestartRequest = false;
        g_workerRunRequest = true;
        start();
    }
}

// The cached image of the model goes to the pages; g_flashData keeps its contents.
// Without a cache the pages are reset.
void Worker::ShowOfflineImage()
{
    FlashDataMap image{};
    PostMsg* hub = PostMsg::Instance();
    if (!ReadDeviceCache(SelectedCacheNameSnapshot(), &image)) {
        hub->EmitSigFormReset();
        return;
    }
    // The pages take it while this waits: they tell it from the mouse's own data even when
    // the mouse answers again by the time it reaches them.
    g_showingCachedImage = true;
    const auto shown = qScopeGuard([] { g_showingCachedImage = false; });
    using Sender = void (PostMsg::*)(FlashDataMap);
    for (Sender send : {&PostMsg::EmitSigUpDataLightUIButton, &PostMsg::EmitSigUpDataLightLight,
                        &PostMsg::EmitSigUpDataLightSensor}) {
        if (Stopping())
            return;
        (hub->*send)(image);
    }
    if (!Stopping())
        hub->EmitSigForm();
}

void Worker::run()
{
    // A stack overflow on this thread must still leave a crash dump.
    platform::PrepareCrashHandlingForThread();
    const std::lock_guard<std::mutex> pass(m_passMutex);
    if (!g_workerRunRequest)
        return;
    if (!g_deviceOnline)
        g_deviceOnline = IsDeviceOnline(g_devicePath);

    // The selected record belongs to the GUI thread: this pass works on one copy and
    // hands the online state back through the hub.
    const DeviceAllInfo selected = SelectedDeviceSnapshot();
    const auto setOnline = [&selected](bool online) {
        PostSelectedDeviceChange(selected.Path, [online](DeviceAllInfo& device) { device.Online = online; });
    };
    const bool sameSession = selected.Path == LastDevicePath && selected.DeviceType == LastDeviceType
                             && g_onlineAtSessionStart == g_deviceOnline && !g_forceParamReload && !s_newSessionAsked;
    if (!sameSession && g_sessionActive == 1 && !Stopping()) {
        s_newSessionAsked = false;
        // A new session: the live image is not this mouse's until its first full image is in.
        {
            std::lock_guard<std::mutex> locker(g_flashDataMutex);
            g_flashDataRead = false;
        }
        PostMsg* hub = PostMsg::Instance();
        if (IsDeviceOnline(g_devicePath)) {
            setOnline(true);
            if (g_forceParamReload) {
                hub->EmitSigUpDataParam(1);
                g_forceParamReload = false;
            } else if (!g_settingsApplyBusy) {
                hub->EmitSigUpDataParam(0);
            }
        } else {
            g_offlinePending = true;
            setOnline(false);
            ShowOfflineImage();
        }
        if (!Stopping()) {
            LastDevicePath = selected.Path;
            LastDeviceType = selected.DeviceType;
            const char* path = g_devicePath;
            UsbServerC_Start(path, path, HidReportCallback);
            qCDebug(lcTrace) << "OnlinA";
            UsbServer_SetPCDriverStatus(true);
            ++g_mouseReturns;
            UsbServer_ReadAllFlashData();
            g_onlineAtSessionStart = g_deviceOnline.load();
            qCDebug(lcTrace) << "OnlinB";
        }
    }
    g_onlineAfterRun = g_deviceOnline.load();
    g_workerRunRequest = false;
}
