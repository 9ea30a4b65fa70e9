// The device session of the C interface: start and end, USB-change
// registration, requests answered later as reports, and mouse commands.
#include "Bus.h"
#include "CallLog.h"
#include "FlashCodec.h"
#include "UsbChangeNotifier.h"

using namespace hidusb;

namespace {

// A session-addressed call: the bus lock is held for its whole life, and
// `ok()` tells whether the call belongs to the current session.
struct SessionCall {
    // Declared before the lock and so destroyed after it: the entry reaches the log once the bus
    // is free again.
    ApiCall call;
    Bus& bus;
    std::unique_lock<std::mutex> lock;
    // Worked out once, under the lock, and valid for the whole call because the lock is not
    // released before the end.
    Bus::Addressed addressed;

    explicit SessionCall(const char* function, const QString& args = {})
        : call(function, args)
        , bus(Bus::get())
        , lock(bus.mutex)
        , addressed(bus.addressed())
    {
    }
    bool ok() const { return addressed == Bus::Addressed::Ok; }
    int dropped() { return call.ret(0, Bus::dropNote(addressed)); }
};

// Shared path of the requests to the mouse. A result of 1 means that a report was queued, not that
// the mouse has answered; the data comes later through the report.
int mouseRequest(const char* function, quint8 type, int address = 0, int length = 0, const QString& args = {})
{
    SessionCall c(function, args);
    if (!c.ok())
        return c.dropped();
    if (!c.bus.sessionMouse())
        return c.call.ret(0, QStringLiteral("unreachable"));
    // The request carries just its type, address and length; no flash byte is read at this point.
    c.bus.queueReport(PendingReport{0, 0, {}, ReportSource::MouseRequest, type, address, length, {}, {}});
    return c.call.ret(1);
}

int flashRead(const char* function, int address, int length)
{
    // Flash reads share request type 8 and differ only in the address and length they ask for.
    return mouseRequest(function, 8, address, length);
}

// Runs `apply` on the session's reachable mouse.
template <typename Apply>
int mouseCommand(const char* function, const QString& args, Apply apply)
{
    // The lock stays held while `apply` runs, so `apply` must not call another API function that
    // locks the bus: the mutex is not recursive. It receives the call as well, to add notes or
    // reach the bus, and its false becomes a result of 0.
    SessionCall c(function, args);
    if (!c.ok())
        return c.dropped();
    Device* m = c.bus.sessionMouse();
    if (!m)
        return c.call.ret(0, QStringLiteral("unreachable"));
    return c.call.ret(apply(*m, c) ? 1 : 0);
}

} // namespace

extern "C" {

HIDUSB_API int UsbServerC_Start(const char* inPath, const char* outPath, HidReportCallbackFn cb)
{
    ApiCall call("UsbServerC_Start", QStringLiteral("%1, %2, %3")
                                         .arg(pathArg(inPath), pathArg(outPath))
                                         .arg(cb ? QStringLiteral("callback") : QStringLiteral("null")));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    // Noted before the session is overwritten, while the old id can still be read.
    if (bus.session.active)
        call.addNote(QStringLiteral("replaces session %1").arg(bus.session.id));
    bus.endSession();
    // The path is copied into the session, so the caller may free its string after the call; a
    // null path becomes an empty one. outPath is logged but not kept.
    bus.session = Session{bus.nextSessionId++, true, QByteArray(inPath ? inPath : ""), cb, 0};
    call.addNote(QStringLiteral("session %1").arg(bus.session.id));
    // The session is active in either case. A result of 0 says only that nothing is present at the
    // path, so the caller still has a session to end.
    return call.ret(bus.presentAt(inPath) ? 1 : 0);
}

HIDUSB_API int UsbServer_Exit(void)
{
    ApiCall call("UsbServer_Exit");
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    if (!bus.session.active)
        return call.ret(0, QStringLiteral("no-session"));
    call.addNote(QStringLiteral("session %1").arg(bus.session.id));
    bus.endSession();
    return call.ret(1);
}

HIDUSB_API int UsbServer_SetPCDriverStatus(bool on)
{
    return mouseCommand("UsbServer_SetPCDriverStatus", QString::number(on), [on](Device& m, SessionCall&) {
        // Changes only the field in memory; unlike UsbServer_SetCurrentConfig, nothing is
        // persisted here.
        m.driverStatus = on;
        return true;
    });
}

HIDUSB_API int StartUsbChanged(UsbChangedCallbackFn cb, int intervalMs)
{
    Bus::get();
    {
        // The inner block ends the logged call before the notifier starts, so this entry precedes
        // those of the callbacks that the start brings about.
        ApiCall call(
            "StartUsbChanged",
            QStringLiteral("%1, %2").arg(cb ? QStringLiteral("callback") : QStringLiteral("null")).arg(intervalMs));
        call.ret(1);
    }
    UsbChangeNotifier::start(cb, intervalMs);
    return 1;
}

HIDUSB_API int StopUsbChanged(void)
{
    Bus::get();
    UsbChangeNotifier::stop();
    // Created after the stop has returned, so the logged time is that of the finished stop and not
    // of the caller's request.
    ApiCall call("StopUsbChanged");
    return call.ret(1);
}

HIDUSB_API int UsbServer_ReadAllFlashData(void)
{
    return flashRead("UsbServer_ReadAllFlashData", 0, kFlashSize);
}
HIDUSB_API int UsbServer_ReadReportRate(void)
{
    return flashRead("UsbServer_ReadReportRate", flashaddr::ReportRate, 1);
}
HIDUSB_API int UsbServer_ReadCurrentDPI(void)
{
    return flashRead("UsbServer_ReadCurrentDPI", flashaddr::CurrentDpiStage, 1);
}
HIDUSB_API int UsbServer_ReadDPILed(void)
{
    return flashRead("UsbServer_ReadDPILed", flashaddr::DpiLight, kDpiLightBlockSize);
}
HIDUSB_API int UsbServer_ReadLedBar(void)
{
    return flashRead("UsbServer_ReadLedBar", flashaddr::MouseLight, kMouseLightBlockSize);
}
HIDUSB_API int UsbServer_ReadBatteryLevel(void)
{
    return mouseRequest("UsbServer_ReadBatteryLevel", 4);
}
HIDUSB_API int UsbServer_ReadVersion(void)
{
    return mouseRequest("UsbServer_ReadVersion", 18);
}
HIDUSB_API int UsbServer_ReadConfig(void)
{
    return mouseRequest("UsbServer_ReadConfig", 14);
}

HIDUSB_API int UsbServer_ReadFalshData(int address, int length, int bank)
{
    const QString args = QStringLiteral("0x%1, %2, %3").arg(address, 0, 16).arg(length).arg(bank);
    // Subtracting the length, instead of adding it to the address, avoids integer overflow for
    // huge arguments. With 6,988 bytes of flash and length 8, address 6980 is the last one
    // accepted and 6981 is refused.
    if (bank != 0 || length < 1 || address < 0 || address > kFlashSize - length) {
        // This path logs for itself because mouseRequest, which makes the entry otherwise, is not
        // reached. A bad range is thus reported even without a session.
        ApiCall call("UsbServer_ReadFalshData", args);
        return call.ret(0, QStringLiteral("bad-range"));
    }
    return mouseRequest("UsbServer_ReadFalshData", 8, address, length, args);
}

HIDUSB_API int UsbServer_ReadDonglePairStatus(void)
{
    SessionCall c("UsbServer_ReadDonglePairStatus");
    if (!c.ok())
        return c.dropped();
    // Goes to the session's receiver, so the request does not depend on a reachable mouse.
    Device* r = c.bus.sessionReceiver();
    if (!r)
        return c.call.ret(0, QStringLiteral("no receiver"));
    // Runs before the status report is queued, under the same lock.
    c.bus.autoPair(*r);
    c.bus.queueReport(PendingReport{0, 0, {}, ReportSource::ReceiverRequest, 6, 0, 0, {}, {}});
    return c.call.ret(1);
}

HIDUSB_API int UsbServer_EnterDonglePairOnlyCid(unsigned char cid)
{
    SessionCall c("UsbServer_EnterDonglePairOnlyCid", QString::number(cid));
    if (!c.ok())
        return c.dropped();
    Device* r = c.bus.sessionReceiver();
    if (!r)
        return c.call.ret(0, QStringLiteral("no receiver"));
    c.bus.startPairing(*r, cid);
    // Tells that pairing was started; its outcome is not known yet.
    return c.call.ret(1);
}

HIDUSB_API int UsbServer_SetBatteryOptimizeEnable(bool on)
{
    return mouseCommand("UsbServer_SetBatteryOptimizeEnable", QString::number(on), [on](Device& m, SessionCall&) {
        m.batteryOptimize = on;
        return true;
    });
}

HIDUSB_API int UsbServer_SetClearSetting(void)
{
    return mouseCommand("UsbServer_SetClearSetting", {}, [](Device& m, SessionCall& c) {
        // Reset and follow-up both run under the lock that mouseCommand holds, so no other locked
        // call can come between them.
        c.bus.factoryReset(m);
        c.bus.afterChange();
        return true;
    });
}

HIDUSB_API int UsbServer_SetCurrentConfig(unsigned char slot)
{
    return mouseCommand("UsbServer_SetCurrentConfig", QString::number(slot), [slot](Device& m, SessionCall& c) {
        // The slot is unsigned, so the upper bound is enough: 0 to 3 pass. The false returned here
        // turns into result 0, and the note lands in the same log entry.
        if (slot > 3) {
            c.call.addNote(QStringLiteral("bad slot"));
            return false;
        }
        m.profile = slot;
        c.bus.persistState(m);
        return true;
    });
}

} // extern "C"
