#pragma once

#include <QFrame>

namespace Ui {
class SensorEffect;
}

// The DPI indicator light of the mouse: effect (off, steady, breathing), the steady
// light's brightness level 1..10 and the breathing light's speed 1..5. Every user change
// goes to the mouse through its one-field setter; a refused one puts the control back.
// The lighting page sets the texts and fills the controls, always with signals blocked.
class SensorEffect : public QFrame {
    Q_OBJECT
public:
    explicit SensorEffect(QWidget* parent);
    ~SensorEffect() override;

    void ShowEffect(int effect);
    void SetSpeed(int value);
    void SetBrightnessLevel(int level);
    void SetSlidersEnabled(bool enabled);
    void EnableSliders();
    void SetModelItemText(int index, const QString& text);
    void SetTitleText(const QString& text);
    void SetSpeedLabelText(const QString& text);
    void SetBrightnessLabelText(const QString& text);

private slots:
    void on_Model_currentIndexChanged(int index);
    void on_LightH_valueChanged(int value);
    void on_SpeedH_valueChanged(int value);
    void on_LightH_sliderMoved(int position);
    void on_SpeedH_sliderMoved(int position);

private:
    void ShowRows(int effect);

    Ui::SensorEffect* ui;
    QString PicturePath;
    int LastEffect = 0;
};
