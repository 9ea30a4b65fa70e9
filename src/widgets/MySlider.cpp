#include "widgets/MySlider.h"

#include <QCoreApplication>
#include <QMouseEvent>

MySlider::MySlider(QWidget* parent)
    : QSlider(parent)
{
}

void MySlider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    // Horizontal position and width whatever the orientation: every slider of the
    // program is horizontal.
    if (width() > 0) {
        const double value = minimum() + double(event->x()) / width() * (maximum() - minimum());
        setValue(int(value));
    }
    if (QWidget* parent = parentWidget()) {
        QEvent pressed(PressedEventType);
        QCoreApplication::sendEvent(parent, &pressed);
    }
}
