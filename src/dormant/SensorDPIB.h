#pragma once

// An alternative DPI stage editor: eight rows, one per stage, each with a check box that
// makes the stage the current one, a colour button, a DPI slider and a read-only number
// box showing the DPI written; a combo box above chooses the stage count. Every change is
// written at once; the public operations are the ones an owning page fills it with.

#include <QFrame>
#include <QString>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QSlider;
class QSpinBox;
class QToolButton;

namespace Ui {
class SensorDPIB;
}

class SensorDPIB : public QFrame {
    Q_OBJECT
public:
    explicit SensorDPIB(QWidget* parent = nullptr);
    ~SensorDPIB() override;

    // Stages are 0..7; any other stage does nothing unless said otherwise.
    void BlockStageCountSignals(bool block);
    void ClearStageCountItems();
    void InsertStageCountItem(int index, const QString& text);
    // Not blocked: a changed index runs the stage-count handler.
    void SetStageCountIndex(int index);
    void BlockSliderSignals(bool block);
    void SetSlidersEnabled(bool enabled);
    void SetDpiMinimum(int dpi);
    void SetDpiMaximum(int dpi);
    // The slider's handler runs unless the slider signals are blocked.
    void SetSliderValue(int value, int stage);
    void SetSpinValue(int value, int stage);
    // The text as a decimal number (0 when it is none) into the stage's slider, then its number box.
    void SetStageValue(int stage, const QString& text);
    // Stores "#rrggbb" as the stage's colour; the button keeps its look until restyled.
    void SetStageColor(int stage, const QString& colour);
    void RestyleColorButton(int stage);
    void RestyleAllColorButtons();
    // Paints the buttons in the preset colours without changing the stored ones.
    void ShowPresetColors();
    void SetCurrentStage(int stage);
    // Checks the stage's box; its handler runs.
    void CheckStageToggle(int stage);
    // Online check; then the next slider change is shown but not written, and the stage's box is checked.
    void SelectStage(int stage);
    // Shows the rows of stages 0..countIndex and hides the others.
    void ShowStageRows(int countIndex);
    void SetTitleText(const QString& text);

public slots:
    // The colour confirmed in the colour dialog, for the stage whose button opened it.
    void SetColor(const QColor& color);

private slots:
    void on_ChooseEvent_currentIndexChanged(int index);

private:
    struct Row {
        QCheckBox* Check;
        QToolButton* Colour;
        QSlider* Slider;
        QSpinBox* Spin;
    };

    void BuildStyleSheets();
    void SliderChanged(int stage, int value);
    void StageToggled(int stage, bool checked);
    void ColourClicked(int stage);
    void ExchangeStages(int first, int second);

    std::unique_ptr<Ui::SensorDPIB> ui;
    QColorDialog* ColorDialog = nullptr;
    QString PicturePath;
    QButtonGroup* StageGroup = nullptr;
    int CurrentStage = 1;
    std::array<QString, 8> StageColors;
    bool SliderWriteArmed = false;
    int ColorButtonIndex = 0;
    std::array<Row, 8> Rows{};
};
