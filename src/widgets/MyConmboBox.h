#pragma once

#include <QComboBox>

// A combo box that remembers its index from before the latest mouse press (so a
// page can put it back when a change fails) and, when not editable, shows its
// current item centred.
class MyConmboBox : public QComboBox {
public:
    explicit MyConmboBox(QWidget* parent = nullptr);

    int PressIndex = 0; // current index at the start of the latest mouse press

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
