#pragma once

// USB-change callbacks: one registered callback, called on the
// GUI thread, never re-entrant, a burst of bus changes coalesced into one call
// after a quiet time. It keeps its own lock, taken after the bus lock when both
// are needed, and never holds it while calling.

#include "HIDUsb.h"

namespace hidusb {

class UsbChangeNotifier {
public:
    static void start(UsbChangedCallbackFn cb, int intervalMs);
    static void stop();
    static void busChanged();                // any thread, also with the bus lock held
    static void setIntervalOverride(int ms); // -1: the caller's value
    static bool idle();                      // nothing running, pending or timed
};

} // namespace hidusb
