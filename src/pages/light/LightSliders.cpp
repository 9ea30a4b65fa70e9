#include "pages/light/LightSliders.h"

#include "device/FlashDataSetters.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace light {

void SliderDragged(QSlider* slider, QSpinBox* box, int position)
{
    if (!slider->isEnabled())
        return;
    slider->setEnabled(false);
    if (!CheckDeviceOnline()) {
        slider->setValue(box->value());
        return;
    }
    slider->setEnabled(true);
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
    if (!write()) {
        const QSignalBlocker blocker(slider);
        slider->setEnabled(false);
        slider->setValue(box->value());
        return;
    }
    box->setValue(value);
}

} // namespace light
