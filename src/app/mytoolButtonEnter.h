#pragma once

#include <QToolButton>

// The button of one home tile. Entering it with the pointer refreshes its tile
// (the device may have come online or been paired since the last scan).
class mytoolButtonEnter : public QToolButton {
    Q_OBJECT
public:
    explicit mytoolButtonEnter(QWidget* parent = nullptr);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
