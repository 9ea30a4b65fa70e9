#pragma once

// Enumeration of the devices on the bus, identification of their model against the
// shipped Config.ini, and selection of the session's device. Run on the GUI thread,
// inside the device page's USB-change callback.

#include "device/DeviceAllInfo.h"

#include <QStringList>

enum class IdentifyResult {
    NoAnswer = 0,      // the device gave no identifiers
    Matched = 1,       // a configured model
    UnknownModel = 2,  // the configured customer id, but no configured model id
    ForeignDevice = 3, // another customer id
};

// Appends every device found under each vendor id x product id to g_scannedDevices
// (which the caller emptied). While a device is selected, identified devices of another
// configured model are left out, and g_devicePath is pointed at the selected device's
// path when it is found.
void EnumerateDevices(const QStringList& vendorIds, const QStringList& productIds);

// Fills the identification fields of *record from the device at `path`. A record of
// the selected device's path refreshes g_selectedDevice (keeping its version texts).
IdentifyResult IdentifyDevice(DeviceAllInfo* record, const char* path);

// Makes `record` the session's device when its mouse answers, then starts a worker
// pass in every case.
void SelectDevice(DeviceAllInfo record);

// Points g_devicePath at a copy of `path` owned by the program. Copies are kept for
// the whole run, so a path that a worker pass or a report callback is reading at the
// same time never becomes invalid.
void SetDevicePath(const QByteArray& path);
