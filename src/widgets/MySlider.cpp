#include "widgets/MySlider.h"

#include <QCoreApplication>
#include <QMouseEvent>

MySlider::MySlider(QWidget* parent)
    : QSlider(parent)
{
}

void MySlider::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    QSlider::mousePressEvent(event);
    // Horizontal position and width whatever the orientation: every slider of the
    // program is horizontal. A press that the base's own step ended (its value refused)
    // or that left the slider disabled jumps nowhere.
    if (pressed_ && isEnabled() && width() > 0) {
        const double value = minimum() + double(event->x()) / width() * (maximum() - minimum());
        setValue(int(value));
    }
    if (QWidget* parent = parentWidget()) {
        QEvent pressed(PressedEventType);
        QCoreApplication::sendEvent(parent, &pressed);
    }
}

void MySlider::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    QSlider::mouseReleaseEvent(event);
}
