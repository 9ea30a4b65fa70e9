#pragma once

// Shared pieces of the device-library tests: a bus roster with a receiver, its
// wireless mouse and a mouse on a cable, and plain C callbacks that record what
// the library hands them and on which thread.

#include "HIDUsb.h"
#include "SimBus.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <mutex>

namespace kit {

// R4 (4 kHz receiver, port 1) linked to M1 (wireless); M2 on a cable at port 2.
inline QString roster(int latencyMs = 1)
{
    return QStringLiteral(
               "[Bus]\nDevices = R4, M1, M2\nLatencyMs = %1\n"
               "[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
               "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\nBattery = 80\n"
               "[M2]\nKind = mouse\nPort = 2\nCable = 1\nFirmware = 0x0107\n")
        .arg(latencyMs);
}

inline bool onGui()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

struct Report {
    int type = 0;
    QByteArray header, payload;
    Qt::HANDLE thread = nullptr;
    bool gui = false;
};

// What the recording callbacks saw. Plain C callbacks cannot carry state, so it is global.
struct Recorder {
    std::mutex mutex;
    QVector<Report> reports;
    std::function<void(const Report&)> hook; // runs inside the report callback, outside the mutex

    static Recorder& get()
    {
        static Recorder r;
        return r;
    }
    static void clear()
    {
        Recorder& r = get();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.reports.clear();
        r.hook = nullptr;
    }
    static QVector<Report> all()
    {
        Recorder& r = get();
        std::lock_guard<std::mutex> lock(r.mutex);
        return QVector<Report>(r.reports.begin(), r.reports.end()); // a deep copy, made under the lock
    }
};

inline void recordReport(const unsigned char* header, int headerLength, const unsigned char* payload, int payloadLength)
{
    Report rep;
    rep.header = QByteArray(reinterpret_cast<const char*>(header), headerLength);
    rep.payload = QByteArray(reinterpret_cast<const char*>(payload), payloadLength);
    rep.type = headerLength > 1 ? header[1] : -1;
    rep.thread = QThread::currentThreadId();
    rep.gui = onGui();
    Recorder& r = Recorder::get();
    std::function<void(const Report&)> hook;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.reports.push_back(rep);
        hook = r.hook;
    }
    if (hook)
        hook(rep);
}

// Runs `fn` on a fresh thread and waits for it (the GUI thread processes no events meanwhile).
inline void onWorker(const std::function<void()>& fn)
{
    std::unique_ptr<QThread> t(QThread::create(fn));
    t->start();
    t->wait();
}

inline QVector<hidusb::CallLogEntry> logOf(const QString& function)
{
    QVector<hidusb::CallLogEntry> out;
    for (const hidusb::CallLogEntry& e : hidusb::SimBus::callLog()) {
        if (e.function == function)
            out.push_back(e);
    }
    return out;
}

inline QByteArray bytes(const void* p, int n)
{
    return QByteArray(static_cast<const char*>(p), n);
}

// A fresh bus in its own data folder for every test function.
class BusFixture {
public:
    bool start(const QString& rosterText = roster())
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Recorder::clear();
        return m_dir->isValid() && hidusb::SimBus::reset(rosterText, m_dir->path());
    }
    void stop()
    {
        UsbServer_Exit();
        StopUsbChanged();
        hidusb::SimBus::waitIdle(3000);
        Recorder::clear();
    }
    QString dir() const { return m_dir->path(); }
    QString file(const QString& name) const { return m_dir->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace kit
