#pragma once

#include <QFrame>

namespace Ui {
class ReceiveLight;
}
class RgbLightEditor;

// The receiver's RGB light bar: mode, brightness, speed and colour, kept in the record
// g_receiverRgbBar. A user change stores its fields and sends the whole record; a refused
// record is put back and so is the control.
class ReceiveLight : public QFrame {
    Q_OBJECT
public:
    explicit ReceiveLight(QWidget* parent);
    ~ReceiveLight() override;

    void BlockEditorSignals(bool block);
    void SetModeIndex(int index);
    void SetBrightnessSlider(int value);
    void SetSpeedSlider(int value);
    void SetBrightnessSpin(int value);
    void SetSpeedSpin(int value);
    void ShowColor(int red, int green, int blue);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_LightMod_2_currentIndexChanged(int index);
    void on_horizontalLight_2_sliderMoved(int position);
    void on_horizontalLight_2_valueChanged(int value);
    void on_horizontalSpeed_2_sliderMoved(int position);
    void on_horizontalSpeed_2_valueChanged(int value);
    void on_RSpinBox_2_valueChanged(int value);
    void on_GSpinBox_2_valueChanged(int value);
    void on_BSpinBox_2_valueChanged(int value);
    void SlotAllLanguage(int index);

private:
    void ColourChanged();

    Ui::ReceiveLight* ui;
    QString PicturePath;
    RgbLightEditor* editor_;
};
