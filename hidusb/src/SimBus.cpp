// SimBus: building the bus, hooks, timing, pairing and firmware scripts, and
// observation.
#include "SimBusControl.h"

#include "FlashCodec.h"
#include "Roster.h"
#include "UsbChangeNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <functional>

namespace hidusb {
namespace {

// Waits until `done` holds; on the GUI thread it keeps processing events, so
// that a blocking-queued emit of a callback can finish.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    // The deadline comes from one clock reading, so the total wait stays bounded however long each
    // round of polling takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool gui = onGuiThread();
    while (!done()) {
        // Checked only after done() has failed, so a timeout of 0 still tests the condition once.
        if (Clock::now() >= deadline)
            return false;
        if (gui)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs one test under the bus lock and releases it on return, so between the polls of waitFor the
// bus threads can take the lock and make progress. The mutex is not recursive: a test that locks
// it again would deadlock.
bool busAt(const std::function<bool(Bus&)>& test)
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    return test(bus);
}

} // namespace

bool SimBus::reset(const QString& rosterIniText, const QString& dataDir)
{
    Bus& bus = Bus::get();
    // The notifier is handled before the bus lock is taken, here and in setUsbChangeInterval.
    UsbChangeNotifier::stop();
    UsbChangeNotifier::setIntervalOverride(-1);
    busAt([](Bus& b) {
        b.cancelWork();
        return true;
    });
    // A callback that is still running finishes first; it can no longer reach the old session.
    waitFor([] { return busAt([](Bus& b) { return !b.reportInCallback && !b.jobActive; }); }, 2000);
    // The roster is read before locking, so parsing and its messages on standard error don't hold
    // up other users of the bus. Blank text counts as no text and gives the default bus without an
    // error.
    const Roster roster = rosterIniText.trimmed().isEmpty()
                              ? defaultRoster()
                              : readRoster(rosterIniText, QStringLiteral("SimBus::reset text"), QDir::currentPath());
    {
        std::lock_guard<std::mutex> lock(bus.mutex);
        // Cancelled a second time because the lock was free during the wait and the roster
        // reading, when new work could have been queued. Cancel, build and start share one lock,
        // so no other call sees a half-built bus.
        bus.cancelWork();
        bus.build(roster, dataDir);
        bus.startThreads();
    }
    clearCallLog();
    // False means the text was unusable and the default bus is now running; warnings alone still
    // give true.
    return roster.error.isEmpty();
}

QString SimBus::rosterStatus()
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    return bus.rosterStatus;
}

QStringList SimBus::devices()
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    QStringList names;
    for (const Device& d : qAsConst(bus.devices))
        names << d.name;
    return names;
}

QByteArray SimBus::path(const QString& name)
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Device* d = bus.find(name);
    return d ? d->path : QByteArray();
}

// Returns a copy, so the caller can read it after the lock is gone. An unknown name gives a
// default DeviceState.
DeviceState SimBus::state(const QString& name)
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    bus.afterChange(); // a pairing window whose time is up has ended
    Device* d = bus.find(name);
    if (!d)
        return DeviceState{};
    DeviceState s = *d;
    // These two values are worked out at the moment of the call. The session belongs to this
    // device only if it is active and its path matches a non-empty device path.
    s.present = d->isPresent();
    s.sessionOnThis = bus.session.active && !d->path.isEmpty() && bus.session.path == d->path;
    return s;
}

void SimBus::injectReport(const QByteArray& header, const QByteArray& payload)
{
    SimBusControl c("SimBus::injectReport", QStringLiteral("%1, %2").arg(hexText(header), hexText(payload)));
    if (!c.bus.session.active)
        return c.call.setResult(QStringLiteral("ignored"), QStringLiteral("no-session"));
    // Header and payload go in as given, with no check that the length bytes in the header agree
    // with the payload.
    c.bus.queueReport(PendingReport{0, 0, {}, ReportSource::Raw, 0, 0, 0, header, payload});
}

// Builds the 8-byte header for the raw overload, which does the logging and the session check.
// Bytes that are not set here stay zero.
void SimBus::injectReport(int type, const QByteArray& payload, int flashAddress)
{
    QByteArray header(8, '\0');
    header[1] = char(type);
    // The address is stored high byte first: 300 (0x012C) gives 0x01 in byte 3 and 0x2C in byte 4.
    // A negative address leaves both bytes zero.
    if (flashAddress >= 0) {
        header[3] = char((flashAddress >> 8) & 0xFF);
        header[4] = char(flashAddress & 0xFF);
    }
    // The length is stored the other way round, low byte first: a 300-byte payload gives 0x2C in
    // byte 5 and 0x01 in byte 6.
    header[5] = char(payload.size() & 0xFF);
    header[6] = char((payload.size() >> 8) & 0xFF);
    injectReport(header, payload);
}

void SimBus::zeroIdentityAnswers(const QString& name, int k)
{
    SimBusControl c("SimBus::zeroIdentityAnswers", QStringLiteral("%1, %2").arg(name).arg(k));
    if (Device* d = c.device(name))
        d->zeroIdentity = std::max(0, k);
}

void SimBus::refuseReceiverWrites(const QString& receiver, bool bar, bool indicators, bool ledInfo, bool longRange)
{
    SimBusControl c(
        "SimBus::refuseReceiverWrites",
        QStringLiteral("%1, %2, %3, %4, %5").arg(receiver).arg(bar).arg(indicators).arg(ledInfo).arg(longRange));
    if (Device* r = c.receiver(receiver)) {
        r->refuseBar = bar;
        r->refuseIndicators = indicators;
        r->refuseLedInfo = ledInfo;
        r->refuseLongRange = longRange;
    }
}

// Appends to the answers still waiting on the device instead of replacing them. In the log they
// appear as digits, so true, false is written as 10.
void SimBus::queueWriteAnswers(const QString& device, const QVector<bool>& taken)
{
    QString answers;
    for (bool t : taken)
        answers += t ? QLatin1Char('1') : QLatin1Char('0');
    SimBusControl c("SimBus::queueWriteAnswers", QStringLiteral("%1, %2").arg(device, answers));
    if (Device* d = c.device(device))
        d->writeAnswers.insert(d->writeAnswers.end(), taken.begin(), taken.end());
}

void SimBus::setWritesKept(const QString& mouse, bool kept)
{
    SimBusControl c("SimBus::setWritesKept", QStringLiteral("%1, %2").arg(mouse).arg(kept));
    if (Device* d = c.device(mouse))
        d->keepsWrites = kept;
}

void SimBus::setLatency(int ms)
{
    SimBusControl c("SimBus::setLatency", QString::number(ms));
    c.bus.settings.latencyMs = std::max(0, ms);
}

void SimBus::setUsbChangeInterval(int ms)
{
    ApiCall call("SimBus::setUsbChangeInterval", QString::number(ms));
    // Makes sure the bus exists before the notifier is touched. The bus lock is not taken, which
    // is why this call uses a plain ApiCall instead of SimBusControl.
    Bus::get();
    UsbChangeNotifier::setIntervalOverride(ms);
}

void SimBus::setMousePairingMode(const QString& mouse, bool on)
{
    SimBusControl c("SimBus::setMousePairingMode", QStringLiteral("%1, %2").arg(mouse).arg(on));
    if (Device* m = c.mouse(mouse)) {
        m->pairingMode = on;
        c.bus.afterChange();
    }
}

void SimBus::setPairWindow(int ms)
{
    SimBusControl c("SimBus::setPairWindow", QString::number(ms));
    c.bus.settings.pairWindowMs = std::max(1, ms);
}

void SimBus::setAutoPair(int ms)
{
    SimBusControl c("SimBus::setAutoPair", QString::number(ms));
    c.bus.settings.autoPairMs = std::max(0, ms);
}

bool SimBus::pairNow(const QString& mouse, const QString& receiver)
{
    SimBusControl c("SimBus::pairNow", QStringLiteral("%1, %2").arg(mouse, receiver));
    Device* m = c.mouse(mouse);
    // The receiver is looked up only when the mouse was found, so a wrong mouse name is what the
    // log reports. A null receiver then covers both failures.
    Device* r = m ? c.receiver(receiver) : nullptr;
    if (!r)
        return false;
    c.bus.pair(*m, *r);
    c.bus.afterChange();
    return true;
}

void SimBus::setUpgradeOutcome(const UpgradeOutcome& outcome)
{
    SimBusControl c("SimBus::setUpgradeOutcome", QString::number(int(outcome.result)));
    c.bus.defaultOutcome = outcome;
}

void SimBus::queueUpgradeOutcomes(const QVector<UpgradeOutcome>& list)
{
    SimBusControl c("SimBus::queueUpgradeOutcomes", QString::number(list.size()));
    // Added behind the outcomes already queued; the default outcome set by setUpgradeOutcome is
    // left alone.
    c.bus.scriptedOutcomes.insert(c.bus.scriptedOutcomes.end(), list.begin(), list.end());
}

void SimBus::abortUpgrade()
{
    SimBusControl c("SimBus::abortUpgrade");
    if (!c.bus.jobActive)
        return c.call.setResult(QStringLiteral("ignored"), QStringLiteral("no job"));
    c.bus.abortRequested = true;
    c.bus.jobParked = false; // busy again until the job has put its device into boot mode
    // Wakes threads waiting on the bus so that they look at the flags again. They can go on only
    // once this call ends and releases the lock.
    c.bus.wake.notify_all();
}

QVector<CallLogEntry> SimBus::callLog()
{
    return logSnapshot();
}

void SimBus::clearLog()
{
    clearCallLog();
}

// Decodes a private copy of the flash, so the lock is not held while decoding. An unknown mouse
// gives an empty array, fails the size test and returns the zero-initialised record.
FlashDataMap SimBus::mouseRecord(const QString& mouse)
{
    const QByteArray flash = mouseFlash(mouse);
    FlashDataMap rec{};
    if (flash.size() == kFlashSize)
        decodeFlash(reinterpret_cast<const unsigned char*>(flash.constData()), &rec);
    return rec;
}

QByteArray SimBus::mouseFlash(const QString& mouse)
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const Device* m = bus.find(mouse);
    return m && m->isMouse() ? m->flash : QByteArray();
}

bool SimBus::setMouseFlash(const QString& mouse, const QByteArray& flash6988)
{
    SimBusControl c("SimBus::setMouseFlash",
                    QStringLiteral("%1, %2").arg(mouse, hexArg(flash6988.constData(), flash6988.size())));
    Device* m = c.mouse(mouse);
    // The size must match exactly, because the image replaces the whole flash. On either failure
    // the device keeps its old contents.
    if (!m || flash6988.size() != kFlashSize)
        return false;
    m->flash = flash6988;
    // Written through at once, but no status report is queued, unlike the button and light calls.
    c.bus.persistFlash(*m);
    return true;
}

FlashDataMap SimBus::lastUpdateRecord()
{
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    return bus.lastUpdate;
}

bool SimBus::waitIdle(int timeoutMs)
{
    // The bus lock is released before the notifier is asked, and the notifier is asked only when
    // the bus is idle. The two answers are therefore taken one after the other, not as a single
    // snapshot.
    return waitFor([] { return busAt([](Bus& b) { return b.idle(); }) && UsbChangeNotifier::idle(); }, timeoutMs);
}

} // namespace hidusb
