#pragma once

// The home page's view of the bus: every supported device that is plugged in
// (a mouse on a cable, or a receiver of one of the four classes), identified
// against the models of Config.ini. The scan fills both home lists
// (g_homeDevices, the tile list, and g_homeFoundDevices, the full list); the tile
// builder then prunes the tile list. Everything here runs on the GUI thread.

#include "device/DeviceAllInfo.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Option/DeviceTotal as read by the home page when it was built: an entry whose
// DriveIndex equals it is an unknown-model entry.
extern int g_homeDeviceTotal;

// True while a failed firmware update waits for its repair.
bool UpdateFailPending();

// Option/VID as a list.
QStringList HomeVendorIds();
// Reads the PID lists of Option into g_homeUsbPids, g_homeWirelessPids and
// g_homeWireless2/4/8Pids and returns their non-empty items, in that order (also
// kept in g_homeScanPids).
QVector<QString> ReadHomeProductIds();

// Appends every identified device found under each VID x PID to both home lists.
void EnumerateHomeDevices(const QStringList& vendorIds, const QVector<QString>& productIds);

// Fills the identity of `record` from the device at its Path; false when the
// device is not to be listed (ids of no configured model while Option/DeviceTotal
// is 0 or less).
bool IdentifyHomeDevice(DeviceAllInfo& record);

// Re-reads the online flag and address bytes of tile-list entry `index`.
void RefreshHomeDeviceOnline(int index);
// The same, identifying the device again first (a receiver whose mouse was paired
// since the scan gets its model now). False when `index` names no entry.
bool ReidentifyHomeDevice(int index);

// Empties both lists and fills them from the bus.
void ScanHomeDevices();

// Counts the tile-list entries per model and connection kind and refreshes each
// entry's online state. A model seen exactly once by cable loses its receiver
// entries from the tile list; two devices of one model and kind are duplicates.
// Returns true when duplicates were found (models before the first duplicate are
// pruned all the same).
bool PruneHomeDevices();
