#pragma once

// The worker thread of the device session. Each start makes one pass of run(): when the
// selected device, its type or its online state changed since the last session (or a
// reload was forced), it prepares the pages, opens a session with HidReportCallback,
// announces the program and asks for the whole image. A 1,300 ms timer polls whether an
// offline mouse came back and restarts the session on request.
//
// The worker object, its timer and its slots live on the GUI thread; only run() executes
// on the worker's own thread.

#include "device/DeviceAllInfo.h"

#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <climits>
#include <functional>
#include <mutex>

class Worker : public QThread {
    Q_OBJECT
public:
    // `page` (the button page that creates the worker) is not made the parent.
    explicit Worker(QObject* page);
    ~Worker() override;

    // Waits for the running pass to end. A pass may be blocked in a blocking emit
    // towards a page on this (GUI) thread; while waiting, the GUI thread delivers those
    // pending calls, and the pass skips whatever it has not yet begun. Used when the
    // program closes, so that it neither hangs nor destroys a running thread.
    bool wait(unsigned long time = ULONG_MAX);

public slots:
    void SlotSelectMouseInfo(DeviceAllInfo info);
    void SlotMainPageChange();
    void SlotCheckOnline();

protected:
    void run() override;

private:
    bool Stopping() const { return m_stopping.load(); }
    void ShowOfflineImage();

    std::array<char, 4> PlaceholderPath{{'a', '\0', '\0', '\0'}};
    // Passes run one after the other, each on a thread of its own; the members below
    // belong to the pass that holds m_passMutex.
    std::mutex m_passMutex;
    int LastDeviceType = 0;
    QString LastDevicePath;
    std::atomic<bool> m_stopping{false};
};

// Clears g_workerRunRequest: a pass that has not yet begun does nothing.
void ClearWorkerRunRequest();

// Asks for a pass and starts g_worker's thread for it (the request alone when there is no
// worker).
void StartWorkerPass();
// The next pass opens the session anew even on the same device, as at a start: after a pairing
// another mouse may answer behind the receiver, or the same one with other data. From this call
// on nothing is sent to the mouse until its first full image of the new session is in.
void AskNewSession();
// After the pairing dialog closed: while the device pages hold a session, a pass opens it anew
// (AskNewSession) at once; elsewhere the session is reopened on the device path, and the next
// pass opens it anew.
void ReopenSessionAfterPairing();

// Test seam: `hook` runs on the caller's thread right after StartWorkerPass has started
// the thread; an empty hook removes it. The program sets none.
void SetAfterWorkerStartForTesting(std::function<void()> hook);
