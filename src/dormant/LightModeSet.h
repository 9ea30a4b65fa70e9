#pragma once

#include <QDialog>

#include <memory>

class RgbLightEditor;
namespace Ui {
class LightModeSet;
}

// A lighting effect editor that works only on its own controls: a mode list, brightness
// and speed sliders and the colour editor of the lighting page (boxes, plus and minus,
// preview, 14 presets and the colour board). It reads and writes nothing of the device.
class LightModeSet : public QDialog {
    Q_OBJECT
public:
    explicit LightModeSet(QWidget* parent = nullptr);
    ~LightModeSet() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_AddR_clicked();
    void on_AddG_clicked();
    void on_AddB_clicked();
    void on_ReduceR_clicked();
    void on_ReduceG_clicked();
    void on_ReduceB_clicked();
    void on_RSpinBox_valueChanged(int value);
    void on_GSpinBox_valueChanged(int value);
    void on_BSpinBox_valueChanged(int value);
    void on_toolButtonColorA_clicked();
    void on_toolButtonColorB_clicked();
    void on_toolButtonColorC_clicked();
    void on_toolButtonColorD_clicked();
    void on_toolButtonColorE_clicked();
    void on_toolButtonColorF_clicked();
    void on_toolButtonColorG_clicked();
    void on_toolButtonColorH_clicked();
    void on_toolButtonColorI_clicked();
    void on_toolButtonColorJ_clicked();
    void on_toolButtonColorK_clicked();
    void on_toolButtonColorL_clicked();
    void on_toolButtonColorM_clicked();
    void on_toolButtonColorN_clicked();
    void SlotAllLanguage(int language); // the texts are fixed: nothing to do
    void on_CloseButton_clicked();
    void on_LightMod_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui::LightModeSet> ui;
    QString PictureDir;
    RgbLightEditor* editor_ = nullptr;
};
