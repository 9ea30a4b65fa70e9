#include "widgets/SliderPress.h"

#include <QAbstractSlider>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace SliderPress {

namespace {

void EndNow(QAbstractSlider* slider)
{
    const QSignalBlocker blocker(slider);
    // A handle let go away from the value would move the value to it.
    slider->setSliderPosition(slider->value());
    // Only an enabled slider takes the release; one that the refusal disabled takes it
    // enabled for that moment.
    const bool enabled = slider->isEnabled();
    slider->setEnabled(true);
    // The release ends the press of the groove or the handle. Straight to the slider: a
    // release it does not take reaches no widget around it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, Qt::MouseEventSynthesizedByApplication);
    static_cast<QObject*>(slider)->event(&release);
    // A slider that is disabled stops repeating its step and is no longer down, also where
    // its press has been let go already and the repeat started after that.
    slider->setEnabled(false);
    slider->setEnabled(enabled);
}

} // namespace

bool Attempt(QAbstractSlider* slider, const std::function<bool()>& action)
{
    bool done = false;
    {
        const QSignalBlocker blocker(slider);
        done = action();
    }
    if (!done)
        End(slider);
    return done;
}

void End(QAbstractSlider* slider)
{
    EndNow(slider);
    // A press on the groove starts its repeat after its first step, the refused one: the
    // press ends once more when the handler of the press is done.
    QTimer::singleShot(0, slider, [slider] { EndNow(slider); });
}

} // namespace SliderPress
