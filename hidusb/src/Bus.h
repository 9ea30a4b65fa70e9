#pragma once

// The simulated bus: devices, the device session, the report queue with its
// thread `hidusb-report`, and the flash jobs with their thread `hidusb-upgrade`.
// One heap object, never destroyed, started on the first call (std::call_once).
// Everything below is guarded by `mutex`; no callback is ever called with it held.

#include "HIDUsb.h"
#include "Model.h"
#include "Persistence.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hidusb {

// What a queued report is checked against just before it is delivered.
enum class ReportSource {
    MouseRequest,    // answer built at delivery from the session's reachable mouse
    ReceiverRequest, // answer built at delivery from the session's present receiver
    MouseEvent,      // bytes of the moment of the event; the mouse must still be reachable
    ReceiverEvent,   // bytes of the moment; the receiver must still be present
    Raw,             // SimBus::injectReport: delivered as given
};

struct PendingReport {
    quint64 seq = 0;
    quint64 session = 0;
    Clock::time_point due;
    ReportSource source = ReportSource::Raw;
    quint8 type = 0;
    int address = 0;    // type 8: flash address
    int length = 0;     // type 8 requests: bytes to read
    QByteArray header;  // Raw only
    QByteArray payload; // events and Raw
};

struct Session {
    quint64 id = 0; // 0: no session was ever opened
    bool active = false;
    QByteArray path;
    HidReportCallbackFn callback = nullptr;
    quint8 counter = 0; // header byte 2
};

struct UpgradeJob {
    const unsigned char* image = nullptr;
    UsbUpgradeCallbackFn callback = nullptr;
    UpgradeOutcome outcome;
    QString target;     // empty: chosen when the job starts
    quint64 ticket = 0; // for FinishBeforeReturn
};

struct ImageHeader {
    quint32 version = 0;
    quint8 type = 0, cid = 0, mid = 0;
    QByteArray name;

    static ImageHeader read(const unsigned char* image); // the 728-byte header
    bool acceptable() const;                             // a mouse or receiver image with a 16-bit version
    bool fits(const Device& d) const;
};

class Bus {
public:
    static Bus& get();

    // --- session addressing
    enum class Addressed { Ok, NoSession, Stale };
    Addressed addressed() const;
    static QString dropNote(Addressed a);
    static void setDeliveringSession(quint64 id);

    // --- lookups; an unknown, empty, null or "a" path finds nothing
    Device* find(const QString& name);
    Device* atPath(const char* path); // present or not
    Device* presentAt(const char* path);
    Device* presentReceiverAt(const char* path);
    Device* linkedMouse(const Device& receiver);
    Device* linkedReceiver(const Device& mouse);
    Device* mouseThrough(const char* path); // the mouse reachable through the path
    bool reachableAnywhere(const Device& mouse);
    Device* sessionMouse();
    Device* sessionReceiver();
    bool sessionReachesMouse(const Device& mouse);
    bool sessionOnReceiver(const Device& receiver);

    // --- changes
    void afterChange(); // pairing, links (type 9 on link up), adjust mode
    void busChanged();  // a presence or mode change
    void persistState(const Device& d) { saveState(folder, d); }
    void persistFlash(const Device& d) { saveFlash(folder, d); }
    void factoryReset(Device& mouse);

    // --- pairing
    void startPairing(Device& receiver, quint8 cid);
    void pair(Device& mouse, Device& receiver);
    void autoPair(Device& receiver);
    bool qualifiesForPairing(const Device& mouse, const Device& receiver) const; // PairingMode aside

    // --- reports
    void queueReport(PendingReport r, int delayMs = -1); // for the current session
    void queueMouseEvent(const Device& mouse, quint8 type, const QByteArray& payload);
    void queueReceiverEvent(const Device& receiver, quint8 type, const QByteArray& payload);
    QByteArray statusPayload(const Device& mouse, quint8 changes, quint8 fields) const; // type 10
    void endSession();                                                                  // drops its queued reports

    // --- firmware
    UpgradeOutcome takeOutcome();
    Device* upgradeTarget(const ImageHeader& h, QString* why);
    int countBootFits(const ImageHeader& h);
    void enterFlashing(Device& target);

    // --- threads
    void startThreads(); // unless the process exits
    // Drops the queues, waits at most `waitMs` and detaches a thread still
    // inside a program callback. `final` (at exit) keeps them stopped for good.
    void stopThreads(int waitMs, bool final);
    bool idle() const; // queues empty, no callback running

    // --- building
    void build(const struct Roster& roster, const QString& explicitDataDir);
    void cancelWork(); // ends session and jobs (SimBus::reset)

    mutable std::mutex mutex;
    std::condition_variable wake; // report and upgrade threads, and anyone waiting for them

    BusSettings settings;
    DataFolder folder;
    QString rosterStatus;
    QVector<Device> devices;
    FlashDataMap hostCopy{};   // SetDllProtocolData
    FlashDataMap lastUpdate{}; // ProtocolDataUpdate
    QByteArray openPath;       // UsbFinderC_OpenDevice

    Session session;
    quint64 nextSessionId = 1;
    std::deque<PendingReport> reports; // ordered by due time, then by queueing order
    quint64 nextSeq = 1;
    bool reportInCallback = false;

    std::deque<UpgradeJob> jobs;
    bool jobActive = false;      // from taking a job until its last callback returned
    bool jobParked = false;      // a never-finishing job waits for abortUpgrade
    bool jobStalled = false;     // that job's device dropped into boot mode: a new start takes its place
    bool stalledJobDone = false; // set by that start: the parked job ends, as failed
    bool abortRequested = false;
    quint64 upgradeGeneration = 0; // changes when reset cancels every job
    quint64 nextTicket = 1, finishedTicket = 0;
    UpgradeOutcome defaultOutcome;
    std::deque<UpgradeOutcome> scriptedOutcomes;

private:
    Bus() = default;
    bool running(quint64 epoch) const { return !m_stop && epoch == m_epoch; }
    void reportLoop(quint64 epoch);
    void deliver(std::unique_lock<std::mutex>& lock, PendingReport r);
    QByteArray answer(const PendingReport& r, const Device& d) const;
    void upgradeLoop(quint64 epoch);
    void runJob(std::unique_lock<std::mutex>& lock, const UpgradeJob& job);
    bool pause(std::unique_lock<std::mutex>& lock, int ms, quint64 generation);
    void message(std::unique_lock<std::mutex>& lock, const UpgradeJob& job, quint8 event, quint8 value);
    void updateLinks();

    std::thread m_reportThread, m_upgradeThread;
    bool m_threadsRunning = false;
    bool m_exiting = false;
    bool m_stopping = false;
    bool m_stop = false;
    bool m_reportExited = false, m_upgradeExited = false;
    quint64 m_epoch = 0; // a thread left behind at shutdown never serves a later bus
};

} // namespace hidusb
