/*
 * Drives a device session for page tests through the program's own globals and worker thread, with
 * SimBus standing in for the hardware. The constructor resets the bus, Open() selects the receiver
 * and runs one worker pass, and the hub recorder tells when the page images have arrived. The
 * mouse helpers go straight to SimBus by device name, so they need no open session.
 */
#include "PageFixture.h"

#include "SessionSteps.h"

#include "device/DeviceAllInfo.h"
#include "device/DeviceScanCallback.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "device/Worker.h"

#include <QTimer>
#include <QtTest>

namespace kvtest {

const QString PageFixture::Receiver = QStringLiteral("R4");
const QString PageFixture::Mouse = QStringLiteral("M1");

PageFixture::PageFixture()
    : env(TestEnvironment::Options{true, 0, -1})
    , hub({}, HubRecorder::Pages::StandIn)
{
    env.UseConfig(QString());
    env.ResetBus();
}

PageFixture::~PageFixture()
{
    if (m_worker) {
        ClearWorkerRunRequest();
        // Destroying a thread object that still runs aborts the program, so the wait comes before
        // the delete.
        m_worker->wait();
        delete m_worker;
    }
    UsbServer_Exit();
    Settle();
}

bool PageFixture::Open(int timeoutMs)
{
    // A later Open() keeps the same worker and starts its finished thread again.
    if (!m_worker) {
        m_worker = new Worker(nullptr);
        g_worker = m_worker;
        // The poll ticks only when a test asks (CheckOnline): a tick of its own would act
        // on the state a test is checking.
        g_onlineCheckTimer->stop();
    }
    PostMsg::Instance()->EmitSigSelectMouseInfo(IdentifiedDevice(Receiver));
    DeviceScanCallback();
    // Both flags are set before start(), so the new thread cannot run ahead of them.
    g_sessionActive = 1;
    g_workerRunRequest = true;
    m_worker->start();
    // Waiting here runs the event loop, which lets signals from the worker's thread arrive; a
    // finished worker alone does not show that all three did.
    const bool delivered = QTest::qWaitFor(
        [this] {
            return m_worker->isFinished() && hub.count(QStringLiteral("SigUpDataLightUIButton")) > 0
                   && hub.count(QStringLiteral("SigUpDataLightLight")) > 0
                   && hub.count(QStringLiteral("SigUpDataLightSensor")) > 0;
        },
        timeoutMs);
    // Settle() stands first so that it also runs after a time-out.
    return Settle() && delivered;
}

QByteArray PageFixture::MouseFlash() const
{
    return hidusb::SimBus::mouseFlash(Mouse);
}

FlashDataMap PageFixture::MouseRecord() const
{
    return hidusb::SimBus::mouseRecord(Mouse);
}

bool PageFixture::SetMouseFlash(const QByteArray& flash) const
{
    return hidusb::SimBus::setMouseFlash(Mouse, flash);
}

void PageFixture::SetMouseOnline(bool online)
{
    hidusb::SimBus::setPowered(Mouse, online);
    Settle();
}

void PageFixture::CheckOnline()
{
    // Calls the slot directly in the test's thread; before the first Open() there is no worker and
    // this only settles.
    if (m_worker)
        m_worker->SlotCheckOnline();
    Settle();
}

QVector<hidusb::CallLogEntry> PageFixture::CallLog() const
{
    return hidusb::SimBus::callLog();
}

void PageFixture::ClearCallLog()
{
    hidusb::SimBus::clearLog();
}

void PageFixture::RefuseWrite(const QString& device, int nth)
{
    // For `nth` = 3 the answers are true, true, false. `nth` must be at least 1, as last() needs
    // an element.
    QVector<bool> answers(nth, true);
    answers.last() = false;
    hidusb::SimBus::queueWriteAnswers(device, answers);
}

} // namespace kvtest
