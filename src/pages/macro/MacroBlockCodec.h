#pragma once

// The macro a key holds in the device image (its MacroBlock) and the macro editor's forms of
// it: event list items and macro file lines. A block holds at most MaxMacroEvents events and
// a name of at most 30 bytes; what does not fit is refused, never cut.

#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroKeyNames.h"

#include "FlashDataMap.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// FileRefused: a macro file the page does not open (RefusalNotice of its content says why).
enum class MacroBlockProblem { None, NameTooLong, TooManyEvents, FileRefused };

// The name a block holds: its Name bytes up to the first zero byte (all 30 when none is),
// in the local 8-bit encoding, with any NUL characters removed.
QString MacroBlockName(const MacroBlock& block);
// Puts `name` into Name and NameLength, zero-filling the rest of Name; false (block
// unchanged) when the name needs more than 30 bytes.
bool SetMacroBlockName(MacroBlock* block, const QString& name);

// The display name of a device key event; "" for a code that names no key. The kind
// decides only where a keyboard usage and a modifier bit share a code (0x04 … 0x40);
// keyboard codes 0x01, 0x02 and 0x80 name the modifier of that bit, the keypad's Enter
// (0x58) is "Enter", and kind 4 names a mouse button.
QString DeviceEventToKeyName(const KeyEvent& event, const MouseButtonNames& mouse);
// Sets Kind and Code of `event` from a display name; a name of no key gives kind 1 and
// leaves Code as it was.
void EncodeKeyEvent(const QString& name, KeyEvent* event, const MouseButtonNames& mouse);

// The event list of a block: key item, delay item, key item, ..., key item. The last
// event's pause has no item.
QVector<MacroFileItem> MacroBlockItems(const MacroBlock& block, const MouseButtonNames& mouse);

// A zero-filled block named `name` from an event list read by kind: every key item is the
// next event, in list order, with the pause that follows it (0 ms where none does; pauses in a
// row add up, one before the first event has no event to follow). `*out` is written only on
// success.
MacroBlockProblem ItemsToMacroBlock(const QString& name, const QVector<MacroFileItem>& items,
                                    const MouseButtonNames& mouse, MacroBlock* out);

// The block a key takes for the macro file `file` (read by ParseMacroFile, as the page opens
// it): FileRefused for a file the page refuses, else the block of its event list
// (ItemsToMacroBlock), so that a key holds what the page shows. `*out` is written only on
// success.
MacroBlockProblem MacroFileToBlock(const QString& name, const MacroFileContent& file, const MouseButtonNames& mouse,
                                   MacroBlock* out);

// Whether a key holding `block` with the repeat code `repeat` holds what the opened `file` of
// the macro `name` says: its events and the repeat code of its repeat line.
bool KeyHoldsFile(const MacroBlock& block, int repeat, const QString& name, const MacroFileContent& file,
                  const MouseButtonNames& mouse);
// Whether a key holding `block` with the repeat code `repeat` holds the macro `name` as it was
// bound from the opened `file`: its events, and the low byte of its repeat line's code when it
// has one (a new macro's empty file has none, and binds with 0).
bool KeyHoldsBoundFile(const MacroBlock& block, int repeat, const QString& name, const MacroFileContent& file,
                       const MouseButtonNames& mouse);
