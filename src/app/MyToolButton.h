#pragma once

#include <QToolButton>

// A tool button that answers on the press itself: a left press checks it and sends
// clicked(false), a left double click checks it and sends clicked(true). Other
// buttons do nothing, and the base button's own press and release handling never runs.
class MyToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit MyToolButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
