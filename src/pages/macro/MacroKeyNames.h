#pragma once

#include <QString>

#include <array>
#include <optional>

// Display names of the keys a macro holds and their codes in a macro file:
// kind 1 is a keyboard usage, kind 0 a modifier bit, kind 4 a mouse-button bit.
// Mouse-button names follow the language (left, right, middle, forward, back).
using MouseButtonNames = std::array<QString, 5>;

struct MacroTokens {
    QString code; // "0x" and two upper-case hex digits
    QString kind; // "1", "0" or "4"
    bool isEmpty() const { return code.isEmpty(); }
};

// The code text and kind digit of a display name; empty when the name is no key.
MacroTokens KeyNameToMacroTokens(const QString& name, const MouseButtonNames& mouse);

// The display name of a code text of a kind; "" when nothing matches.
QString MacroCodeToKeyName(const QString& codeText, int kind, const MouseButtonNames& mouse);

// Single lookups in the same tables, for the button page's key combinations.
// The keyboard usage of a key name (the empty name gives 0); nothing for any other name.
std::optional<quint8> KeyboardUsageOfName(const QString& name);
// The key name of a keyboard usage; "" when the table has none.
QString KeyboardNameOfUsage(int usage);
// The bit of a macro modifier name ("LCtrl" … "RWin"); nothing for any other name.
std::optional<quint8> MacroModifierBitOfName(const QString& name);
// The bit of a translated mouse-button name; nothing for any other name.
std::optional<quint8> MouseButtonBitOfName(const QString& name, const MouseButtonNames& mouse);
