// The product drawings: the KV390X seen from above, the receiver, and the pictures built on them.
#pragma once

#include "Recipes.h"

namespace artgen {

// The button page's mouse picture; `known` is the KV390X, otherwise the placeholder.
Recipe mouseTop(bool known);

// The mouse upright and centred on a transparent canvas (rotated by the program).
Recipe component();

enum class KeyState { Pending, Pressed, Done, Failed };
Recipe calibration(KeyState left, KeyState right);

Recipe virtualPoint();

enum class Device { Unknown, Mouse };
Recipe tile(Device device, bool online);

Recipe logo();

} // namespace artgen
