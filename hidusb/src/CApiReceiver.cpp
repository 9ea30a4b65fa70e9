// Receiver settings of the C interface: LED-information mode, long range,
// light bar and indicators. A path that is not a present receiver
// leaves the caller's record untouched and gives 0.
#include "Bus.h"
#include "CallLog.h"

#include <cstring>

using namespace hidusb;

namespace {

// Common frame of the receiver calls. Members are built in the order declared and destroyed in
// reverse, so the lookup runs under the lock, and the log entry is written only after the bus
// mutex has been released.
struct ReceiverCall {
    ApiCall call;
    std::unique_lock<std::mutex> lock;
    // Null when the path gives no receiver; each entry point tests it before reading any setting.
    Device* receiver;

    ReceiverCall(const char* function, const char* path, const QString& more = {})
        : call(function, more.isEmpty() ? pathArg(path) : pathArg(path) + QStringLiteral(", ") + more)
        , lock(Bus::get().mutex)
        , receiver(Bus::get().presentReceiverAt(path))
    {
    }
    int refuse(const QString& why) { return call.ret(0, why); }
    // Last step of a successful setter: the changed state is persisted while the lock is still
    // held. It dereferences the receiver, so it may be called only after the null test.
    int done()
    {
        Bus::get().persistState(*receiver);
        return call.ret(1);
    }
};

} // namespace

extern "C" {

HIDUSB_API int UsbFinderC_Get4KDongleRGBValue(const char* path, DongleRGB* rgb)
{
    ReceiverCall c("UsbFinderC_Get4KDongleRGBValue", path);
    if (!c.receiver || !rgb)
        return c.refuse(QStringLiteral("no receiver"));
    *rgb = DongleRGB{};
    // Only the mode is reported, and the rest of the record keeps its default values. A receiver
    // whose ledInfo is 0 still answers 1 here, with mode 0, while the setter refuses it.
    rgb->Mode = quint8(c.receiver->ledInfo);
    return c.call.ret(1, QStringLiteral("mode=%1").arg(rgb->Mode));
}

HIDUSB_API int UsbFinderC_Set4KDongleRGB(const char* path, const DongleRGB* rgb)
{
    ReceiverCall c("UsbFinderC_Set4KDongleRGB", path, hexArg(rgb, sizeof(DongleRGB)));
    if (!c.receiver || !rgb)
        return c.refuse(QStringLiteral("no receiver"));
    // A ledInfo of 0 means the receiver lacks the option. As only modes 1 to 3 are accepted, this
    // setter can neither add the option nor remove it: Mode 0 is refused, Mode 3 passes.
    if (c.receiver->ledInfo == 0 || rgb->Mode < 1 || rgb->Mode > 3)
        return c.refuse(QStringLiteral("no such option or bad mode"));
    if (c.receiver->refuseLedInfo)
        return c.refuse(QStringLiteral("refusal switch"));
    // Asked last, so a call that fails an earlier test never reaches takesWrite. The other setters
    // keep the same order.
    if (!c.receiver->takesWrite())
        return c.refuse(QStringLiteral("scripted refusal"));
    // Only Mode is taken over; the other bytes of the caller's record appear in the log and
    // nowhere else.
    c.receiver->ledInfo = rgb->Mode;
    return c.done();
}

HIDUSB_API int UsbFinderC_GetLongRangeMode(const char* path, unsigned char* answer)
{
    ReceiverCall c("UsbFinderC_GetLongRangeMode", path);
    // Absent and Off are told apart by the return value alone: Absent gives 0 and leaves the
    // answer unwritten, Off gives 1 and writes 0.
    if (!c.receiver || !answer || c.receiver->longRange == LongRange::Absent)
        return c.refuse(QStringLiteral("no long-range receiver"));
    *answer = c.receiver->longRange == LongRange::On ? 1 : 0;
    return c.call.ret(1, QStringLiteral("answer=%1").arg(*answer));
}

HIDUSB_API int UsbFinderC_SetLongRangeMode(const char* path, bool on)
{
    ReceiverCall c("UsbFinderC_SetLongRangeMode", path, QString::number(on));
    if (!c.receiver || c.receiver->longRange == LongRange::Absent)
        return c.refuse(QStringLiteral("no long-range receiver"));
    if (c.receiver->refuseLongRange)
        return c.refuse(QStringLiteral("refusal switch"));
    if (!c.receiver->takesWrite())
        return c.refuse(QStringLiteral("scripted refusal"));
    c.receiver->longRange = on ? LongRange::On : LongRange::Off;
    return c.done();
}

HIDUSB_API int UsbFinderC_GetDongleRGBBarMode(const char* path, ReceiverRgbBarRecord* rec)
{
    ReceiverCall c("UsbFinderC_GetDongleRGBBarMode", path);
    if (!c.receiver || !rec || !c.receiver->hasLightBar)
        return c.refuse(QStringLiteral("no light bar"));
    *rec = c.receiver->lightBar;
    // Logged as the result note, because the record is filled only now and could not be part of
    // the arguments.
    return c.call.ret(1, hexArg(rec, sizeof *rec));
}

HIDUSB_API int UsbFinderC_GetDongleIndicatorLed(const char* path, ReceiverIndicatorRecord* rec)
{
    ReceiverCall c("UsbFinderC_GetDongleIndicatorLed", path);
    if (!c.receiver || !rec || !c.receiver->hasIndicators)
        return c.refuse(QStringLiteral("no indicators"));
    *rec = c.receiver->indicators;
    return c.call.ret(1, hexArg(rec, sizeof *rec));
}

HIDUSB_API int UsbFinderC_SetDongleRGBBarMode(const char* path, const ReceiverRgbBarRecord* rec)
{
    ReceiverCall c("UsbFinderC_SetDongleRGBBarMode", path, hexArg(rec, sizeof(ReceiverRgbBarRecord)));
    if (!c.receiver || !rec || !c.receiver->hasLightBar)
        return c.refuse(QStringLiteral("no light bar"));
    // One field past its limit refuses the whole record, so the bar never takes over part of one.
    // Speed 9 passes, Speed 10 does not, whatever the other fields hold.
    if (rec->Mode > 6 || rec->Speed > 9 || rec->Brightness > 9 || rec->On > 1)
        return c.refuse(QStringLiteral("out of range"));
    if (c.receiver->refuseBar)
        return c.refuse(QStringLiteral("refusal switch"));
    if (!c.receiver->takesWrite())
        return c.refuse(QStringLiteral("scripted refusal"));
    c.receiver->lightBar = *rec;
    return c.done();
}

HIDUSB_API int UsbFinderC_SetDongleIndicatorLed(const char* path, const ReceiverIndicatorRecord* rec)
{
    // The record is logged before it is tested for null, which works because hexArg writes a null
    // pointer as text instead of reading it.
    ReceiverCall c("UsbFinderC_SetDongleIndicatorLed", path, hexArg(rec, sizeof(ReceiverIndicatorRecord)));
    if (!c.receiver || !rec || !c.receiver->hasIndicators)
        return c.refuse(QStringLiteral("no indicators"));
    // Each of the three modes may be at most 3; the check comes before the refusal switch, so a
    // bad record is noted as out of range even when the switch is set.
    if (rec->Led1Mode > 3 || rec->Led2Mode > 3 || rec->Led3Mode > 3)
        return c.refuse(QStringLiteral("out of range"));
    if (c.receiver->refuseIndicators)
        return c.refuse(QStringLiteral("refusal switch"));
    if (!c.receiver->takesWrite())
        return c.refuse(QStringLiteral("scripted refusal"));
    c.receiver->indicators = *rec;
    return c.done();
}

} // extern "C"
