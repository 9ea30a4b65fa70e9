#pragma once

// Steps of a device session as the program takes them, for tests that drive the
// session without the pages.

#include "device/DeviceAllInfo.h"

#include "FlashDataMap.h"

#include <QString>

namespace kvtest {

// The record of the device `name` as the device page's scan identifies it.
DeviceAllInfo IdentifiedDevice(const QString& name);

// Makes `device` the session's device and opens a session on it with HidReportCallback.
void OpenSession(const DeviceAllInfo& device);

// `image` as the session's first full image of the mouse, taken in as the report thread takes it.
void TakeInImage(const FlashDataMap& image);

bool SameImage(const FlashDataMap& a, const FlashDataMap& b);

} // namespace kvtest
