#pragma once

// The names the recorder and the key dialogs give the keys of the keyboard, by
// the virtual-key code the keyboard hook reports. Every name is a macro key name.

#include <QString>

#include <optional>

// The key's name; nullopt for a code the table does not list. The keypad 5 with
// Num Lock off (0x0C) is listed with the empty name.
std::optional<QString> VirtualKeyName(int code);
