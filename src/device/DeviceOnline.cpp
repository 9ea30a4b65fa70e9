/*
 * Reduces the device library's answer to a bool; the text overload forwards to the raw-path one.
 */
#include "device/DeviceOnline.h"

#include "HIDUsb.h"

bool IsDeviceOnline(const char* path)
{
    return (UsbFinderC_GetDeviceOnLine(path) & 0xFF) != 0;
}

bool IsDeviceOnline(const QString& path)
{
    return IsDeviceOnline(path.toLatin1().constData());
}
