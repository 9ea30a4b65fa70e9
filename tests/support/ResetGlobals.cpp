/*
 * Puts the program's global state back to its start values in one pass, so that one test case does
 * not see what another left. The function takes no lock itself, so the threads that use these
 * globals, such as a session's worker, must have ended before it is called. A new global needs its
 * own line here, with its start value, which is not zero for all of them.
 */
#include "ResetGlobals.h"

#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/SaveFailures.h"

#include <cstring>

namespace kvtest {

void ResetGlobals()
{
    std::memset(static_cast<void*>(&g_flashData), 0, sizeof g_flashData);
    SaveFailures::ResetForTesting(); // a failure nobody was told of would show in the next case
    g_devicePath = "";
    g_devicePathStore.clear();
    SetSelectedDevice(DeviceAllInfo());
    g_scannedDevices.clear();
    SetSelectedCacheName(QString());
    g_loadedCacheName.clear();
    g_flashDataRead = false;
    // Atomics cannot be copied, so the list holds their addresses.
    for (std::atomic<bool>* flag :
         {&g_deviceOnline, &g_onlineAfterRun, &g_onlineAtSessionStart, &g_workerRunRequest, &g_forceParamReload,
          &g_sessionRestartRequest, &g_offlinePending, &g_settingsApplyBusy, &g_reconnectClearMacros,
          &g_skipReceiverQuery, &g_sensorPageLoaded, &g_lightPageLoaded, &g_buttonPageLoaded, &g_mouseUpdateAvailable,
          &g_receiverUpdateAvailable, &g_repairBusy})
        *flag = false;
    g_sessionActive = 0;
    // Unlike the flags above, this one starts true.
    g_scanEnabled = true;
    g_showBatteryValue = 0;
    g_importResult = 0;
    g_sequenceDefaultKeys.clear();
    // An invalidated clock counts as never started, which differs from one restarted at zero.
    g_statusRereadClock.invalidate();
    // Cleared in place, with the size taken from the record's type. The two records after it are
    // assigned fresh values instead, which keeps any defaults their types define.
    std::memset(g_dongleRgb, 0, sizeof(DongleRGB));
    *g_receiverRgbBar = ReceiverRgbBarRecord{};
    *g_receiverIndicator = ReceiverIndicatorRecord{};
    g_lastMouseLightMode = g_lastReceiverLightMode = 0;
    g_lastReceiverLightBrightness = g_lastReceiverLightSpeed = 0;
    g_lastIndicatorLedModes = {0, 0, 0};
    std::memset(g_usbAddressBuffer, 0, UsbAddressBufferSize);
    std::memset(g_batteryStatus, 0, sizeof(BatteryStatusRecord));
    std::memset(g_statusChanged, 0, sizeof(DeviceStatusRecord));
    std::memset(&g_calibrationState, 0, sizeof g_calibrationState);
    g_lastAngle = 0;
    g_buttonPageRefreshing = g_lightPageRefreshing = g_sensorPageRefreshing = false;
    g_userEditEnabled = false;
    g_macroRecording = false;
    g_updateBusy = false;
    for (std::atomic<int>* value : {&g_receiverUpdateState, &g_mouseUpdateState, &g_updateImageType, &g_receiverClass,
                                    &g_updateCid, &g_updateMid})
        *value = 0;
    // The image counts start at 1, here and for the repair below, so they stay out of the lists of
    // zeros.
    g_updateImageCount = 1;
    g_repairRunning = false;
    g_repairImageCount = 1;
    for (std::atomic<int>* value :
         {&g_repairReceiverClass, &g_repairCid, &g_repairMid, &g_repairStage, &g_repairLastStage})
        *value = 0;
    // Only the pointer is dropped; the dialog itself is not deleted here.
    g_repairDialog = nullptr;
    g_languageIndex = 0;
    g_homeDevices.clear();
}

} // namespace kvtest
