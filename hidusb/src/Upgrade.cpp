// Firmware flashing: image headers, target choice and the upgrade thread
// `hidusb-upgrade` that runs one scripted flash job after the other.
#include "Bus.h"

#include "CallLog.h"

#include <pthread.h>

namespace hidusb {

ImageHeader ImageHeader::read(const unsigned char* image)
{
    ImageHeader h;
    h.version = quint32(image[16]) | quint32(image[17]) << 8 | quint32(image[18]) << 16 | quint32(image[19]) << 24;
    h.type = image[20];
    h.cid = image[21];
    h.mid = image[22];
    const char* name = reinterpret_cast<const char*>(image + 87);
    h.name = QByteArray(name, int(qstrnlen(name, 64)));
    return h;
}

bool ImageHeader::acceptable() const
{
    return (type == kMouseImageType || type == kReceiverImageType) && version <= 0xFFFF;
}

bool ImageHeader::fits(const Device& d) const
{
    return type == d.imageType() && cid == d.fwCid && mid == d.fwMid
           && (d.imageName.isEmpty() || name == d.imageName.toLatin1());
}

UpgradeOutcome Bus::takeOutcome()
{
    if (scriptedOutcomes.empty())
        return defaultOutcome;
    UpgradeOutcome o = scriptedOutcomes.front();
    scriptedOutcomes.pop_front();
    return o;
}

int Bus::countBootFits(const ImageHeader& h)
{
    return int(std::count_if(devices.begin(), devices.end(),
                             [&](const Device& d) { return d.isBootAttached() && h.fits(d); }));
}

// The single fitting device in boot mode; without one, the single fitting
// present device in normal mode.
Device* Bus::upgradeTarget(const ImageHeader& h, QString* why)
{
    for (bool boot : {true, false}) {
        Device* found = nullptr;
        int count = 0;
        for (Device& d : devices) {
            if ((boot ? d.isBootAttached() : d.isPresent()) && h.fits(d)) {
                found = &d;
                ++count;
            }
        }
        if (count > 1) {
            *why = QStringLiteral("%1 fitting devices in %2 mode").arg(count).arg(boot ? "boot" : "normal");
            return nullptr;
        }
        if (found)
            return found;
    }
    *why = QStringLiteral("no fitting device");
    return nullptr;
}

// The target is no longer present: a bus change, and any link through it drops.
void Bus::enterFlashing(Device& target)
{
    if (target.mode == DeviceMode::Flashing)
        return;
    target.mode = DeviceMode::Flashing;
    busChanged();
    afterChange();
}

void Bus::upgradeLoop(quint64 epoch)
{
    pthread_setname_np(pthread_self(), "hidusb-upgrade");
    std::unique_lock<std::mutex> lock(mutex);
    while (running(epoch)) {
        if (jobs.empty()) {
            wake.wait(lock);
            continue;
        }
        const UpgradeJob job = jobs.front();
        jobs.pop_front();
        jobActive = true;
        abortRequested = false;
        runJob(lock, job);
        if (epoch != m_epoch)
            break;
        jobActive = jobParked = false;
        finishedTicket = std::max(finishedTicket, job.ticket);
        wake.notify_all();
    }
    if (epoch == m_epoch) {
        m_upgradeExited = true;
        wake.notify_all();
    }
}

// Waits `ms`; false when the job was aborted or cancelled meanwhile.
bool Bus::pause(std::unique_lock<std::mutex>& lock, int ms, quint64 generation)
{
    const bool interrupted = wake.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                                           [&] { return m_stop || generation != upgradeGeneration || abortRequested; });
    return !interrupted;
}

void Bus::message(std::unique_lock<std::mutex>& lock, const UpgradeJob& job, quint8 event, quint8 value)
{
    if (!job.callback)
        return;
    const UsbUpgradeMessage msg{7, event, value};
    lock.unlock();
    {
        ApiCall call("cb:upgrade", QStringLiteral("%1 %2 %3").arg(msg.Kind).arg(msg.Event).arg(msg.Value));
    }
    job.callback(&msg);
    lock.lock();
}

void Bus::runJob(std::unique_lock<std::mutex>& lock, const UpgradeJob& job)
{
    const quint64 generation = upgradeGeneration;
    QString name = job.target, why;
    if (name.isEmpty()) {
        const Device* t = upgradeTarget(ImageHeader::read(job.image), &why);
        if (!t) {
            ApiCall("upgrade-job", QStringLiteral("ticket=%1").arg(job.ticket))
                .setResult(QStringLiteral("no target"), why);
            message(lock, job, 2, 0); // a caller told "started" always gets an end
            return;
        }
        name = t->name;
    }
    auto target = [&]() -> Device* { return generation == upgradeGeneration && !m_stop ? find(name) : nullptr; };
    auto toBoot = [&] {
        if (Device* t = target()) {
            t->mode = DeviceMode::Boot;
            persistState(*t);
            busChanged();
            afterChange();
        }
    };
    UpgradeOutcome o = job.outcome;
    if (Device* t = target()) {
        // The roster's NextFlash of the target overrides the scripted end once.
        if (t->nextFlash) {
            o.result = *t->nextFlash;
            t->nextFlash.reset();
        }
        enterFlashing(*t);
    }
    for (int p : o.progress) {
        // A flash that fails, or stalls, stops where it goes wrong.
        if ((o.result == UpgradeResult::Fail || o.result == UpgradeResult::NeverFinish) && p > o.failAtPercent)
            break;
        if (!pause(lock, o.stepDelayMs, generation))
            return abortRequested ? toBoot() : void();
        message(lock, job, 1, quint8(p));
        if (!target())
            return;
    }
    if (o.result == UpgradeResult::NeverFinish) {
        jobParked = true;
        wake.notify_all();
        const auto ended = [&] { return m_stop || generation != upgradeGeneration || abortRequested; };
        // The job reports no end of its own. Its device does not wait for ever: after stallMs
        // it drops into boot mode, as one whose flash was cut off, and waits there. The next
        // start takes the device over; only then does this job end, as failed, so that its
        // caller is not left waiting for it.
        if (o.stallMs < 0 || wake.wait_for(lock, std::chrono::milliseconds(o.stallMs), ended)) {
            wake.wait(lock, ended);
        } else {
            toBoot();
            jobStalled = true;
            wake.wait(lock, [&] { return ended() || stalledJobDone; });
        }
        const bool replaced = stalledJobDone && !ended();
        jobParked = jobStalled = stalledJobDone = false;
        if (replaced)
            return message(lock, job, 2, 0);
        return abortRequested ? toBoot() : void();
    }
    if (!pause(lock, o.stepDelayMs, generation))
        return abortRequested ? toBoot() : void();
    Device* t = target();
    if (!t)
        return;
    if (o.result == UpgradeResult::Succeed) {
        // The last access to the caller's image: its callback may free it.
        t->firmware = quint16(ImageHeader::read(job.image).version & 0xFFFF);
        t->mode = DeviceMode::Normal;
    } else {
        t->mode = DeviceMode::Boot;
    }
    persistState(*t);
    const quint64 ticket = job.ticket;
    message(lock, job, 2, o.result == UpgradeResult::Succeed ? 1 : quint8(o.failValue));
    finishedTicket = std::max(finishedTicket, ticket);
    wake.notify_all();
    if (target()) {
        busChanged();
        afterChange();
    }
}

} // namespace hidusb
