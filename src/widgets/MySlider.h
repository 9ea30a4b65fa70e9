#pragma once

#include <QEvent>
#include <QSlider>

// A slider that jumps to the point clicked, unless the press has ended before (a value of
// its first step refused). After a press it sends an event of type 1001 to its parent widget.
class MySlider : public QSlider {
public:
    static constexpr QEvent::Type PressedEventType = QEvent::Type(1001);

    explicit MySlider(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // From a press until its release, also one that a refused write ends early.
    bool pressed_ = false;
};
