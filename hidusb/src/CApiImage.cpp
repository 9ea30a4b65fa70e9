// The parameter image of the C interface: the flash parser, the write to the
// session's mouse and the host copy.
#include "Bus.h"
#include "CallLog.h"
#include "FlashCodec.h"

using namespace hidusb;

extern "C" {

// The log entry takes a checksum over the whole flash before anything is decoded, so the buffer
// must hold kFlashSize bytes even if the caller wants only a few fields.
HIDUSB_API int ProtocolDataParser(const unsigned char* flash, FlashDataMap* rec)
{
    ApiCall call("ProtocolDataParser", hexArg(flash, kFlashSize));
    if (!flash || !rec)
        return call.ret(0, QStringLiteral("null argument"));
    decodeFlash(flash, rec);
    return call.ret(1);
}

HIDUSB_API int ProtocolDataUpdate(const FlashDataMap* rec)
{
    ApiCall call("ProtocolDataUpdate", hexArg(rec, sizeof(FlashDataMap)));
    if (!rec)
        return call.ret(0, QStringLiteral("null record"));
    const FlashDataMap copy = *rec;
    const EncodeResult encoded = encodeFlash(copy);
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    // Stored before the session is looked at, so lastUpdate shows the latest record even when the
    // call is then dropped or refused.
    bus.lastUpdate = copy;
    const Bus::Addressed a = bus.addressed();
    if (a != Bus::Addressed::Ok)
        return call.ret(0, Bus::dropNote(a));
    Device* m = bus.sessionMouse();
    if (!m)
        return call.ret(0, QStringLiteral("unreachable"));
    if (!m->takesWrite())
        return call.ret(0, QStringLiteral("scripted refusal"));
    // The caller gets 1 here although the flash stays as it was, and a macro overflow found by the
    // encoder goes unreported.
    if (!m->keepsWrites)
        return call.ret(1, QStringLiteral("taken, not kept"));
    m->flash = encoded.flash;
    bus.persistFlash(*m);
    // By now the flash is replaced and persisted. An overfull macro store therefore returns 0 with
    // the new settings in place, lacking only the dropped events.
    if (!encoded.complete()) {
        return call.ret(
            0,
            QStringLiteral("macro-store-full key=%1 dropped=%2").arg(encoded.overflowKey).arg(encoded.droppedEvents));
    }
    return call.ret(1);
}

HIDUSB_API int SetDllProtocolData(const FlashDataMap* rec)
{
    ApiCall call("SetDllProtocolData", hexArg(rec, sizeof(FlashDataMap)));
    if (!rec)
        return call.ret(0, QStringLiteral("null record"));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Bus::Addressed a = bus.addressed();
    if (a != Bus::Addressed::Ok)
        return call.ret(0, Bus::dropNote(a));
    // Only the host copy changes; no mouse has to be reachable for this.
    bus.hostCopy = *rec;
    return call.ret(1);
}

} // extern "C"
