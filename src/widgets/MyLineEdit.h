#pragma once

#include <QLineEdit>

// A line edit that typing cannot change: key presses and releases are taken and
// dropped. Its text changes only through code.
class MyLineEdit : public QLineEdit {
public:
    explicit MyLineEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
