// Pure payload decoders of the C interface. They read fixed bytes only.
#include "CallLog.h"
#include "HIDUsb.h"

#include <cstring>

using namespace hidusb;

namespace {

// Copies the first `copied` of `flashLength` flash bytes.
int copyFlashBytes(const char* function, const unsigned char* flash, int flashLength, unsigned char* dst,
                   std::size_t copied)
{
    // The log reads all flashLength bytes, so the source must hold that many although fewer are
    // copied.
    ApiCall call(function, hexArg(flash, flashLength));
    if (!flash || !dst)
        return call.ret(0, QStringLiteral("null argument"));
    std::memcpy(dst, flash, copied);
    return call.ret(1);
}

} // namespace

extern "C" {

HIDUSB_API int BufferToDPILed(const unsigned char* flash8, unsigned char* dst)
{
    // Four of the eight bytes reach dst, which needs room for just those four.
    return copyFlashBytes("BufferToDPILed", flash8, 8, dst, 4);
}

HIDUSB_API int BufferToLedBar(const unsigned char* flash9, unsigned char* dst)
{
    return copyFlashBytes("BufferToLedBar", flash9, 9, dst, 7);
}

HIDUSB_API int GetDeviceBatteryStatus(const unsigned char* payload, BatteryStatusRecord* out)
{
    ApiCall call("GetDeviceBatteryStatus", hexArg(payload, 2));
    if (!payload || !out)
        return call.ret(0, QStringLiteral("null argument"));
    *out = BatteryStatusRecord{};
    out->Level = payload[0];
    // Passed on as received, not reduced to 0 or 1.
    out->Charging = payload[1];
    return call.ret(1);
}

HIDUSB_API int GetDeviceStatusChanged(const unsigned char* payload, DeviceStatusRecord* out)
{
    ApiCall call("GetDeviceStatusChanged", hexArg(payload, 1));
    if (!payload || !out)
        return call.ret(0, QStringLiteral("null argument"));
    unsigned char* flags = &out->DpiChanged;
    // Spreads the bits of one byte over the record, bit i into byte i. This relies on DpiChanged
    // being the first member and on one-byte flags without gaps. A payload of 0x05 gives 1, 0, 1
    // in the first three bytes.
    for (int i = 0; i < static_cast<int>(sizeof(DeviceStatusRecord)); ++i)
        flags[i] = (payload[0] >> i) & 1;
    return call.ret(1);
}

} // extern "C"
