#pragma once

// Key names and key combinations of the button page: a combination text ("Ctrl+A") to the
// key sequence a mouse key sends, a key event back to its name, and a macro file's key
// name to one event of a macro block.

#include "FlashDataMap.h"

#include "pages/macro/MacroKeyNames.h"

#include <QString>
#include <QStringList>

namespace KeyCombination {

// A combination holds at most this many names: its presses and releases fill the six
// events of a key sequence.
constexpr int kMaxNames = 3;

// The record with events i (press) and 2n - 1 - i (release) set for `name`, both 10 ms:
// a keyboard name gives kind 1 and its usage, "Shift", "Ctrl", "Alt" or "Win" kind 0 and
// the modifier bit; any other name kind 1 with the code the events had. An event index
// outside the record is left alone.
KeySequenceRecord KeyNameToEvent(const QString& name, int i, int n, KeySequenceRecord record);

// The names of a combination text: split at "+", empty parts kept (an empty text is one
// empty name), where the "+" that ends "Num+" belongs to the name: "Num++A" holds "Num+"
// and "A". The combination dialog, the writer and the row label all read a text so.
QStringList Names(const QString& text);
int NameCount(const QString& text);
// True when the text's presses and releases fit one key sequence (at most three names).
bool Fits(const QString& text);

// The key sequence of a combination text: presses in text order, releases in reverse
// order, Count twice the number of names. Names past the third are not written.
KeySequenceRecord KeyTextToSequence(const QString& text);

// The name of a key event's code (its low byte) and kind, "" when there is none.
QString KeyCodeToName(int code, int kind);

// Kind and code of event i of `block` for a key name of a macro file: keyboard names,
// then "LCtrl" … "RWin", then the mouse-button names; any other name sets kind 1 and
// keeps the code. Action and delay are not touched; an index outside the block is ignored.
void MacroKeyNameToEvent(const QString& name, int i, MacroBlock* block, const MouseButtonNames& mouse);

} // namespace KeyCombination
