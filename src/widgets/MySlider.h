#pragma once

#include <QEvent>
#include <QSlider>

// A slider that jumps to the point clicked. After a press it sends an event of
// type 1001 to its parent widget.
class MySlider : public QSlider {
public:
    static constexpr QEvent::Type PressedEventType = QEvent::Type(1001);

    explicit MySlider(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
