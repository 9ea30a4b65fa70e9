#pragma once

// The device page's USB-change callback, registered with StartUsbChanged while the
// device page is shown; the device library calls it on the GUI thread. It rescans the
// bus and keeps the selected device, switches from a receiver to the same mouse on a
// cable, or sends the window home when the device is gone; for a cable mouse it also
// checks the shipped firmware images.
extern "C" void DeviceScanCallback();
