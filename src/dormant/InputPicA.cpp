/*
 * Sets up the picture form and sends the time to the screen device from a repeating timer.
 * StartClockSync starts the timer, and onEraseChipTimeTimer counts its ticks up to the next
 * packet; ClockStopped pauses the sending while the timer keeps running.
 */
#include "dormant/InputPicA.h"

#include "ui_InputPicA.h"

#include "device/PostMsg.h"
#include "dormant/ClockPacket.h"
#include "dormant/ScreenPictureForm.h"

#include <HIDUsb.h>

#include <QTimer>

namespace {

constexpr int ClockTickMs = 200;
// 50 ticks of 200 ms put 10 seconds between clock packets.
constexpr int TicksPerClockPacket = 50;
constexpr int DeviceScanIntervalMs = 600;

} // namespace

InputPicA::InputPicA(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::InputPicA)
{
    ui->setupUi(this);
    SlotGroup = SetUpScreenPictureForm(this);
    ClockTimer = new QTimer(this);
    ClockTimer->setInterval(ClockTickMs);
    connect(ClockTimer, &QTimer::timeout, this, &InputPicA::onEraseChipTimeTimer);
}

InputPicA::~InputPicA() = default;

void InputPicA::StartClockSync(bool on)
{
    if (!on)
        return;
    ClockStopped = false;
    ClockTicks = 0;
    ClockTimer->start();
    StartUsbChanged(ScanScreenDevicesCallback, DeviceScanIntervalMs);
}

void InputPicA::onEraseChipTimeTimer()
{
    // Clearing the count while stopped makes a resumed clock wait the full 50 ticks again.
    if (ClockStopped) {
        ClockTicks = 0;
        return;
    }
    if (++ClockTicks < TicksPerClockPacket)
        return;
    // Cleared before the device checks, so a missing device or a failed open is tried again after
    // another 50 ticks, not on the next one.
    ClockTicks = 0;
    const QString device = FirstScreenDevice();
    if (device.isEmpty() || UsbFinderC_OpenDevice(device.toLatin1().constData()) == 0)
        return;
    SendClockPacket(BuildClockPacket(QDateTime::currentDateTime()));
}

void InputPicA::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitSigButtonCheck();
    close();
}
