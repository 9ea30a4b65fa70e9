/* C interface of the HID device library: discovery, the device session,
 * the parameter image codec, USB-change notification and firmware upgrade. */
#ifndef KV390X_HIDUSB_H
#define KV390X_HIDUSB_H

#include "FlashDataMap.h"
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(HIDUSB_BUILDING)
/* Marks the functions as exported while the library itself is built, even if its other symbols are
   hidden; for a user of the header the macro is empty. */
#define HIDUSB_API __attribute__((visibility("default")))
#else
#define HIDUSB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
/* Returned by value from UsbFinderC_GetDeviceInfo, so its size of 3 + 5 = 8 bytes is part of the
   call itself and the reserved bytes must stay. */
typedef struct UsbDeviceInfo {
    unsigned char Cid, Mid, Type, Reserved[5];
} UsbDeviceInfo;
typedef struct DongleRGB {
    unsigned char Mode;
    unsigned char Data[9];
} DongleRGB;
typedef struct ReceiverRgbBarRecord {
    unsigned char Mode, Red, Green, Blue, Speed, Brightness, On;
} ReceiverRgbBarRecord;
typedef struct ReceiverIndicatorRecord {
    unsigned char Led1Mode, Led2Mode, Led3Mode;
} ReceiverIndicatorRecord;
/* The id is held in reverse buffer order: Id[0] is byte 9 and Id[2] is byte 7. With the two bytes
   after it the record is 5 bytes long. */
typedef struct DongleIdRecord {
    unsigned char Id[3]; /* buffer bytes 9, 8, 7 */
    unsigned char Zero, ClassCode;
} DongleIdRecord;
typedef struct BatteryStatusRecord {
    unsigned char Level, Charging, Reserved[4];
} BatteryStatusRecord;
/* One byte per flag, found by position. Unused keeps its place at offset 4 so that LightBarChanged
   stays at 5 and BatteryChanged at 6. */
typedef struct DeviceStatusRecord {
    unsigned char DpiChanged, RateChanged, RestartNeeded, DpiLightChanged, Unused, LightBarChanged, BatteryChanged;
} DeviceStatusRecord;
typedef struct UsbUpgradeMessage {
    unsigned char Kind, Event, Value;
} UsbUpgradeMessage;
#pragma pack(pop)

/* Header and payload come as two separate pointer and length pairs. There is no user-data
   argument, so a receiver has to reach its own state through something global or static. */
typedef void (*HidReportCallbackFn)(const unsigned char* header, int headerLength, const unsigned char* payload,
                                    int payloadLength);
/* Carries no word of what changed; a handler that needs to know has to query the devices again. */
typedef void (*UsbChangedCallbackFn)(void);
typedef void (*UsbUpgradeCallbackFn)(const UsbUpgradeMessage* message);

/* Discovery and queries */
HIDUSB_API const char* const* UsbFinderC_FindHidDevicesByDeviceId(const char* vid, const char* pid, int iface,
                                                                  int maxDev, int* count);
/* The number of paths comes back through count, as the returned array carries no length of its
   own. The const types forbid the caller to alter the array or its strings. */
HIDUSB_API const char* const* UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count);
HIDUSB_API UsbDeviceInfo UsbFinderC_GetDeviceInfo(const char* path, int reserved);
/* The buffer comes without a length, so the compiler can't check that the caller's array is large
   enough. The same holds for the other bare byte pointers in this header. */
HIDUSB_API int UsbFinderC_GetUsbDeviceAttribute(const char* path, unsigned char* attr12);
HIDUSB_API int UsbFinderC_GetDeviceOnLine(const char* path);
HIDUSB_API int UsbFinderC_GetDeviceOnLineWithUsbAddress(const char* path, unsigned char* buf);
HIDUSB_API int UsbFinderC_GetVersion(const char* path);
/* The version is written through the pointer and the bool is the return value, whereas
   UsbFinderC_GetVersion has only its int result to answer with. */
HIDUSB_API bool UsbFinderC_GetSlaveVersion(const char* path, int* version);
HIDUSB_API int UsbFinderC_Get4KDongleRGBValue(const char* path, DongleRGB* rgb);
HIDUSB_API int UsbFinderC_Set4KDongleRGB(const char* path, const DongleRGB* rgb);
HIDUSB_API int UsbFinderC_GetLongRangeMode(const char* path, unsigned char* answer);
HIDUSB_API int UsbFinderC_SetLongRangeMode(const char* path, bool on);
HIDUSB_API int UsbFinderC_GetDongleRGBBarMode(const char* path, ReceiverRgbBarRecord* rec);
HIDUSB_API int UsbFinderC_GetDongleIndicatorLed(const char* path, ReceiverIndicatorRecord* rec);
HIDUSB_API int UsbFinderC_SetDongleRGBBarMode(const char* path, const ReceiverRgbBarRecord* rec);
HIDUSB_API int UsbFinderC_SetDongleIndicatorLed(const char* path, const ReceiverIndicatorRecord* rec);
HIDUSB_API int UsbFinderC_SetDongleIDToMouse(const char* path, const DongleIdRecord* rec);
HIDUSB_API int UsbFinderC_StartAdjustMode(const char* path, unsigned char* buf10, bool enable);
HIDUSB_API int UsbFinderC_OpenDevice(const char* path);
/* Takes no path, unlike the calls above, so the device has to come from state the library holds.
   The length is one byte: 255 is the largest, and 256 would arrive as 0. */
HIDUSB_API int UsbFinderC_ReadWriteDeviceData(const unsigned char* packet, unsigned char* answer, unsigned char length);

/* Device session */
HIDUSB_API int UsbServerC_Start(const char* inPath, const char* outPath, HidReportCallbackFn cb);
/* No session function takes a handle, so the session is state inside the library, shared by all
   callers in the process. */
HIDUSB_API int UsbServer_Exit(void);
HIDUSB_API int UsbServer_SetPCDriverStatus(bool on);
HIDUSB_API int StartUsbChanged(UsbChangedCallbackFn cb, int intervalMs);
/* The benchmarks' EndProgram calls this before UsbServer_Exit, so change notification is stopped
   before the session ends. */
HIDUSB_API int StopUsbChanged(void);

/* Requests, answered later as reports */
HIDUSB_API int UsbServer_ReadAllFlashData(void);
/* The requests have no output parameter: the int is only the immediate result, and the data
   arrives later through the callback given to UsbServerC_Start. */
HIDUSB_API int UsbServer_ReadFalshData(int address, int length, int bank);
HIDUSB_API int UsbServer_ReadDPILed(void);
HIDUSB_API int UsbServer_ReadBatteryLevel(void);
HIDUSB_API int UsbServer_ReadVersion(void);
HIDUSB_API int UsbServer_ReadConfig(void);
HIDUSB_API int UsbServer_ReadCurrentDPI(void);
HIDUSB_API int UsbServer_ReadReportRate(void);
HIDUSB_API int UsbServer_ReadLedBar(void);
HIDUSB_API int UsbServer_ReadDonglePairStatus(void);
HIDUSB_API int UsbServer_EnterDonglePairOnlyCid(unsigned char cid);
HIDUSB_API int UsbServer_SetBatteryOptimizeEnable(bool on);
HIDUSB_API int UsbServer_SetClearSetting(void);
HIDUSB_API int UsbServer_SetCurrentConfig(unsigned char slot);

/* Parameter image */
HIDUSB_API int ProtocolDataParser(const unsigned char* flash, FlashDataMap* rec);
/* Reads a whole FlashDataMap, 10544 packed bytes, so caller and library must be built with the
   same record layout. */
HIDUSB_API int ProtocolDataUpdate(const FlashDataMap* rec);
HIDUSB_API int SetDllProtocolData(const FlashDataMap* rec);
HIDUSB_API int BufferToDPILed(const unsigned char* flash8, unsigned char* dst);
HIDUSB_API int BufferToLedBar(const unsigned char* flash9, unsigned char* dst);
/* The payload has the type that HidReportCallbackFn delivers, and the result goes into a record
   the caller provides. */
HIDUSB_API int GetDeviceBatteryStatus(const unsigned char* payload, BatteryStatusRecord* out);
HIDUSB_API int GetDeviceStatusChanged(const unsigned char* payload, DeviceStatusRecord* out);

/* Firmware upgrade */
HIDUSB_API int UsbUpgradeC_FindBootDevices(const unsigned char* image, int* count);
HIDUSB_API int UsbUpgrade_Start(const unsigned char* image, UsbUpgradeCallbackFn cb, int timeoutArg);

#ifdef __cplusplus
}

/* Checked in C++ builds only, since this part is skipped in C. A field added to a record without
   adjusting its size here stops the build instead of shifting bytes between program and library. */
static_assert(sizeof(UsbDeviceInfo) == 8, "UsbDeviceInfo size");
static_assert(sizeof(DongleRGB) == 10, "DongleRGB size");
static_assert(sizeof(ReceiverRgbBarRecord) == 7, "ReceiverRgbBarRecord size");
static_assert(sizeof(ReceiverIndicatorRecord) == 3, "ReceiverIndicatorRecord size");
static_assert(sizeof(DongleIdRecord) == 5, "DongleIdRecord size");
static_assert(sizeof(BatteryStatusRecord) == 6, "BatteryStatusRecord size");
static_assert(sizeof(DeviceStatusRecord) == 7, "DeviceStatusRecord size");
static_assert(sizeof(UsbUpgradeMessage) == 3, "UsbUpgradeMessage size");
#endif

#endif /* KV390X_HIDUSB_H */
