#pragma once

// What a slider does when the mouse refuses a value it took while the button is held: the
// press ends there, and its held steps write nothing while the offline notice is in front.

#include <functional>

class QAbstractSlider;

namespace SliderPress {

// Runs `action` (a write of a value the slider took, or the online question before one) and
// returns its result. While it runs the slider's signals are blocked: the notice a refusal
// brings runs an event loop of its own, in which a press held on the groove goes on stepping
// and the release goes to the notice; those steps reach no handler. A refusal ends the press
// (End).
bool Attempt(QAbstractSlider* slider, const std::function<bool()>& action);

// Ends the slider's press as the button's release would, without moving its value: the
// slider stops stepping and is no longer down. A slider not pressed is left as it is.
void End(QAbstractSlider* slider);

} // namespace SliderPress
