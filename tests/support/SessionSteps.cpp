/*
 * Takes a session's steps one at a time on the program's globals: identify a simulated device,
 * open a session on it, take in an image.
 */
#include "SessionSteps.h"

#include "device/DeviceEnumeration.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <cstring>
#include <mutex>

namespace kvtest {

DeviceAllInfo IdentifiedDevice(const QString& name)
{
    const QByteArray path = hidusb::SimBus::path(name);
    DeviceAllInfo record;
    record.Path = QString::fromLatin1(path);
    IdentifyDevice(&record, path.constData());
    return record;
}

void OpenSession(const DeviceAllInfo& device)
{
    // The path must be set before the start call, which reads it from g_devicePath.
    SetSelectedDevice(device);
    SetDevicePath(device.Path.toLatin1());
    UsbServerC_Start(g_devicePath, g_devicePath, HidReportCallback);
}

void TakeInImage(const FlashDataMap& image)
{
    // Image and flag change under one lock, so no holder of the mutex sees one without the other.
    std::lock_guard<std::mutex> locker(g_flashDataMutex);
    g_flashData = image;
    g_flashDataRead = true;
}

bool SameImage(const FlashDataMap& a, const FlashDataMap& b)
{
    // Compares raw bytes, so any padding counts as well.
    return std::memcmp(&a, &b, sizeof(FlashDataMap)) == 0;
}

} // namespace kvtest
