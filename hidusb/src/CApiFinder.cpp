// Discovery and device queries of the C interface: answered at once from
// the bus state.
#include "Bus.h"
#include "CallLog.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hidusb {
namespace {

// Path texts handed out stay valid for the life of the process.
const char* intern(const QByteArray& path)
{
    static std::mutex mutex;
    // Set nodes do not move when others are inserted, so each c_str() stays put, and the same path
    // gives the same pointer again. The set is never deleted, so the texts also outlast static
    // destruction.
    static auto* strings = new std::set<std::string>;
    std::lock_guard<std::mutex> lock(mutex);
    return strings->insert(path.toStdString()).first->c_str();
}

// Reads hexadecimal with or without a prefix: "0x1A2B" and " 1a2b " both give 0x1A2B, and "10"
// gives 16. Null, empty or non-hexadecimal text and values above 0xFFFF, such as "10000", give no
// id.
std::optional<quint16> parseId(const char* text)
{
    if (!text)
        return std::nullopt;
    QByteArray t = QByteArray(text).trimmed();
    if (t.startsWith("0x") || t.startsWith("0X"))
        t = t.mid(2);
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    return ok && !t.isEmpty() && v <= 0xFFFF ? std::optional<quint16>(quint16(v)) : std::nullopt;
}

// The returned array belongs to the calling thread and is overwritten by its next search, whereas
// the path texts in it stay valid. An id that cannot be parsed gives an empty array and a count of
// 0.
const char* const* findDevices(ApiCall& call, const char* vid, const char* pid, int* count)
{
    thread_local std::vector<const char*> found;
    found.clear();
    // On entry *count is the limit. A null pointer or a value outside 1 to 64 means 64, so 0 does
    // not ask for an empty result.
    const int cap = count && *count >= 1 && *count <= 64 ? *count : 64;
    const auto v = parseId(vid), p = parseId(pid);
    if (v && p) {
        Bus& bus = Bus::get();
        std::lock_guard<std::mutex> lock(bus.mutex);
        // Holds pointers into bus.devices, so sorting and copying the paths must finish under the
        // lock.
        std::vector<const Device*> list;
        for (const Device& d : qAsConst(bus.devices)) {
            if (d.isPresent() && d.vid == *v && d.pid == *p)
                list.push_back(&d);
        }
        // Sorted before the limit applies, so the lowest ports are kept: with a limit of 2 and
        // matches on ports 5, 1 and 3, the result is 1 and 3.
        std::sort(list.begin(), list.end(), [](const Device* a, const Device* b) { return a->port < b->port; });
        for (const Device* d : list) {
            if (int(found.size()) < cap)
                found.push_back(intern(d->path));
        }
    } else {
        call.addNote(QStringLiteral("unparsable id"));
    }
    QStringList names;
    for (const char* path : found)
        names << QString::fromLatin1(path);
    // Set before the closing null is added, so the terminator is not counted.
    if (count)
        *count = int(found.size());
    call.setResult(QStringLiteral("%1 [%2]").arg(found.size()).arg(names.join(QLatin1Char(','))));
    found.push_back(nullptr); // the array is never empty, so it is always valid
    return found.data();
}

} // namespace
} // namespace hidusb

using namespace hidusb;

extern "C" {

// iface and maxDev are only logged and do not narrow the search; the limit comes from *count. The
// log text is built first because findDevices overwrites *count.
HIDUSB_API const char* const* UsbFinderC_FindHidDevicesByDeviceId(const char* vid, const char* pid, int iface,
                                                                  int maxDev, int* count)
{
    ApiCall call("UsbFinderC_FindHidDevicesByDeviceId",
                 QStringLiteral("%1, %2, %3, %4, %5")
                     .arg(pathArg(vid), pathArg(pid))
                     .arg(iface)
                     .arg(maxDev)
                     .arg(count ? QString::number(*count) : QStringLiteral("null")));
    return findDevices(call, vid, pid, count);
}

HIDUSB_API const char* const* UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count)
{
    ApiCall call("UsbFinderC_FindHidDevicesByDefaultDeviceId",
                 QStringLiteral("%1, %2, %3")
                     .arg(pathArg(vid), pathArg(pid), count ? QString::number(*count) : QStringLiteral("null")));
    return findDevices(call, vid, pid, count);
}

// An absent device gives an all-zero record, which differs from a zeroed identity in that the
// latter keeps its Type.
HIDUSB_API UsbDeviceInfo UsbFinderC_GetDeviceInfo(const char* path, int reserved)
{
    ApiCall call("UsbFinderC_GetDeviceInfo", QStringLiteral("%1, %2").arg(pathArg(path)).arg(reserved));
    UsbDeviceInfo info{};
    Bus& bus = Bus::get();
    {
        std::lock_guard<std::mutex> lock(bus.mutex);
        if (Device* d = bus.presentAt(path)) {
            info.Type = d->typeByte;
            // A receiver answers with the identity of the mouse it was last linked to, even when
            // that mouse is now away. Until it has one, Cid and Mid stay 0.
            if (d->isMouse() || d->hasPairedIdentity) {
                info.Cid = d->isMouse() ? d->cid : d->pairedCid;
                info.Mid = d->isMouse() ? d->mid : d->pairedMid;
            }
            // Counts down per query: at 2, the next two calls for this device return Cid and Mid
            // as 0 and the third returns the real ones.
            if (d->zeroIdentity > 0) {
                --d->zeroIdentity;
                info.Cid = info.Mid = 0;
                call.addNote(QStringLiteral("zero-identity hook"));
            }
        } else {
            call.addNote(QStringLiteral("absent"));
        }
    }
    call.setResult(hexArg(&info, sizeof info));
    return info;
}

// attr12 must have room for 12 bytes and is left untouched on failure. The firmware is that of the
// device at the path itself, so a receiver reports its own and not its mouse's.
HIDUSB_API int UsbFinderC_GetUsbDeviceAttribute(const char* path, unsigned char* attr12)
{
    ApiCall call("UsbFinderC_GetUsbDeviceAttribute", pathArg(path));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Device* d = bus.presentAt(path);
    if (!d || !attr12)
        return call.ret(0, d ? QStringLiteral("null buffer") : QStringLiteral("absent"));
    std::memset(attr12, 0, 12);
    // Low byte first: a vid of 0x1A2B is stored as 2B 1A. The bytes not set below stay 0.
    attr12[0] = quint8(d->vid & 0xFF);
    attr12[1] = quint8(d->vid >> 8);
    attr12[2] = quint8(d->pid & 0xFF);
    attr12[3] = quint8(d->pid >> 8);
    attr12[8] = quint8(d->firmware & 0xFF);
    attr12[9] = quint8(d->firmware >> 8);
    call.addNote(hexArg(attr12, 12));
    return call.ret(1);
}

// Tells whether a mouse can be reached, not whether the path exists: a plugged receiver without a
// linked mouse gives 0.
HIDUSB_API int UsbFinderC_GetDeviceOnLine(const char* path)
{
    ApiCall call("UsbFinderC_GetDeviceOnLine", pathArg(path));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    return call.ret(bus.mouseThrough(path) ? 1 : 0);
}

// Touches only bytes 6 to 9, so the buffer needs at least 10 bytes and the first six keep their
// content. A return of 1 means that the path is present; whether a mouse answers there is in byte
// 6.
HIDUSB_API int UsbFinderC_GetDeviceOnLineWithUsbAddress(const char* path, unsigned char* buf)
{
    ApiCall call("UsbFinderC_GetDeviceOnLineWithUsbAddress", pathArg(path));
    if (!buf)
        return call.ret(0, QStringLiteral("null buffer"));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Device* d = bus.presentAt(path);
    if (!d) {
        std::memset(buf + 6, 0, 4);
        return call.ret(0, QStringLiteral("absent"));
    }
    buf[6] = bus.mouseThrough(path) ? 1 : 0;
    // The receiver's own address is given even when no mouse is linked to it.
    const QByteArray& address = d->isReceiver() ? d->ownAddress : d->address;
    std::memcpy(buf + 7, address.constData(), 3);
    call.addNote(hexArg(buf + 6, 4));
    return call.ret(1);
}

// On a receiver's path this is the linked mouse's firmware, and 0 if none is linked; the
// receiver's own comes from UsbFinderC_GetSlaveVersion.
HIDUSB_API int UsbFinderC_GetVersion(const char* path)
{
    ApiCall call("UsbFinderC_GetVersion", pathArg(path));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Device* m = bus.mouseThrough(path);
    return call.ret(m ? m->firmware : 0);
}

// Fails for a mouse's path, and then leaves *version as it was.
HIDUSB_API bool UsbFinderC_GetSlaveVersion(const char* path, int* version)
{
    ApiCall call("UsbFinderC_GetSlaveVersion", pathArg(path));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Device* r = bus.presentReceiverAt(path);
    if (!r || !version)
        return call.ret(0, r ? QStringLiteral("null version") : QStringLiteral("no receiver"));
    *version = r->firmware;
    call.addNote(QStringLiteral("version=0x%1").arg(r->firmware, 4, 16, QLatin1Char('0')));
    return call.ret(1);
}

// The path must name the mouse itself; a receiver's path is refused even when a mouse is linked
// through it.
HIDUSB_API int UsbFinderC_SetDongleIDToMouse(const char* path, const DongleIdRecord* rec)
{
    ApiCall call("UsbFinderC_SetDongleIDToMouse",
                 QStringLiteral("%1, %2").arg(pathArg(path), hexArg(rec, sizeof(DongleIdRecord))));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    Device* m = bus.presentAt(path);
    if (!m || !m->isMouse() || !rec)
        return call.ret(0, QStringLiteral("no mouse on a cable"));
    // The record holds the address in reverse order: Id 11 22 33 is stored as 33 22 11, the order
    // linkedMouse compares with ownAddress.
    const char address[3] = {char(rec->Id[2]), char(rec->Id[1]), char(rec->Id[0])};
    m->address = QByteArray(address, 3);
    bus.persistState(*m);
    // Links depend on the address just changed. A mouse on its cable is not linked, so the new
    // address shows as a link only after the cable is off and afterChange runs again.
    bus.afterChange();
    return call.ret(1);
}

HIDUSB_API int UsbFinderC_StartAdjustMode(const char* path, unsigned char* buf10, bool enable)
{
    ApiCall call("UsbFinderC_StartAdjustMode", QStringLiteral("%1, %2").arg(pathArg(path)).arg(enable));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    Device* m = bus.mouseThrough(path);
    if (!m)
        return call.ret(0, QStringLiteral("unreachable"));
    // Switching on and off both zero the two travel values, so a new adjustment does not start
    // with old ones. afterChange also ends the mode when the mouse can no longer be reached.
    m->adjustMode = enable;
    m->adjustLeft = m->adjustRight = 0;
    if (buf10)
        std::memset(buf10, 0, 10);
    return call.ret(1);
}

HIDUSB_API int UsbFinderC_OpenDevice(const char* path)
{
    ApiCall call("UsbFinderC_OpenDevice", pathArg(path));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    if (!bus.presentAt(path))
        return call.ret(0, QStringLiteral("absent"));
    // One path for the whole bus, separate from the session: a later open replaces it for every
    // caller, while a failed one leaves it as it was.
    bus.openPath = QByteArray(path);
    return call.ret(1);
}

HIDUSB_API int UsbFinderC_ReadWriteDeviceData(const unsigned char* packet, unsigned char* answer, unsigned char length)
{
    ApiCall call("UsbFinderC_ReadWriteDeviceData", QStringLiteral("%1, %2").arg(hexArg(packet, length)).arg(length));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    // Looked up again on each call, since the device may have gone after it was opened. Before the
    // first open the path is empty and finds nothing.
    if (!bus.presentAt(bus.openPath.constData()) || !packet || !answer)
        return call.ret(0, QStringLiteral("no open device"));
    // The answer is the packet itself. memmove lets the caller pass one buffer for both.
    std::memmove(answer, packet, length);
    return call.ret(1);
}

} // extern "C"
