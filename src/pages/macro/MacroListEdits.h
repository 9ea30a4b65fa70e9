#pragma once

// Where the editing commands of the macro event list put and take items. A
// well-formed list alternates key, delay, key, ... and begins and ends with a
// key; inserts add a key together with a delay, deletes take them in pairs.

#include <QVector>

// An item an insert adds; its delay items read "10ms".
enum class MacroPart { Press, Release, Delay };

struct MacroInsertion {
    int row = 0;              // where the first new item goes
    QVector<MacroPart> parts; // the new items in list order
};

// The rows the editor works on: the current row (-1 for none), the number of
// items and whether the current item is a delay.
struct MacroListPlace {
    int current = -1;
    int count = 0;
    bool currentIsDelay = false;
};

// A key event (`key` is Press or Release) inserted next to the current item.
MacroInsertion KeyInsertion(const MacroListPlace& place, MacroPart key);
// Press, delay, release of a mouse button, with one more delay where needed.
MacroInsertion MouseButtonInsertion(const MacroListPlace& place);

// Setting the delay before the current item.
struct MacroDelayEdit {
    enum Kind { Nothing, Replace, InsertBefore } kind = Nothing;
    int row = -1; // the delay item replaced, or the row the new one takes
};
// `previousIsDelay`: whether the item before the current one is a delay.
MacroDelayEdit DelayEdit(const MacroListPlace& place, bool previousIsDelay);

// The rows a delete takes: `count` rows from `first`; count 0 takes nothing.
struct MacroRemoval {
    int first = 0;
    int count = 0;
};
MacroRemoval Removal(const MacroListPlace& place);
