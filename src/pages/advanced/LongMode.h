#pragma once

#include <QFrame>

namespace Ui {
class LongMode;
}

// The long-range switch of the receiver link. Every change of the box while user edits
// are enabled goes straight to the device library (the mode is not in the device image);
// with the mouse away the offline notice shows and the box goes back.
class LongMode : public QFrame {
    Q_OBJECT
public:
    explicit LongMode(QWidget* parent);
    ~LongMode() override;

    // With signals active: a change reaches the device like a user's.
    void SetChecked(bool checked);

public slots:
    void SlotAllLanguage(int index);

private slots:
    void on_checkBox_toggled(bool checked);

private:
    Ui::LongMode* ui;
    QString PicturePath;
};
