/*
 * Defines the process-wide variables and guards the ones that several threads share as whole
 * records. The selected device and its cache name sit in file-local storage: other code sees them
 * through const references and changes them through the two setters, while other threads take
 * copies under the same lock. A change posted from another thread waits in a list until a queued
 * call on the hub's thread drains it, so the record has a single writing thread. The live image
 * has a separate mutex, and the flag that tells whether it was read shares that mutex.
 */
#include "device/GlobalState.h"

#include "device/PostMsg.h"

#include <QThread>

#include <mutex>
#include <vector>

namespace {
// The selected device: written only by the GUI thread, under the mutex.
std::mutex s_selectedDeviceMutex;
DeviceAllInfo s_selectedDevice;
QString s_selectedCacheName;

// Changes of the selected device handed over by other threads, applied on the GUI
// thread in the order they were posted.
struct SelectedDeviceChange {
    // Names the device the change was meant for; it is compared when the change is applied, not
    // when it is posted.
    QString path;
    // Runs later and on another thread than the poster's, so whatever it captures must still be
    // valid then; capture by value.
    std::function<void(DeviceAllInfo&)> change;
};
std::mutex s_pendingChangesMutex;
std::vector<SelectedDeviceChange> s_pendingChanges;

void ApplySelectedDeviceChange(const SelectedDeviceChange& pending)
{
    if (s_selectedDevice.Path != pending.path)
        return;
    // The change works on a copy, so its code runs without the mutex and other threads see the
    // record either before or after the whole change, not half edited.
    DeviceAllInfo changed = s_selectedDevice;
    pending.change(changed);
    SetSelectedDevice(changed);
}

void ApplyPendingSelectedDeviceChanges()
{
    std::vector<SelectedDeviceChange> batch;
    {
        std::lock_guard<std::mutex> locker(s_pendingChangesMutex);
        // Swapping empties the shared list in one step and lets the changes run unlocked, so a
        // posting thread does not wait for them. Each post queues its own drain: with three posts
        // waiting, the first drain applies all three and the next two find an empty list.
        batch.swap(s_pendingChanges);
    }
    for (const SelectedDeviceChange& pending : batch)
        ApplySelectedDeviceChange(pending);
}

// Library records and buffers: static storage, zero-filled before main, never moved.
DongleRGB s_dongleRgb{};
unsigned char s_usbAddressBuffer[UsbAddressBufferSize]{};
unsigned char s_homeUsbAddressBuffer[UsbAddressBufferSize]{};
BatteryStatusRecord s_batteryStatus{};
DeviceStatusRecord s_statusChanged{};
} // namespace

PostMsg* g_postMsg = nullptr;
ConfigIni* g_configIni = nullptr;
QMutex g_configIniMutex;
MacroIni* g_macroIni = nullptr;
QMutex g_macroIniMutex;
Worker* g_worker = nullptr;
QTimer* g_onlineCheckTimer = nullptr;
QElapsedTimer g_statusRereadClock;

std::mutex g_flashDataMutex;
FlashDataMap g_flashData{};
QString g_loadedCacheName;
bool g_flashDataRead = false;
// Points at an empty literal rather than null, so it can be read as text before a device is
// chosen.
std::atomic<const char*> g_devicePath{""};
std::string g_devicePathStore;
QList<DeviceAllInfo> g_scannedDevices;
// A read-only alias of the file-local record. Reading through it takes no lock, which is sound
// only on the thread that writes the record.
const DeviceAllInfo& g_selectedDevice = s_selectedDevice;
const QString& g_selectedCacheName = s_selectedCacheName;
std::atomic<bool> g_deviceOnline{false};
std::atomic<bool> g_onlineAfterRun{false};
std::atomic<bool> g_onlineAtSessionStart{false};
std::atomic<bool> g_workerRunRequest{false};
std::atomic<bool> g_forceParamReload{false};
std::atomic<int> g_sessionActive{0};
std::atomic<bool> g_sessionRestartRequest{false};
std::atomic<bool> g_offlinePending{false};
std::atomic<bool> g_showingCachedImage{false};
std::atomic<unsigned> g_mouseReturns{0};
std::atomic<bool> g_settingsApplyBusy{false};
std::atomic<bool> g_reconnectClearMacros{false};
std::atomic<bool> g_skipReceiverQuery{false};
QList<int> g_sequenceDefaultKeys;
std::atomic<int> g_showBatteryValue{0};
std::atomic<bool> g_scanEnabled{true};
int g_importResult = 0;
int g_offlineNoticeKind = 0;

bool g_userEditEnabled = false;
std::atomic<bool> g_sensorPageLoaded{false};
std::atomic<bool> g_lightPageLoaded{false};
std::atomic<bool> g_buttonPageLoaded{false};
bool g_sensorPageRefreshing = false;
bool g_lightPageRefreshing = false;
bool g_buttonPageRefreshing = false;

// The pointer itself is const, so this address stays the same for the whole run and can be handed
// out once.
DongleRGB* const g_dongleRgb = &s_dongleRgb;
unsigned char* const g_usbAddressBuffer = s_usbAddressBuffer;
unsigned char* const g_homeUsbAddressBuffer = s_homeUsbAddressBuffer;
BatteryStatusRecord* const g_batteryStatus = &s_batteryStatus;
DeviceStatusRecord* const g_statusChanged = &s_statusChanged;

const QString g_appName = QStringLiteral("KV390X");
// Defined after g_appName, which it is built from.
const QString g_mouseDriveTestKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\") + g_appName + QLatin1Char('\\')
                                    + g_appName + QStringLiteral("\\Mouse Drive Test");
int g_languageIndex = 0;
QString g_languageCode;
std::array<QString, 5> g_mouseButtonName;
QString g_matchTextColor;
QString g_matchPictureDir;
QString g_wiredModeText;

QString g_sensorModel;
QVector<QString> g_sensorDefineNames;
QVector<int> g_sensorDefineValues;
QVector<int> g_dpiRangeMin;
QVector<int> g_dpiRangeMax;
std::array<QString, 12> g_dpiRangeText;
int g_dpiRangeCount = 0;
int g_dpiRangeMode = 0;

QList<DeviceAllInfo> g_homeDevices;
QList<DeviceAllInfo> g_homeFoundDevices;
DeviceAllInfo g_homeClickedDevice;
QList<QString> g_homeUsbPids;
QList<QString> g_homeWirelessPids;
QList<QString> g_homeWireless2Pids;
QList<QString> g_homeWireless4Pids;
QList<QString> g_homeWireless8Pids;
QVector<QString> g_homeScanPids;
// These lists hold bare pointers: removing an entry does not delete the widget, and deleting a
// widget does not remove its entry.
QList<mytoolButtonEnter*> g_homeTileButtons;
QList<QLabel*> g_homeTileIcons;
QList<QLabel*> g_homeTileLabels;
QList<QLabel*> g_homeTileExtras;
QString g_homePictureDir;
QString g_homeTextPleaseEnter;
QString g_homeTextNewVer;
QString g_homeTextOffline;
QString g_homeTextPairTips;
QString g_homeTextRepairDevice;

bool g_macroRecording = false;
CalibrationState g_calibrationState{};
QVector<QPointF> g_curvePoints;
QString g_curveCaptionA;
QString g_curveCaptionB;
int g_lastAngle = 0;
QString g_repairMouseImageName;
// Clearing this list does not free the buffers its pointers refer to.
QList<char*> g_repairImage;
QList<char*> g_updateImage;
QStringList g_repairFailFields;
QByteArray g_repairDongleId;
QByteArray g_updateDongleId;
UpDateRepair* g_repairDialog = nullptr;
std::atomic<bool> g_repairRunning{false};
std::atomic<bool> g_repairBusy{false};
bool g_updateBusy = false;
std::atomic<bool> g_mouseUpdateAvailable{false};
std::atomic<bool> g_receiverUpdateAvailable{false};
std::atomic<int> g_repairImageCount{1};
std::atomic<int> g_repairReceiverClass{0};
std::atomic<int> g_repairCid{0};
std::atomic<int> g_repairMid{0};
std::atomic<int> g_repairStage{0};
std::atomic<int> g_repairLastStage{0};
bool g_repairDongleIdRead = false;
bool g_updateDongleIdRead = false;
int g_transition = 0;
std::atomic<int> g_updateImageCount{1};
std::atomic<int> g_receiverUpdateState{0};
std::atomic<int> g_mouseUpdateState{0};
std::atomic<int> g_updateImageType{0};
std::atomic<int> g_receiverClass{0};
std::atomic<int> g_updateCid{0};
std::atomic<int> g_updateMid{0};
QString g_screenPicText;
QList<QString> g_screenPicList;

FlashDataMap FlashDataSnapshot()
{
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    // The returned copy is made before the lock is released, so it cannot mix bytes from two
    // writes.
    return g_flashData;
}

bool FlashDataRead()
{
    // The mutex is not recursive, so code already holding it must read g_flashDataRead directly.
    // The result can be outdated once this returns; hold the mutex across both steps when the flag
    // and the image must agree.
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    return g_flashDataRead;
}

void SetSelectedDevice(const DeviceAllInfo& device)
{
    std::lock_guard<std::mutex> locker(s_selectedDeviceMutex);
    s_selectedDevice = device;
}

void SetSelectedCacheName(const QString& name)
{
    std::lock_guard<std::mutex> locker(s_selectedDeviceMutex);
    // Device and name are set under separate locks, so between the two calls another thread can
    // see the new device with the previous name.
    s_selectedCacheName = name;
}

DeviceAllInfo SelectedDeviceSnapshot()
{
    std::lock_guard<std::mutex> locker(s_selectedDeviceMutex);
    return s_selectedDevice;
}

QString SelectedCacheNameSnapshot()
{
    std::lock_guard<std::mutex> locker(s_selectedDeviceMutex);
    return s_selectedCacheName;
}

void PostSelectedDeviceChange(const QString& path, std::function<void(DeviceAllInfo&)> change)
{
    PostMsg* hub = PostMsg::Instance();
    // On the hub's own thread the change runs before this function returns, ahead of changes still
    // waiting in the list.
    if (QThread::currentThread() == hub->thread()) {
        ApplySelectedDeviceChange({path, std::move(change)});
        return;
    }
    {
        std::lock_guard<std::mutex> locker(s_pendingChangesMutex);
        // Stored before the drain is queued; in the reverse order the drain could run first, find
        // nothing and leave this change waiting for a later post.
        s_pendingChanges.push_back({path, std::move(change)});
    }
    // The hub lives on the GUI thread; queued calls on it run there in the order they
    // were posted, so a change posted before a queued hub signal is seen by its slots.
    QMetaObject::invokeMethod(hub, &ApplyPendingSelectedDeviceChanges, Qt::QueuedConnection);
}
