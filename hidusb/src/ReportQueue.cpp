// The report thread `hidusb-report`: delivers queued reports one at a time,
// in order, to the session they were queued for.
#include "Bus.h"

#include "CallLog.h"

#include <pthread.h>

namespace hidusb {
namespace {

QString describe(const PendingReport& r)
{
    QString text = QStringLiteral("type=%1").arg(r.type);
    if (r.type == 8 && (r.source == ReportSource::MouseRequest))
        text += QStringLiteral(" address=0x%1 length=%2").arg(r.address, 4, 16, QLatin1Char('0')).arg(r.length);
    return text + QStringLiteral(" session=%1").arg(r.session);
}

void logDrop(const PendingReport& r, const QString& why)
{
    ApiCall call("report", describe(r));
    call.setResult(QStringLiteral("dropped"), why);
}

} // namespace

void Bus::reportLoop(quint64 epoch)
{
    // Linux refuses thread names longer than 15 characters, so a new name must stay within that.
    pthread_setname_np(pthread_self(), "hidusb-report");
    std::unique_lock<std::mutex> lock(mutex);
    // Both waits release the lock, so each pass starts over and looks at the epoch and the queue
    // again. Only the front report's time counts: one further back waits for it even when its own
    // time has come.
    while (running(epoch)) {
        if (reports.empty()) {
            wake.wait(lock);
            continue;
        }
        const auto due = reports.front().due;
        if (Clock::now() < due) {
            wake.wait_until(lock, due);
            continue;
        }
        PendingReport r = std::move(reports.front());
        reports.pop_front();
        deliver(lock, std::move(r));
        wake.notify_all();
    }
    // When the epoch has moved on, m_reportExited belongs to the newer run, and setting it here
    // would report the wrong thread as finished.
    if (epoch == m_epoch) {
        m_reportExited = true;
        wake.notify_all();
    }
}

// Checks, just before delivery, that the report's session is still current and
// that its device is still there; the answer takes the bytes of this moment.
void Bus::deliver(std::unique_lock<std::mutex>& lock, PendingReport r)
{
    // Entered and left with the lock held; it is released only around the callback. A dropped
    // report does not advance the session counter.
    if (!session.active || session.id != r.session)
        return logDrop(r, QStringLiteral("stale-session"));
    if (!session.callback)
        return logDrop(r, QStringLiteral("no-callback"));
    QByteArray header(8, '\0');
    QByteArray payload = r.payload;
    switch (r.source) {
    case ReportSource::MouseRequest:
    case ReportSource::MouseEvent: {
        const Device* m = sessionMouse();
        if (!m)
            return logDrop(r, QStringLiteral("unreachable"));
        if (r.source == ReportSource::MouseRequest)
            payload = answer(r, *m);
        break;
    }
    case ReportSource::ReceiverRequest:
    case ReportSource::ReceiverEvent: {
        if (r.source == ReportSource::ReceiverRequest)
            afterChange(); // a pairing window ends by itself
        const Device* receiver = sessionReceiver();
        if (!receiver)
            return logDrop(r, QStringLiteral("absent"));
        if (r.source == ReportSource::ReceiverRequest)
            payload = answer(r, *receiver);
        break;
    }
    case ReportSource::Raw: header = r.header; break;
    }
    if (r.source != ReportSource::Raw) {
        header[1] = char(r.type);
        header[2] = char(session.counter);
        if (r.type == 8) {
            header[3] = char((r.address >> 8) & 0xFF);
            header[4] = char(r.address & 0xFF);
        }
        // The size goes low byte first, unlike the address above: 300 bytes give 2C 01, while
        // address 0x04A0 gives 04 A0.
        header[5] = char(payload.size() & 0xFF);
        header[6] = char((payload.size() >> 8) & 0xFF);
    }
    ++session.counter;
    // Copied while the lock is held, because the session may change or end once it is released.
    // The callback runs unlocked so that it can call into the bus without a deadlock, and the old
    // epoch keeps this thread from clearing reportInCallback for a newer run.
    const HidReportCallbackFn callback = session.callback;
    const quint64 epoch = m_epoch;
    reportInCallback = true;
    setDeliveringSession(r.session);
    lock.unlock();
    {
        ApiCall call("cb:report",
                     QStringLiteral("header=%1 payload=%2")
                         .arg(hexArg(header.constData(), header.size()), hexArg(payload.constData(), payload.size())));
        call.addNote(describe(r));
    }
    callback(reinterpret_cast<const unsigned char*>(header.constData()), header.size(),
             reinterpret_cast<const unsigned char*>(payload.constData()), payload.size());
    lock.lock();
    setDeliveringSession(0);
    if (epoch == m_epoch)
        reportInCallback = false;
}

QByteArray Bus::answer(const PendingReport& r, const Device& d) const
{
    switch (r.type) {
    // QByteArray::mid cuts at the end of the flash: 16 bytes asked for at 6980 give only 8, and
    // the header carries that shorter size.
    case 8: return d.flash.mid(r.address, r.length);
    case 4: {
        QByteArray p(6, '\0');
        p[0] = char(d.battery);
        p[1] = char(d.charging ? 1 : 0);
        if (d.batteryExact) {
            p[4] = 1;
            p[5] = char(qint8(*d.batteryExact));
        }
        return p;
    }
    case 18: {
        QByteArray p(2, '\0');
        // Low byte first, so 0x0106 goes out as 06 01, the reverse of the order in the state file.
        p[0] = char(d.firmware & 0xFF);
        p[1] = char(d.firmware >> 8);
        return p;
    }
    case 14: return QByteArray(1, char(d.profile));
    case 6: return QByteArray(1, char(d.pairStatus));
    default: return {};
    }
}

} // namespace hidusb
