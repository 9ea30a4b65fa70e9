#pragma once

// The mouse light sliders' two handlers, shared by the DPI indicator and the mouse light
// panels: a slider with its number box, written through a one-field setter.

#include <functional>

class QSlider;
class QSpinBox;

namespace light {

// While dragging: the online question at every position; offline, the drag ends and the
// slider goes back to its number box and stays disabled; online, the box follows the position.
void SliderDragged(QSlider* slider, QSpinBox* box, int position);

// A value change: a disabled slider goes back to its number box; with the edit gate open
// (`mayEdit`) the value is written; a refused write ends the press, disables the slider and
// puts it back.
void SliderValueChanged(QSlider* slider, QSpinBox* box, int value, bool mayEdit, const std::function<bool()>& write);

} // namespace light
