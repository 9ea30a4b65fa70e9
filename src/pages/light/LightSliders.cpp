#include "pages/light/LightSliders.h"

#include "device/FlashDataSetters.h"
#include "widgets/SliderPress.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace light {

void SliderDragged(QSlider* slider, QSpinBox* box, int position)
{
    if (!slider->isEnabled())
        return;
    // Disabled, even for a moment, the slider would end the drag under the user's hand: it
    // only keeps its moves from coming back while the check shows its notice, and is disabled
    // when the mouse is away, the drag ended.
    if (!SliderPress::Attempt(slider, CheckDeviceOnline)) {
        slider->setEnabled(false);
        slider->setValue(box->value());
        return;
    }
    box->setValue(position);
}

void SliderValueChanged(QSlider* slider, QSpinBox* box, int value, bool mayEdit, const std::function<bool()>& write)
{
    if (!slider->isEnabled()) {
        const QSignalBlocker blocker(slider);
        slider->setValue(box->value());
        return;
    }
    if (!mayEdit)
        return;
    if (!SliderPress::Attempt(slider, write)) {
        const QSignalBlocker blocker(slider);
        slider->setEnabled(false);
        slider->setValue(box->value());
        return;
    }
    box->setValue(value);
}

} // namespace light
