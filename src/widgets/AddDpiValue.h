#pragma once

#include "widgets/ConfirmDialog.h"

#include <memory>

namespace Ui {
class AddDpiValue;
}

// Lets the user type a DPI value. OK, the keypad Enter key and Return answer
// true with the spin box's value; only the close button refuses (Escape does not
// close it). Its fonts keep their designed sizes on every screen.
class AddDpiValue : public ConfirmDialog {
    Q_OBJECT
public:
    explicit AddDpiValue(QWidget* parent = nullptr);
    ~AddDpiValue() override;

    void SetRange(int minimum, int maximum);
    void SetValue(int value);

    int DpiValue = 0; // the spin box's value when the answer became true

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void SlotAllLanguage(int index) override;
    void SlotSetStyle(int index);

private:
    void AcceptValue();

    std::unique_ptr<Ui::AddDpiValue> ui;
};
