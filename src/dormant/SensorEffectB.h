#pragma once

#include <QFrame>

#include <array>
#include <memory>

class QCheckBox;
class QSlider;
class QSpinBox;

namespace Ui {
class SensorEffectB;
}

// The DPI indicator light as check boxes (steady, breathing, off) with a speed slider
// and a brightness slider, each mirrored in a number box. Steady offers brightness
// only, breathing speed only. Every user change is written at once; a refused write
// leaves the controls where the user put them.
class SensorEffectB : public QFrame {
    Q_OBJECT
public:
    explicit SensorEffectB(QWidget* parent = nullptr);
    ~SensorEffectB() override;

    // Checks the effect's box (0 off, 1 steady, 2 breathing) and shows its rows; writes nothing.
    void ShowEffect(int effect);
    // The text of the off (0), steady (1) or breathing (2) box.
    void SetEffectItemText(int index, const QString& text);
    void SetTitleText(const QString& text);
    void SetSpeedLabelText(const QString& text);
    void SetBrightnessLabelText(const QString& text);
    // Set a slider's value with its signals on: a changed value is written while edits are allowed.
    void SetSpeed(int value);
    void SetBrightnessLevel(int level);
    void SetSlidersEnabled(bool enabled);

private slots:
    void on_MM1_clicked(bool checked);
    void on_MM2_clicked(bool checked);
    void on_MM3_clicked(bool checked);
    void on_SpeedH_valueChanged(int value);
    void on_LightH_valueChanged(int value);
    void on_SpeedH_sliderMoved(int position);
    void on_LightH_sliderMoved(int position);

private:
    void ShowRows(int effect);
    void EffectClicked(int effect, bool checked);

    std::unique_ptr<Ui::SensorEffectB> ui;
    std::array<QCheckBox*, 3> Effects{}; // by effect: off, steady, breathing
};
