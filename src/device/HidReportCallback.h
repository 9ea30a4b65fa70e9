#pragma once

// The report callback of the device session: the device library calls it once per
// report, on its own report thread (never the GUI thread). It turns each report into
// state of g_flashData and the session globals, asks the library for follow-up reads
// and announces the change to the pages through the hub's blocking connections.

#include "HIDUsb.h"

// Report types of header byte 1; every other type is ignored.
enum class DeviceReportType : unsigned char {
    Battery = 4,
    FlashData = 8,
    Reconnect = 9,
    StatusChanged = 10,
    Profile = 14,
    Version = 18,
    ReceiverColour = 21,
    LongRangeOff = 23,
};

extern "C" void HidReportCallback(const unsigned char* header, int headerLength, const unsigned char* payload,
                                  int payloadLength);

// Follow-up reads for the change flags in g_statusChanged, and the session-restart
// rule (at most one accepted restart request per 3,000 ms).
void RefreshChangedParams();
