// Firmware upgrade of the C interface: counting boot-mode devices and starting
// flash jobs.
#include "Bus.h"
#include "CallLog.h"

using namespace hidusb;

namespace {

QString headerArg(const unsigned char* image)
{
    if (!image)
        return QStringLiteral("null");
    // Reads the header before any check of its content, so a non-null image must be long enough to
    // hold one.
    const ImageHeader h = ImageHeader::read(image);
    return QStringLiteral("type=%1 cid=%2 mid=%3 version=0x%4 name=%5")
        .arg(h.type)
        .arg(h.cid)
        .arg(h.mid)
        .arg(h.version, 0, 16)
        .arg(QString::fromLatin1(h.name));
}

} // namespace

extern "C" {

HIDUSB_API int UsbUpgradeC_FindBootDevices(const unsigned char* image, int* count)
{
    ApiCall call("UsbUpgradeC_FindBootDevices", headerArg(image));
    Bus& bus = Bus::get();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const ImageHeader h = image ? ImageHeader::read(image) : ImageHeader{};
    // Only the image type is tested here, not acceptable(), which UsbUpgrade_Start asks as well.
    const bool known = image && (h.type == kMouseImageType || h.type == kReceiverImageType);
    const int n = known ? bus.countBootFits(h) : 0;
    // Written on failure too, as 0. The result tells whether the image type is known, so 1
    // together with a count of 0 is a normal answer.
    if (count)
        *count = n;
    call.addNote(QStringLiteral("count=%1").arg(n));
    return call.ret(known ? 1 : 0);
}

HIDUSB_API int UsbUpgrade_Start(const unsigned char* image, UsbUpgradeCallbackFn cb, int timeoutArg)
{
    ApiCall call("UsbUpgrade_Start", QStringLiteral("%1, %2, %3")
                                         .arg(headerArg(image))
                                         .arg(cb ? QStringLiteral("callback") : QStringLiteral("null"))
                                         .arg(timeoutArg));
    Bus& bus = Bus::get();
    std::unique_lock<std::mutex> lock(bus.mutex);
    // Taken before the image is looked at, so a start refused for a null image or a bad header
    // uses up an outcome too.
    const UpgradeOutcome outcome = bus.takeOutcome();
    if (!image)
        return call.ret(0, QStringLiteral("null image"));
    const ImageHeader h = ImageHeader::read(image);
    if (!h.acceptable())
        return call.ret(0, QStringLiteral("refused header"));
    if (outcome.result == UpgradeResult::Refuse)
        return call.ret(0, QStringLiteral("refused by the scripted outcome"));
    // A job whose device stalled in boot mode holds nothing up: this start ends it.
    if (bus.jobStalled && bus.jobs.empty()) {
        bus.stalledJobDone = true;
        call.addNote(QStringLiteral("ends the stalled job"));
    }
    // A stalled job that was just ended no longer counts, even though jobActive may still be set.
    // With jobs waiting in the queue the stall is not ended above, and the new job has to queue.
    const bool busy = (bus.jobActive && !bus.stalledJobDone) || !bus.jobs.empty();
    // The ticket is used up even if no target is found below, so ticket numbers can have gaps.
    UpgradeJob job{image, cb, outcome, {}, bus.nextTicket++};
    if (busy) {
        // No target is chosen for a queued job; its target field stays empty here.
        call.addNote(QStringLiteral("queued"));
    } else {
        QString why;
        Device* t = bus.upgradeTarget(h, &why);
        if (!t)
            return call.ret(0, why);
        job.target = t->name;
        call.addNote(QStringLiteral("target=%1").arg(t->name));
        bus.enterFlashing(*t); // off the bus as soon as the start returns
    }
    bus.startThreads();
    // Pushed before the notify and under the lock, so a woken thread finds the job in the queue.
    bus.jobs.push_back(job);
    bus.wake.notify_all();
    if (!busy && outcome.finishBeforeReturn) {
        const quint64 ticket = job.ticket;
        // The wait releases the bus lock, which lets the job proceed. Comparing with >= allows for
        // later tickets having finished too. After five seconds the call still returns 1, with
        // only a note to show the delay.
        if (!bus.wake.wait_for(lock, std::chrono::seconds(5), [&] { return bus.finishedTicket >= ticket; }))
            call.addNote(QStringLiteral("not finished within 5 s"));
    }
    return call.ret(1);
}

} // extern "C"
