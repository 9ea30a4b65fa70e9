/*
 * Keeps the state of the simulated bus consistent: which device a path names, which mouse a
 * receiver is linked to, what is queued for the session, and when the two worker threads run.
 * Links are worked out from power, range, cable, mode and address rather than set, so a change to
 * one of these needs afterChange, which settles pairing first and then records the links. Reports
 * enter through queueReport, which stamps them with the session and keeps them in due order.
 * stopThreads takes the mutex itself; functions that touch bus state otherwise expect the caller
 * to hold it.
 */
#include "Bus.h"

#include "CallLog.h"
#include "FlashCodec.h"
#include "Roster.h"
#include "UsbChangeNotifier.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace hidusb {
namespace {

// 0 means that this thread is not delivering a report. Session ids start at 1, so the two cannot
// be confused.
thread_local quint64 t_deliveringSession = 0;

// Stops the threads when the program quits; once per application object.
void watchApplication()
{
    static std::atomic<QCoreApplication*> watched{nullptr};
    QCoreApplication* app = QCoreApplication::instance();
    // exchange returns the previous pointer, so of several threads arriving with the same
    // application object just one connects.
    if (app && watched.exchange(app) != app) {
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [] { Bus::get().stopThreads(1000, false); },
            Qt::DirectConnection);
    }
}

} // namespace

Bus& Bus::get()
{
    static Bus* bus = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        bus = new Bus; // never destroyed: program callbacks may still run at exit
        const Roster roster = rosterFromEnvironment();
        {
            // Held until the threads exist, so that they cannot see a half-built bus.
            std::lock_guard<std::mutex> lock(bus->mutex);
            bus->build(roster, QString());
            bus->startThreads();
        }
        std::atexit([] { Bus::get().stopThreads(1000, true); });
    });
    // Outside call_once, because the application object may be created after the bus or replaced
    // later.
    watchApplication();
    return *bus;
}

void Bus::setDeliveringSession(quint64 id)
{
    t_deliveringSession = id;
}

// A call made from inside a report callback is judged by the session that report belonged to. If
// session 4 opens while a callback of session 3 still runs, calls from that callback are Stale,
// while calls from other threads are Ok.
Bus::Addressed Bus::addressed() const
{
    if (t_deliveringSession != 0)
        return session.active && session.id == t_deliveringSession ? Addressed::Ok : Addressed::Stale;
    return session.active ? Addressed::Ok : Addressed::NoSession;
}

QString Bus::dropNote(Addressed a)
{
    return a == Addressed::Stale ? QStringLiteral("stale-session") : QStringLiteral("no-session");
}

// The pointer leads into `devices`, so it must not be kept past the mutex: build replaces the
// whole list.
Device* Bus::find(const QString& name)
{
    for (Device& d : devices) {
        if (d.name == name)
            return &d;
    }
    return nullptr;
}

Device* Bus::atPath(const char* path)
{
    if (!path || !*path)
        return nullptr;
    for (Device& d : devices) {
        if (!d.path.isEmpty() && std::strcmp(d.path.constData(), path) == 0)
            return &d;
    }
    return nullptr;
}

Device* Bus::presentAt(const char* path)
{
    Device* d = atPath(path);
    return d && d->isPresent() ? d : nullptr;
}

Device* Bus::presentReceiverAt(const char* path)
{
    Device* d = presentAt(path);
    return d && d->isReceiver() ? d : nullptr;
}

// Worked out afresh on each call; Device::linkedMouse is just the name updateLinks last recorded.
// If several mice carry the receiver's address, the first in list order wins.
Device* Bus::linkedMouse(const Device& receiver)
{
    if (!receiver.isReceiver() || !receiver.isPresent())
        return nullptr;
    for (Device& m : devices) {
        if (m.isMouse() && m.powered && m.inRange && !m.cable && m.mode == DeviceMode::Normal
            && m.address == receiver.ownAddress)
            return &m;
    }
    return nullptr;
}

// Asks linkedMouse from the other side, so both directions agree: a mouse that loses to an earlier
// one with the same address has no receiver. The comparison is by pointer, so `mouse` must be an
// element of `devices`, not a copy.
Device* Bus::linkedReceiver(const Device& mouse)
{
    for (Device& r : devices) {
        if (r.isReceiver() && linkedMouse(r) == &mouse)
            return &r;
    }
    return nullptr;
}

Device* Bus::mouseThrough(const char* path)
{
    Device* d = presentAt(path);
    if (!d)
        return nullptr;
    return d->isMouse() ? d : linkedMouse(*d);
}

bool Bus::reachableAnywhere(const Device& mouse)
{
    return mouse.isPresent() || linkedReceiver(mouse);
}

Device* Bus::sessionMouse()
{
    return session.active ? mouseThrough(session.path.constData()) : nullptr;
}

Device* Bus::sessionReceiver()
{
    return session.active ? presentReceiverAt(session.path.constData()) : nullptr;
}

bool Bus::sessionReachesMouse(const Device& mouse)
{
    return sessionMouse() == &mouse;
}

bool Bus::sessionOnReceiver(const Device& receiver)
{
    return sessionReceiver() == &receiver;
}

void Bus::afterChange()
{
    const auto now = Clock::now();
    for (Device& r : devices) {
        if (!r.isReceiver() || r.pairStatus != 1)
            continue;
        // The deadline is tested before the mice, so a receiver whose window has run out fails
        // even if a fitting mouse is waiting.
        if (now >= r.pairDeadline) {
            r.pairStatus = 2;
            continue;
        }
        for (Device& m : devices) {
            if (m.pairingMode && qualifiesForPairing(m, r)) {
                pair(m, r);
                break;
            }
        }
    }
    // After pairing, so that a link resulting from it is recorded in the same call.
    updateLinks();
    for (Device& m : devices) {
        // Moving between cable and receiver keeps adjust mode, provided one of the two reaches the
        // mouse when this runs.
        if (m.isMouse() && m.adjustMode && !reachableAnywhere(m)) {
            m.adjustMode = false;
            m.adjustLeft = m.adjustRight = 0;
        }
    }
}

// Acts on a receiver only when the linked name differs from the recorded one. A switch from one
// mouse straight to another counts as a new link; a lost link just clears the name and sends no
// report.
void Bus::updateLinks()
{
    for (Device& r : devices) {
        if (!r.isReceiver())
            continue;
        const Device* m = linkedMouse(r);
        const QString now = m ? m->name : QString();
        if (now == r.linkedMouse)
            continue;
        r.linkedMouse = now;
        if (!m)
            continue;
        // Saved only when it differs, so a returning mouse causes no write. The identity outlives
        // the link.
        if (!r.hasPairedIdentity || r.pairedCid != m->cid || r.pairedMid != m->mid) {
            r.hasPairedIdentity = true;
            r.pairedCid = m->cid;
            r.pairedMid = m->mid;
            persistState(r);
        }
        if (sessionOnReceiver(r))
            queueReport(PendingReport{0, 0, {}, ReportSource::ReceiverEvent, 9, 0, 0, {}, QByteArray(1, '\x01')});
    }
    for (Device& m : devices) {
        if (m.isMouse()) {
            const Device* r = linkedReceiver(m);
            m.linkedReceiver = r ? r->name : QString();
        }
    }
}

void Bus::busChanged()
{
    UsbChangeNotifier::busChanged();
}

// The address is left alone, so a link to a receiver survives the reset.
void Bus::factoryReset(Device& mouse)
{
    mouse.flash = mouse.factory;
    mouse.profile = 0;
    mouse.adjustMode = false;
    mouse.adjustLeft = mouse.adjustRight = 0;
    persistFlash(mouse);
    persistState(mouse);
    if (sessionReachesMouse(mouse)) {
        queueReport(PendingReport{0, 0, {}, ReportSource::MouseEvent, 9, 0, 0, {}, QByteArray(1, '\x02')},
                    kFactoryResetReportDelayMs);
    }
}

// Discards the report when no session is active. The caller's seq, session and due are
// overwritten; a negative delay means the configured latency.
void Bus::queueReport(PendingReport r, int delayMs)
{
    if (!session.active)
        return;
    r.session = session.id;
    r.seq = nextSeq++;
    r.due = Clock::now() + std::chrono::milliseconds(delayMs < 0 ? settings.latencyMs : delayMs);
    startThreads(); // after the program's event loop ended, a later request starts them again
    // upper_bound lands behind entries with the same due time, which keeps them in queueing order:
    // with 100, 200, 200 queued, a new 200 goes last and a new 150 goes second.
    const auto at = std::upper_bound(reports.begin(), reports.end(), r.due,
                                     [](Clock::time_point due, const PendingReport& q) { return due < q.due; });
    reports.insert(at, std::move(r));
    wake.notify_all();
}

void Bus::queueMouseEvent(const Device& mouse, quint8 type, const QByteArray& payload)
{
    if (sessionReachesMouse(mouse))
        queueReport(PendingReport{0, 0, {}, ReportSource::MouseEvent, type, 0, 0, {}, payload});
}

void Bus::queueReceiverEvent(const Device& receiver, quint8 type, const QByteArray& payload)
{
    if (sessionOnReceiver(receiver))
        queueReport(PendingReport{0, 0, {}, ReportSource::ReceiverEvent, type, 0, 0, {}, payload});
}

QByteArray Bus::statusPayload(const Device& mouse, quint8 changes, quint8 fields) const
{
    QByteArray p(10, '\0');
    // The mask clears bits 4 and 7: 0xFF becomes 0x6F, and 0x90 becomes 0.
    p[0] = char(changes & 0x6F);
    p[1] = char(fields);
    if (mouse.adjustMode) {
        p[8] = char(mouse.adjustLeft);
        p[9] = char(mouse.adjustRight);
    }
    return p;
}

// The id stays in place, so a callback of this session that is still running gets Stale from
// addressed().
void Bus::endSession()
{
    const quint64 ended = session.id;
    session.active = false;
    reports.erase(
        std::remove_if(reports.begin(), reports.end(), [ended](const PendingReport& r) { return r.session == ended; }),
        reports.end());
    wake.notify_all();
}

// Leaves the queues and the running job alone, so a bus already in use needs cancelWork first.
// Earlier Device pointers become invalid.
void Bus::build(const Roster& roster, const QString& explicitDataDir)
{
    settings = roster.settings;
    rosterStatus = roster.status();
    folder = DataFolder::resolve(settings, explicitDataDir);
    devices = roster.devices;
    for (Device& d : devices)
        loadMemory(folder, d);
    session = Session{};
    hostCopy = FlashDataMap{};
    lastUpdate = FlashDataMap{};
    openPath.clear();
    defaultOutcome = UpgradeOutcome{};
    scriptedOutcomes.clear();
    // No session is active here, so links found now send no report, but a receiver's paired
    // identity may already be saved; the folder must be set by then.
    updateLinks();
}

void Bus::cancelWork()
{
    endSession();
    jobs.clear();
    // Clearing the queue does not reach a job already taken from it; the changed generation tells
    // that one it is cancelled.
    ++upgradeGeneration;
    abortRequested = false;
    wake.notify_all();
}

void Bus::startThreads()
{
    if (m_threadsRunning || m_exiting || m_stopping)
        return;
    m_stop = false;
    m_reportExited = m_upgradeExited = false;
    // A thread left behind no longer counts.
    reportInCallback = jobActive = jobParked = jobStalled = stalledJobDone = false;
    // m_stop has just gone back to false, so it no longer holds back a detached thread. The epoch
    // does: a thread started with epoch 1 fails running() once this makes it 2.
    const quint64 epoch = ++m_epoch;
    m_reportThread = std::thread([this, epoch] { reportLoop(epoch); });
    m_upgradeThread = std::thread([this, epoch] { upgradeLoop(epoch); });
    m_threadsRunning = true;
}

// The caller must not hold the mutex. It may be one of the two worker threads, through a callback;
// that thread cannot wait for or join itself, so it is detached.
void Bus::stopThreads(int waitMs, bool final)
{
    std::unique_lock<std::mutex> lock(mutex);
    m_exiting = m_exiting || final;
    if (!m_threadsRunning)
        return;
    m_stop = true;
    m_threadsRunning = false;
    m_stopping = true; // nothing restarts them before they are joined or detached
    reports.clear();
    jobs.clear();
    ++upgradeGeneration;
    abortRequested = false;
    wake.notify_all();
    const auto self = std::this_thread::get_id();
    const bool onReport = self == m_reportThread.get_id(), onUpgrade = self == m_upgradeThread.get_id();
    wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                  [&] { return (m_reportExited || onReport) && (m_upgradeExited || onUpgrade); });
    const bool reportDone = m_reportExited && !onReport, upgradeDone = m_upgradeExited && !onUpgrade;
    // Released before joining, since a thread that has reported its exit may still need the mutex
    // to finish.
    lock.unlock();
    // A thread still inside a program callback is left to finish on its own.
    reportDone ? m_reportThread.join() : m_reportThread.detach();
    upgradeDone ? m_upgradeThread.join() : m_upgradeThread.detach();
    lock.lock();
    m_stopping = false;
    // queueReport may have added work while m_stopping blocked a restart. After a final stop
    // startThreads still refuses.
    if (!reports.empty() || !jobs.empty())
        startThreads(); // asked for while they stopped
}

// A parked job counts as idle, as it would otherwise keep the bus busy until somebody ends it. A
// report waiting for its due time counts as work.
bool Bus::idle() const
{
    return reports.empty() && !reportInCallback && jobs.empty() && (!jobActive || jobParked);
}

} // namespace hidusb
