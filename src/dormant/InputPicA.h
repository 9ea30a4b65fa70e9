#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QTimer;
namespace Ui {
class InputPicA;
}

// The screen-picture dialog with portrait slots; it can also keep the screen device's
// clock in step: once started, every 50th tick of its 200 ms timer sends the local
// date and time to the first screen device found.
class InputPicA : public QDialog {
    Q_OBJECT
public:
    explicit InputPicA(QWidget* parent = nullptr);
    ~InputPicA() override;

    // On: clears the stop flag and the tick count, starts the timer and repeats the
    // screen-device search on every USB change. Off: nothing.
    void StartClockSync(bool on);
    void SetClockStopped(bool stopped) { ClockStopped = stopped; }

private slots:
    void on_CloseButton_clicked();
    void onEraseChipTimeTimer();

private:
    std::unique_ptr<Ui::InputPicA> ui;
    QButtonGroup* SlotGroup = nullptr;
    QTimer* ClockTimer = nullptr;
    bool ClockStopped = false;
    int ClockTicks = 0;
};
