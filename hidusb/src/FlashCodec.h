#pragma once

// Conversion between the 6,988-byte flash of a simulated mouse and the
// 10,544-byte parameter image, and the mouse's factory flash.

#include "FlashDataMap.h"

#include <QByteArray>

namespace hidusb {

constexpr int kFlashSize = 6988;

struct EncodeResult {
    QByteArray flash;      // always kFlashSize bytes
    int overflowKey = -1;  // first key whose macro events no longer fit, or -1
    int droppedEvents = 0; // events cut in all
    bool complete() const { return overflowKey < 0; }
};

EncodeResult encodeFlash(const FlashDataMap& rec);
void decodeFlash(const unsigned char* flash, FlashDataMap* rec);   // reads kFlashSize bytes
FlashDataMap factoryRecord();
QByteArray factoryFlash();

} // namespace hidusb
