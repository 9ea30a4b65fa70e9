// Pure payload decoders of the C interface. They read fixed bytes only.
#include "HIDUsb.h"

#include <cstring>

extern "C" {

HIDUSB_API int BufferToDPILed(const unsigned char* flash8, unsigned char* dst)
{
    if (!flash8 || !dst)
        return 0;
    std::memcpy(dst, flash8, 4);
    return 1;
}

HIDUSB_API int BufferToLedBar(const unsigned char* flash9, unsigned char* dst)
{
    if (!flash9 || !dst)
        return 0;
    std::memcpy(dst, flash9, 7);
    return 1;
}

HIDUSB_API int GetDeviceBatteryStatus(const unsigned char* payload, BatteryStatusRecord* out)
{
    if (!payload || !out)
        return 0;
    *out = BatteryStatusRecord{};
    out->Level = payload[0];
    out->Charging = payload[1];
    return 1;
}

HIDUSB_API int GetDeviceStatusChanged(const unsigned char* payload, DeviceStatusRecord* out)
{
    if (!payload || !out)
        return 0;
    unsigned char* flags = &out->DpiChanged;
    for (int i = 0; i < static_cast<int>(sizeof(DeviceStatusRecord)); ++i)
        flags[i] = (payload[0] >> i) & 1;
    return 1;
}

} // extern "C"
