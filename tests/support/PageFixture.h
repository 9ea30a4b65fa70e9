#pragma once

// PageFixture: a session opened on the default simulated bus, as the home page's tile
// opens it, with the simulated mouse's image read and delivered through the hub to the
// pages that exist (create them before Open()); a hub recorder, the mouse's flash bytes,
// the call log, and a switch that takes the mouse off line.

#include "CallLog.h"
#include "HubRecorder.h"
#include "TestEnvironment.h"

#include "FlashDataMap.h"
#include "SimBus.h"

#include <QByteArray>
#include <QString>

#include <memory>

class Worker;

namespace kvtest {

class PageFixture {
public:
    static const QString Receiver; // "R4", the default bus's receiver
    static const QString Mouse;    // "M1", its wireless mouse

    // Private folders, staged Config.ini and languages, the default bus, no session yet.
    PageFixture();
    // Ends the worker and the session.
    ~PageFixture();
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;

    // Selects the receiver as its tile does, runs the worker's pass that opens the session,
    // and waits until the three page images have been delivered (false on time-out).
    bool Open(int timeoutMs = 10000);

    // The simulated mouse's memory: raw flash bytes and the decoded image.
    QByteArray MouseFlash() const;
    FlashDataMap MouseRecord() const;
    bool SetMouseFlash(const QByteArray& flash) const;

    // Switches the mouse off (no answers, no link) or back on, and settles.
    void SetMouseOnline(bool online);
    // One tick of the worker's online poll (the poll's own timer is stopped).
    void CheckOnline();

    QVector<hidusb::CallLogEntry> CallLog() const;
    void ClearCallLog();

    // The device takes the next `nth` - 1 writes that reach it and refuses the one after them.
    static void RefuseWrite(const QString& device, int nth);

    TestEnvironment env;
    HubRecorder hub;

private:
    Worker* m_worker = nullptr;
};

} // namespace kvtest
