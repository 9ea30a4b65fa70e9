#pragma once

// Which chooser button's text labels a key row, from the key's assignment type and value 1;
// key sequences, macros and DPI locks are labelled from more than the two values.

#include "FlashDataMap.h"

#include <QString>

#include <optional>

namespace RowLabelRules {

enum class LabelKind {
    Unchanged,   // the row keeps its text
    ButtonText,  // the text of the chooser button `button`
    KeySequence, // a multimedia function or the names of a combination's keys
    Macro,       // the macro prefix and the name in the key's macro block
    DpiLock,     // the DPI lock caption, "-" and the DPI value
};

struct Label {
    LabelKind kind = LabelKind::Unchanged;
    const char* button = nullptr; // object name of the chooser button, for ButtonText
};

Label LabelFor(int type, int value1);

// A combination's label: the names of its first Count / 2 events joined by "+", or nothing
// when the record cannot hold that many events.
std::optional<QString> CombinationLabel(const KeySequenceRecord& record, QString (*nameOf)(int code, int kind));

} // namespace RowLabelRules
