#pragma once

// Process-wide state shared by the pages, the worker thread and the device library's
// callbacks. Three kinds of threads touch it: the GUI thread, the worker thread
// (Worker::run) and the library's report thread (HidReportCallback).
//
// Who owns what:
//  - Flags that more than one thread touches are atomics.
//  - The selected device (g_selectedDevice, g_selectedCacheName) belongs to the GUI
//    thread: only the GUI thread writes it, through SetSelectedDevice and
//    SetSelectedCacheName, which take a lock of its own; the GUI thread may read it
//    directly. Other threads read a consistent copy (SelectedDeviceSnapshot,
//    SelectedCacheNameSnapshot) and hand their changes (the mouse version from the
//    report thread, the online state from the worker) to the GUI thread through the
//    hub (PostSelectedDeviceChange).
//  - The live image g_flashData, g_loadedCacheName and g_flashDataRead are written by the
//    GUI thread (setters, profile import), the worker (g_flashDataRead, at a session's start)
//    and the report thread (device reports). Every access takes g_flashDataMutex:
//    writers change the image and hand it to the library while holding it, so the
//    library always receives the latest whole image; readers copy it out
//    (FlashDataSnapshot, WriteLiveImageToCache). The report thread parses a full image
//    into a record of its own and publishes it whole, g_flashDataRead with it. Never
//    hold the mutex while emitting a hub signal: the blocking ones wait for the GUI thread.
//  - g_devicePath is an atomic pointer to text that is never freed; only the GUI
//    thread re-points it.
//  - The report thread alone uses g_sequenceDefaultKeys, g_batteryStatus and
//    g_statusChanged, and restarts g_statusRereadClock.
//  - Everything else belongs to the GUI thread; the order between the report callback
//    and the pages comes from the hub's blocking connections (PostMsg.h).

#include "device/DeviceAllInfo.h"

#include "FlashDataMap.h"
#include "HIDUsb.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class ConfigIni;
class MacroIni;
class PostMsg;
class QLabel;
class QTimer;
class UpDateRepair;
class Worker;
class mytoolButtonEnter;

// Touch-key calibration state of the calibration panel, read and written on the GUI thread only
// (the report dispatch hands its key travel over through the hub).
struct CalibrationState {
    uint8_t Active;
    uint8_t LeftPressed;
    uint8_t RightPressed;
    uint8_t LeftDone;
    uint8_t RightDone;
};
static_assert(sizeof(CalibrationState) == 5, "CalibrationState size");

// Hub, settings singletons, worker.
extern PostMsg* g_postMsg;      // created by PostMsg::Instance
extern ConfigIni* g_configIni;  // created by ConfigIni::Instance
extern QMutex g_configIniMutex; // guards the creation of g_configIni
extern MacroIni* g_macroIni;    // created by MacroIni::Instance
extern QMutex g_macroIniMutex;  // guards the creation of g_macroIni
extern Worker* g_worker;
extern QTimer* g_onlineCheckTimer;        // the worker's 1300 ms online poll
extern QElapsedTimer g_statusRereadClock; // a status report restarts the session at most once per 3000 ms

// Selected device and device session.
extern std::mutex g_flashDataMutex; // guards g_flashData, g_loadedCacheName and g_flashDataRead
extern FlashDataMap g_flashData;    // the one live device image, all bytes 0 at start
extern QString g_loadedCacheName;   // image cache file of the last full image (write)
// True once the session's first full image of the mouse is taken into g_flashData (the report
// thread); false at start and from the start of each session (the worker) until then. Before it,
// g_flashData is not the mouse's (all 0, or another session's): nothing sends it to the mouse.
extern bool g_flashDataRead;
// g_flashDataRead, read under g_flashDataMutex; any thread.
bool FlashDataRead();
// A copy of g_flashData taken under g_flashDataMutex; any thread.
FlashDataMap FlashDataSnapshot();

extern std::atomic<const char*> g_devicePath; // "" at start; the worker re-points it to its dummy path
extern std::string g_devicePathStore;         // owns the text g_devicePath points into (Latin-1)
extern QList<DeviceAllInfo> g_scannedDevices; // GUI thread

// The selected device and the image cache file named after it (read), owned by the
// GUI thread; see above.
extern const DeviceAllInfo& g_selectedDevice;
extern const QString& g_selectedCacheName;
void SetSelectedDevice(const DeviceAllInfo& device); // GUI thread only
void SetSelectedCacheName(const QString& name);      // GUI thread only
DeviceAllInfo SelectedDeviceSnapshot();              // any thread
QString SelectedCacheNameSnapshot();                 // any thread
// Runs `change` on the selected record on the GUI thread: at once when called there,
// otherwise queued through the hub. Dropped when the selected device's path is no
// longer `path` by then, so a change never lands on a device selected meanwhile.
void PostSelectedDeviceChange(const QString& path, std::function<void(DeviceAllInfo&)> change);
extern std::atomic<bool> g_deviceOnline;
extern std::atomic<bool> g_onlineAfterRun;
extern std::atomic<bool> g_onlineAtSessionStart;
extern std::atomic<bool> g_workerRunRequest;
extern std::atomic<bool> g_forceParamReload;
extern std::atomic<int> g_sessionActive; // 1 while the device pages are shown
extern std::atomic<bool> g_sessionRestartRequest;
extern std::atomic<bool> g_offlinePending;
extern std::atomic<bool> g_showingCachedImage; // while the worker hands its cached image to the pages
// The mouse's returns: each reconnect report and each device session opened counts one. An
// image asked of the mouse before a return is not answered after it.
extern std::atomic<unsigned> g_mouseReturns;
extern std::atomic<bool> g_settingsApplyBusy;
extern std::atomic<bool> g_reconnectClearMacros;
extern std::atomic<bool> g_skipReceiverQuery;
extern QList<int> g_sequenceDefaultKeys;
extern std::atomic<int> g_showBatteryValue; // Option/ShowBatteryValue, read by the worker's constructor
extern std::atomic<bool> g_scanEnabled;     // true at start; firmware update and repair clear it
extern int g_importResult;                  // 0 accepted, 1 unreadable or wrong tag, 2 wrong model or too many stages
extern int g_offlineNoticeKind;             // 0 offline, 1 time-out

// Page flags: a page sets its refreshing flag while it fills itself from an image
// (setters then stay silent when the mouse is offline) and its loaded flag once it
// has taken a full image.
extern bool g_userEditEnabled;
extern std::atomic<bool> g_sensorPageLoaded;
extern std::atomic<bool> g_lightPageLoaded;
extern std::atomic<bool> g_buttonPageLoaded;
extern bool g_sensorPageRefreshing;
extern bool g_lightPageRefreshing;
extern bool g_buttonPageRefreshing;

// Records and buffers exchanged with the device library; zero-filled, never moved,
// never freed.
extern DongleRGB* const g_dongleRgb;                // travels by address in SigRGBValue
extern unsigned char* const g_usbAddressBuffer;     // >= 10 bytes: [6] online, [7..9] address
extern unsigned char* const g_homeUsbAddressBuffer; // the same for the home-page scan
extern BatteryStatusRecord* const g_batteryStatus;  // [0] level, [1] charging
extern DeviceStatusRecord* const g_statusChanged;   // change flags
constexpr int UsbAddressBufferSize = 16;

// Language and appearance.
extern const QString g_appName; // "KV390X", the product word
// The registry key of the firmware bookkeeping (UpdateFailInfo, MouseVer<CID><MID>):
// "HKEY_CURRENT_USER\Software\KV390X\KV390X\Mouse Drive Test".
extern const QString g_mouseDriveTestKey;
extern int g_languageIndex;                      // position among the enabled languages
extern QString g_languageCode;                   // short code of the current language
extern std::array<QString, 5> g_mouseButtonName; // left, right, middle, forward, back
extern QString g_matchTextColor;
extern QString g_matchPictureDir;
extern QString g_wiredModeText;

// Sensor tables.
extern QString g_sensorModel;
extern QVector<QString> g_sensorDefineNames;
extern QVector<int> g_sensorDefineValues;
extern QVector<int> g_dpiRangeMin;
extern QVector<int> g_dpiRangeMax;
extern std::array<QString, 12> g_dpiRangeText; // min, max, step of ranges 1 to 4
extern int g_dpiRangeCount;
extern int g_dpiRangeMode;

// Home page.
extern QList<DeviceAllInfo> g_homeDevices;
extern QList<DeviceAllInfo> g_homeFoundDevices;
extern DeviceAllInfo g_homeClickedDevice;
extern QList<QString> g_homeUsbPids;
extern QList<QString> g_homeWirelessPids;
extern QList<QString> g_homeWireless2Pids;
extern QList<QString> g_homeWireless4Pids;
extern QList<QString> g_homeWireless8Pids;
extern QVector<QString> g_homeScanPids;
extern QList<mytoolButtonEnter*> g_homeTileButtons;
extern QList<QLabel*> g_homeTileIcons;
extern QList<QLabel*> g_homeTileLabels;
extern QList<QLabel*> g_homeTileExtras;
extern QString g_homePictureDir;
extern QString g_homeTextPleaseEnter;
extern QString g_homeTextNewVer;
extern QString g_homeTextOffline;
extern QString g_homeTextPairTips;
extern QString g_homeTextRepairDevice;

// Owned by the pages but living for the whole process.
extern bool g_macroRecording;
extern CalibrationState g_calibrationState;
extern QVector<QPointF> g_curvePoints;
extern QString g_curveCaptionA;
extern QString g_curveCaptionB;
extern int g_lastAngle; // the angle last written or shown by the advanced page
extern QString g_repairMouseImageName;
extern QList<char*> g_repairImage;
extern QList<char*> g_updateImage;
extern QStringList g_repairFailFields;
extern QByteArray g_repairDongleId;
extern QByteArray g_updateDongleId;
extern UpDateRepair* g_repairDialog;
extern std::atomic<bool> g_repairRunning; // a repair is under way (GUI thread and the upgrade callback)
extern std::atomic<bool> g_repairBusy;    // a repair flash has reported progress and not finished
extern bool g_updateBusy;
extern std::atomic<bool> g_mouseUpdateAvailable;
extern std::atomic<bool> g_receiverUpdateAvailable;
extern std::atomic<int> g_repairImageCount; // images of the repair, 1 or 2; 1 at start
// The repair after a failed update: the record's receiver class, customer and model
// ids, the stage being flashed (0 receiver, 1 mouse) and the stage whose success
// removes the record. The check sets them on the GUI thread, the upgrade callback
// reads and moves them on the library's thread.
extern std::atomic<int> g_repairReceiverClass;
extern std::atomic<int> g_repairCid;
extern std::atomic<int> g_repairMid;
extern std::atomic<int> g_repairStage;
extern std::atomic<int> g_repairLastStage;
// Whether the last receiver asked for its address answered (receiver id transfer).
extern bool g_repairDongleIdRead;
extern bool g_updateDongleIdRead;
extern int g_transition;                    // Config.ini Option/Transition, read by the settings page
extern std::atomic<int> g_updateImageCount; // images of the settings-page update, 1 or 2; 1 at start
// The settings-page update: the two stage states (UpdateStageState), the image type
// being flashed and the update's receiver class, customer and model ids. The upgrade
// callback reads and writes them on the device library's thread.
extern std::atomic<int> g_receiverUpdateState;
extern std::atomic<int> g_mouseUpdateState;
extern std::atomic<int> g_updateImageType;
extern std::atomic<int> g_receiverClass;
extern std::atomic<int> g_updateCid;
extern std::atomic<int> g_updateMid;
extern QString g_screenPicText;
extern QList<QString> g_screenPicList;
