// SimBus: what happens on the devices themselves. Plugging, power, range,
// modes, buttons and sensors; each change is written through and reported to
// a session that reaches the device.
#include "SimBusControl.h"

#include "FlashCodec.h"

namespace hidusb {

// The returned pointer leads into the bus's own device list, so use it only while this
// SimBusControl lives and holds the lock; a reset rebuilds the bus.
Device* SimBusControl::find(const QString& name, bool (Device::*isKind)() const, const char* kind)
{
    Device* d = bus.find(name);
    if (d && (!isKind || (d->*isKind)()))
        return d;
    // A device that exists but is of another kind ends up here too: asking for a receiver by a
    // mouse's name logs "no receiver" with that name.
    call.setResult(QStringLiteral("ignored"), QStringLiteral("no %1 %2").arg(QLatin1String(kind), name));
    return nullptr;
}

Device* SimBusControl::device(const QString& name)
{
    return find(name, nullptr, "device");
}

Device* SimBusControl::mouse(const QString& name)
{
    return find(name, &Device::isMouse, "mouse");
}

Device* SimBusControl::receiver(const QString& name)
{
    return find(name, &Device::isReceiver, "receiver");
}

namespace {

// A type-10 report for a device-side change of the mouse.
void statusChange(SimBusControl& c, Device& m, quint8 changes, quint8 fields)
{
    // The payload is built from the mouse as it is now, so callers must change the device first
    // and report afterwards. Both masks may be 0, as in keyTravel.
    c.bus.queueMouseEvent(m, 10, c.bus.statusPayload(m, changes, fields));
}

void writeFlash(SimBusControl& c, Device& m, int address, const QByteArray& bytes)
{
    // Replaces exactly as many bytes as it inserts, so the flash keeps its length, which
    // mouseRecord compares with kFlashSize. The range must lie inside the flash.
    m.flash.replace(address, bytes.size(), bytes);
    c.bus.persistFlash(m);
}

} // namespace

bool SimBus::plug(const QString& name, int port)
{
    SimBusControl c("SimBus::plug", QStringLiteral("%1, %2").arg(name).arg(port));
    Device* d = c.device(name);
    if (!d)
        return false;
    // Port 0 means the port from the roster: with rosterPort 3, plug(name, 0) uses port 3.
    const int p = port == 0 ? d->rosterPort : port;
    for (const Device& other : qAsConst(c.bus.devices)) {
        // A mouse is attached by its cable, other devices by being plugged. A detached device
        // keeps its port number but does not block that port.
        const bool attached = other.isMouse() ? other.cable : other.plugged;
        if (&other != d && attached && other.port == p) {
            c.call.setResult(QStringLiteral("refused"),
                             QStringLiteral("port %1 is taken by %2").arg(p).arg(other.name));
            return false;
        }
    }
    if (p < 1 || p > kMaxPort) {
        c.call.setResult(QStringLiteral("refused"), QStringLiteral("bad port %1").arg(p));
        return false;
    }
    bool& attached = d->isMouse() ? d->cable : d->plugged;
    // Already in that port: success, with no bus change announced.
    if (attached && d->port == p)
        return true;
    if (attached)
        c.bus.busChanged(); // out of the old port first
    attached = true;
    d->port = p;
    // The path is derived from the port, so a move gives the device a new one. It must be set
    // before busChanged, so that the new arrival is announced with its final port and path.
    d->path = pathFor(p, d->name);
    c.bus.busChanged();
    c.bus.afterChange();
    return true;
}

bool SimBus::unplug(const QString& name)
{
    SimBusControl c("SimBus::unplug", name);
    Device* d = c.device(name);
    if (!d)
        return false;
    bool& attached = d->isMouse() ? d->cable : d->plugged;
    // Unplugging a detached device succeeds and announces nothing.
    if (!attached)
        return true;
    attached = false;
    // Only status 1 is turned into 2 when the receiver goes away; other values are kept.
    if (d->isReceiver() && d->pairStatus == 1)
        d->pairStatus = 2;
    c.bus.busChanged();
    c.bus.afterChange();
    return true;
}

void SimBus::setCable(const QString& mouse, bool on)
{
    {
        // The inner block ends the control call and frees the bus lock before plug or unplug takes
        // it again; without it the second lock would deadlock. The log gets an entry for both
        // calls.
        SimBusControl c("SimBus::setCable", QStringLiteral("%1, %2").arg(mouse).arg(on));
        if (!c.mouse(mouse))
            return;
    }
    on ? plug(mouse) : unplug(mouse);
}

void SimBus::setPowered(const QString& mouse, bool on)
{
    SimBusControl c("SimBus::setPowered", QStringLiteral("%1, %2").arg(mouse).arg(on));
    if (Device* m = c.mouse(mouse)) {
        m->powered = on;
        c.bus.afterChange();
    }
}

void SimBus::setInRange(const QString& mouse, bool on)
{
    SimBusControl c("SimBus::setInRange", QStringLiteral("%1, %2").arg(mouse).arg(on));
    if (Device* m = c.mouse(mouse)) {
        m->inRange = on;
        c.bus.afterChange();
    }
}

void SimBus::setMode(const QString& name, DeviceMode mode)
{
    SimBusControl c("SimBus::setMode", QStringLiteral("%1, %2").arg(name).arg(int(mode)));
    Device* d = c.device(name);
    // Setting the mode it already has saves nothing and causes no bus change.
    if (!d || d->mode == mode)
        return;
    d->mode = mode;
    c.bus.persistState(*d);
    c.bus.busChanged();
    c.bus.afterChange();
}

void SimBus::pressDpiButton(const QString& mouse)
{
    SimBusControl c("SimBus::pressDpiButton", mouse);
    if (Device* m = c.mouse(mouse)) {
        // At least 1, because a count byte of 0 would make the remainder below divide by zero. The
        // quint8 casts keep bytes above 127 from turning negative.
        const int count = std::max(1, int(quint8(m->flash[1])));
        // Steps to the next stage and wraps round: with 4 stages, stage 2 goes to 3 and stage 3
        // goes back to 0.
        writeFlash(c, *m, flashaddr::CurrentDpiStage,
                   QByteArray(1, char((quint8(m->flash[flashaddr::CurrentDpiStage]) + 1) % count)));
        statusChange(c, *m, 0x01, 0);
    }
}

void SimBus::pressRateButton(const QString& mouse)
{
    SimBusControl c("SimBus::pressRateButton", mouse);
    if (Device* m = c.mouse(mouse)) {
        // Order of the stored rate bytes, not a numeric order: 8 goes to 4, 1 goes to 16, and 64
        // wraps round to 8.
        static const quint8 cycle[] = {8, 4, 2, 1, 16, 32, 64};
        const quint8 now = quint8(m->flash[flashaddr::ReportRate]);
        // Used when the stored byte is not in the cycle. The values are distinct, so at most one
        // entry matches.
        quint8 next = 1;
        for (int i = 0; i < 7; ++i) {
            if (cycle[i] == now)
                next = cycle[(i + 1) % 7];
        }
        writeFlash(c, *m, flashaddr::ReportRate, QByteArray(1, char(next)));
        statusChange(c, *m, 0x02, 0);
    }
}

void SimBus::pressProfileButton(const QString& mouse)
{
    SimBusControl c("SimBus::pressProfileButton", mouse);
    if (Device* m = c.mouse(mouse)) {
        // Runs through 0 to 3 and back to 0. The profile is kept in the device state, not in the
        // flash, hence persistState instead of writeFlash.
        m->profile = (m->profile + 1) % 4;
        c.bus.persistState(*m);
        c.bus.queueMouseEvent(*m, 14, QByteArray(1, char(m->profile)));
    }
}

void SimBus::setFlashField(const QString& mouse, FlashField field, quint8 value)
{
    SimBusControl c("SimBus::setFlashField", QStringLiteral("%1, %2, %3").arg(mouse).arg(int(field)).arg(value));
    Device* m = c.mouse(mouse);
    if (!m)
        return;
    // Address and report bit are chosen by the same tests and must stay in step; a field other
    // than LiftOff or KeyDebounce falls through to Fps20K with bit 0x10.
    const int address = field == FlashField::LiftOff       ? flashaddr::LiftOffDistance
                        : field == FlashField::KeyDebounce ? flashaddr::KeyDebounce
                                                           : flashaddr::Fps20K;
    const quint8 bit = field == FlashField::LiftOff ? 0x01 : field == FlashField::KeyDebounce ? 0x02 : 0x10;
    QByteArray bytes(2, '\0');
    bytes[0] = char(value);
    // The second byte is the bitwise complement of the first, so the pair adds up to 0xFF: value 5
    // is stored as 0x05, 0xFA.
    bytes[1] = char(~value);
    writeFlash(c, *m, address, bytes);
    statusChange(c, *m, 0, bit);
}

void SimBus::setDpiLight(const QString& mouse, quint8 effect, quint8 brightness, quint8 speed, quint8 on)
{
    SimBusControl c("SimBus::setDpiLight",
                    QStringLiteral("%1, %2, %3, %4, %5").arg(mouse).arg(effect).arg(brightness).arg(speed).arg(on));
    if (Device* m = c.mouse(mouse)) {
        const char bytes[4] = {char(effect), char(brightness), char(speed), char(on)};
        // The length is given explicitly because a zero effect or brightness would otherwise end
        // the array early.
        writeFlash(c, *m, flashaddr::DpiLight, QByteArray(bytes, 4));
        statusChange(c, *m, 0x08, 0);
    }
}

void SimBus::setMouseLight(const QString& mouse, const QByteArray& sevenBytes)
{
    SimBusControl c("SimBus::setMouseLight", QStringLiteral("%1, %2").arg(mouse, hexText(sevenBytes)));
    Device* m = c.mouse(mouse);
    if (!m)
        return;
    // writeFlash overwrites as many bytes as it is given, so a longer array would spill into the
    // settings behind the light and a shorter one would update it only in part.
    if (sevenBytes.size() != 7)
        return c.call.setResult(QStringLiteral("ignored"), QStringLiteral("needs 7 bytes"));
    writeFlash(c, *m, flashaddr::MouseLight, sevenBytes);
    statusChange(c, *m, 0x20, 0);
}

void SimBus::setBattery(const QString& mouse, int level, bool charging, std::optional<int> exact)
{
    SimBusControl c("SimBus::setBattery", QStringLiteral("%1, %2, %3, %4")
                                              .arg(mouse)
                                              .arg(level)
                                              .arg(charging)
                                              .arg(exact ? QString::number(*exact) : QStringLiteral("unset")));
    if (Device* m = c.mouse(mouse)) {
        m->battery = std::clamp(level, 0, 100);
        m->charging = charging;
        // Stored without clamping, unlike the level; leaving it out clears an exact value set
        // earlier.
        m->batteryExact = exact;
        statusChange(c, *m, 0x40, 0);
    }
}

// Changes nothing on the mouse itself; the report with bit 0x04 is the whole effect.
void SimBus::requestRestart(const QString& mouse)
{
    SimBusControl c("SimBus::requestRestart", mouse);
    if (Device* m = c.mouse(mouse))
        statusChange(c, *m, 0x04, 0);
}

void SimBus::keyTravel(const QString& mouse, int left, int right)
{
    SimBusControl c("SimBus::keyTravel", QStringLiteral("%1, %2, %3").arg(mouse).arg(left).arg(right));
    Device* m = c.mouse(mouse);
    if (!m)
        return;
    if (!m->adjustMode)
        return c.call.setResult(QStringLiteral("ignored"), QStringLiteral("not in adjust mode"));
    // Both values are stored before the report, whose payload is built from the mouse. They are
    // limited to 0 to 100, so 120 becomes 100.
    m->adjustLeft = std::clamp(left, 0, 100);
    m->adjustRight = std::clamp(right, 0, 100);
    statusChange(c, *m, 0, 0);
}

void SimBus::setReceiverLedInfo(const QString& receiver, int mode)
{
    SimBusControl c("SimBus::setReceiverLedInfo", QStringLiteral("%1, %2").arg(receiver).arg(mode));
    if (Device* r = c.receiver(receiver)) {
        // The limited value is what gets saved and reported: mode 7 is stored and sent as 3.
        r->ledInfo = std::clamp(mode, 0, 3);
        c.bus.persistState(*r);
        c.bus.queueReceiverEvent(*r, 21, QByteArray(1, char(r->ledInfo)));
    }
}

void SimBus::endLongRange(const QString& receiver)
{
    SimBusControl c("SimBus::endLongRange", receiver);
    Device* r = c.receiver(receiver);
    if (!r)
        return;
    // A receiver without long range must stay Absent, since switching it to Off would make it look
    // as if it had the feature. One that is already Off is saved and reported again.
    if (r->longRange == LongRange::Absent)
        return c.call.setResult(QStringLiteral("ignored"), QStringLiteral("no long range"));
    r->longRange = LongRange::Off;
    c.bus.persistState(*r);
    c.bus.queueReceiverEvent(*r, 23, QByteArray(10, '\0'));
}

} // namespace hidusb
