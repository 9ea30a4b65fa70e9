#pragma once

#include <QFrame>

namespace Ui {
class MouseLight;
}
class RgbLightEditor;

// The mouse's own RGB light: mode, brightness, speed, colour (boxes, plus and minus,
// presets, colour board) and the moving-off light. Each user change goes to the mouse
// through its one-field setter; a refused change puts the control back.
class MouseLight : public QFrame {
    Q_OBJECT
public:
    explicit MouseLight(QWidget* parent);
    ~MouseLight() override;

    void BlockEditorSignals(bool block);
    void SetSlidersEnabled(bool enabled);
    void SetModeIndex(int index);
    void SetBrightnessSpin(int value);
    void SetBrightnessSlider(int value);
    void SetSpeedSpin(int value);
    void SetSpeedSlider(int value);
    void ShowColor(int red, int green, int blue);
    void SetMovingOffLightChecked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_LightMod_currentIndexChanged(int index);
    void on_horizontalLight_sliderMoved(int position);
    void on_horizontalSpeed_sliderMoved(int position);
    void on_horizontalLight_valueChanged(int value);
    void on_horizontalSpeed_valueChanged(int value);
    void on_RSpinBox_valueChanged(int value);
    void on_GSpinBox_valueChanged(int value);
    void on_BSpinBox_valueChanged(int value);
    void on_RippeControl_clicked(bool checked);
    void SlotAllLanguage(int index);

private:
    void ColourChanged();

    Ui::MouseLight* ui;
    QString PicturePath;
    RgbLightEditor* editor_;
};
