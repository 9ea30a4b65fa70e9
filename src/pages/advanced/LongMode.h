#pragma once

#include <QFrame>

namespace Ui {
class LongMode;
}

// The long-range switch of the receiver link. Every change of the box while user edits
// are enabled goes straight to the device library (the mode is not in the device image);
// with the mouse away the offline notice shows and the box goes back. A mode the receiver
// reports is shown as reported; a user's choice the receiver refuses goes back with a
// notice of its own.
class LongMode : public QFrame {
    Q_OBJECT
public:
    explicit LongMode(QWidget* parent);
    ~LongMode() override;

    // The mode the receiver reports, with signals active: a change is sent back to the
    // receiver, and the box shows the reported mode whatever the receiver answers.
    void SetChecked(bool checked);

public slots:
    void SlotAllLanguage(int index);

private slots:
    void on_checkBox_toggled(bool checked);

private:
    void ShowHeld(bool checked);
    void TellRefused();

    Ui::LongMode* ui;
    QString PicturePath;
    bool showingReport_ = false; // the box is being set from the receiver's report
};
