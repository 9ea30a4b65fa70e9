#pragma once

// The lighting page's share of the process state: the receiver's two light records,
// the last values the lights accepted (a refused write puts its control back to them),
// and the pure rules of the light panels.

#include "HIDUsb.h"

#include <array>
#include <functional>

// Zero-filled records the device library reads the receiver's light bar and indicator
// settings into; a panel changes one field and sends the whole record. Never freed.
extern ReceiverRgbBarRecord* const g_receiverRgbBar;
extern ReceiverIndicatorRecord* const g_receiverIndicator;

// Last accepted values, zero at start; the page sets them whenever it fills a panel.
extern int g_lastMouseLightMode;                   // MouseLight mode index 0..6
extern int g_lastReceiverLightMode;                // ReceiveLight mode index 0..6
extern int g_lastReceiverLightBrightness;          // ReceiveLight slider position 1..10
extern int g_lastReceiverLightSpeed;               // ReceiveLight slider position 1..10
extern std::array<int, 3> g_lastIndicatorLedModes; // LED 1..3 combo indexes 0..3

namespace light {

// DPI indicator brightness: level 1..10 <-> the code the mouse stores.
// An unknown level gives code 0; an unknown code is passed on as the level.
int DpiBrightnessCode(int level);
int DpiBrightnessLevel(int code);

// Which groups of an RGB light panel a mode shows; known is false for an index
// outside 0..6 (the panel then changes nothing).
struct ModeGroups {
    bool known, colour, brightness, speed;
};
ModeGroups GroupsOfMode(int index);

// The preset colours of the 14 swatches, A..N.
struct Rgb {
    int red, green, blue;
};
constexpr int PresetCount = 14;
Rgb PresetColour(int preset);

// The language key of item i of a receiver indicator combo ("0", "3", "2", "1").
const char* IndicatorItemKey(int item);

// Changes the light bar record, sends it whole to the receiver and, when the receiver
// accepts, hands the mouse image on (PushFlashData). A refused record is put back as
// it was before the change, so a refused value is never sent later by another control.
bool SendReceiverRgbBar(const std::function<void(ReceiverRgbBarRecord&)>& change);
// The same for the indicator record: a refused LED takes `fallback` again.
bool SendReceiverIndicator(int led, int mode, int fallback);

} // namespace light
