#pragma once

// Conversion between the 6,988-byte flash of a simulated mouse and the
// 10,544-byte parameter image, and the mouse's factory flash.

#include "FlashDataMap.h"

#include <QByteArray>

#include <cstdint>

namespace hidusb {

constexpr int kFlashSize = 6988;

// Places in the flash that single-field reads and device-side changes use.
// A field marked "~" is followed by its complement byte.
namespace flashaddr {
constexpr int ReportRate = 0x000;
constexpr int CurrentDpiStage = 0x004;
constexpr int LiftOffDistance = 0x00A; // ~
constexpr int DpiLight = 0x04C;        // 8-byte block: effect, brightness, speed, on, 4 zero bytes
constexpr int MouseLight = 0x0A0;      // 9-byte block: mode, R, G, B, speed, brightness, on, 2 zero bytes
constexpr int KeyDebounce = 0x0A9;     // ~
constexpr int Fps20K = 0x0E1;          // ~
constexpr int MacroHeads = 0x4A0;      // 16 x 32 bytes: name length, name[30], stored event count
constexpr int MacroPool = 0x6A0;       // the stored events of all keys, 6 bytes each, no gaps
} // namespace flashaddr

constexpr int kDpiLightBlockSize = 8;
constexpr int kMouseLightBlockSize = 9;
constexpr int kMacroHeadSize = 32;
constexpr int kStoredEventSize = 6;
constexpr int kMaxEventsPerKey = 70;
constexpr int kMaxStoredEvents = 882;           // all keys together
constexpr std::uint32_t kMaxDelayMs = 0xFFFFFF; // 24 bits in the flash

static_assert(flashaddr::MacroPool + kMaxStoredEvents * kStoredEventSize == kFlashSize, "flash size");

struct EncodeResult {
    QByteArray flash;      // always kFlashSize bytes
    int overflowKey = -1;  // first key whose macro events no longer fit, or -1
    int droppedEvents = 0; // events cut in all
    bool complete() const { return overflowKey < 0; }
};

// Writes all kFlashSize bytes: fields, complement bytes, zeros in the
// reserved places and the compact macro store. An EventCount above 70 is
// stored as 70; events that no longer fit into the pool are cut from the key
// where it runs out, and every later key stores none.
EncodeResult encodeFlash(const FlashDataMap& rec);

// Reads kFlashSize bytes from `flash` into `*rec`: every field the flash
// holds; reserved record bytes and event slots at or beyond the stored count
// become 0. Stored counts that a damaged flash gives beyond 70 per key or
// beyond the end of the pool are cut to what is there. Both pointers must be
// valid.
void decodeFlash(const unsigned char* flash, FlashDataMap* rec);

FlashDataMap factoryRecord();
QByteArray factoryFlash(); // encodeFlash(factoryRecord()).flash

} // namespace hidusb
