#pragma once

#include <QFrame>

namespace Ui {
class ThreeLed;
}
class MyConmboBox;

// What each of the receiver's three indicator LEDs shows, with a legend of the colours.
// A user change stores the option in the LED's byte of g_receiverIndicator and sends the
// whole record; a refused send puts byte and combo back to the last accepted option.
class ThreeLed : public QFrame {
    Q_OBJECT
public:
    explicit ThreeLed(QWidget* parent);
    ~ThreeLed() override;

    void SetLed1Mode(int index);
    void SetLed2Mode(int index);
    void SetLed3Mode(int index);

private slots:
    void on_LightMod_3_currentIndexChanged(int index);
    void on_LightMod_4_currentIndexChanged(int index);
    void on_LightMod_5_currentIndexChanged(int index);
    void SlotAllLanguage(int index);

private:
    void OptionChanged(int led, int index);
    MyConmboBox* Combo(int led) const;

    Ui::ThreeLed* ui;
    QString PicturePath;
};
