#pragma once

// The DPI stage editor of the sensor page: eight stages with their DPI and LED colour,
// the current-stage marker, the stage count, the DPI slider with its step buttons and
// typed value, and a layout with separate X and Y values. Fill setters only show; the
// user's changes go to the mouse through the stage setters.

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

class QButtonGroup;
class QColorDialog;
class QSlider;
class QSpinBox;
class QToolButton;

namespace Ui {
class SensorDPI;
}

class SensorDPI : public QFrame {
    Q_OBJECT
public:
    explicit SensorDPI(QWidget* parent = nullptr);
    ~SensorDPI() override;

    // Setters through which the sensor page fills the editor; none writes to the mouse.
    void BlockStageCountSignals(bool block);
    void ClearStageCountItems();
    void BlockSliderSignals(bool block);
    void SetSlidersEnabled(bool enabled);
    void SetDpiMaximum(int value);
    void SetDpiMinimum(int value);
    void SetSliderXValue(int value);
    void SetSliderYValue(int value);
    void SetStageColor(int stage, const QString& hexColour);
    void LoadStageDefaults();
    void RestyleColorButton(int stage);
    void ShowStageSelected(int stage);
    void SelectStage(int stage);
    void ToggleColorButtons(int stage);
    void HighlightColorButton(int stage);
    void ResetOtherColorButtons(int stage);
    void ShowStageButtons(int countIndex);
    void SetStageText(int stage, const QString& text);
    // Values from a device image or a cached one: a stage outside 0..7, an index outside
    // 0..7 or a count outside 1..8 is ignored.
    void SetCurrentStage(int stage);
    void SetStageCountIndex(int index);
    void SetStageCount(int count);
    void MoveStageMarker(int stageNumber); // 1-based
    void EnableSliders();
    void SetTitleText(const QString& text);
    void SetSpinXValue(int value);
    void SetSpinYValue(int x, int y);
    void InsertStageCountItem(int index, const QString& text);

    void CheckStageValueButton(int stage);
    // Snaps a typed DPI and writes it to the current stage; returns the DPI the stage shows
    // then: the typed one, or the mouse's own when the write was refused.
    int SnapTypedDpi(int dpi);

    int CurrentStageIndex() const { return CurrentStage; }
    int StageCountValue() const { return StageCount; }
    int AcceptedStageCountIndex() const { return StageCountIndex; }
    QString StageColor(int stage) const;
    QPoint MarkerSlot(int stage) const;

public slots:
    void SetColor(const QColor& color);
    void SlotTouchkey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void on_horizontalSliderC_valueChanged(int value);
    void on_horizontalSliderC_sliderMoved(int position);
    void on_horizontalSliderY_valueChanged(int value);
    void on_horizontalSliderY_sliderMoved(int position);
    void on_AddLevelA_clicked();
    void on_ReduceLevelA_clicked();
    void on_AddLevelY_clicked();
    void on_ReduceLevelY_clicked();
    void on_ChooseEvent_currentIndexChanged(int index);
    void on_XYOpen_toggled(bool checked);
    void on_SameXY_clicked();

private:
    struct StageButtons {
        QToolButton* Value;
        QToolButton* Colour;
    };
    struct Axis {
        QSlider* Slider;
        QSpinBox* Spin;
        bool* Armed;
    };
    enum class Look { Home, Selected };
    enum class Layout { Single, XY };

    std::array<QWidget*, 6> YControls() const;
    void BuildStyleSheets();
    void ValueButtonToggled(int stage, bool checked);
    void ValueButtonClicked();
    void ColorButtonToggled(int stage, bool checked);
    void SetValueLook(int stage, Look look);
    void SetColorLook(int stage, Look look);
    QColorDialog* ColourDialog();
    QString ValueSheet(Look look) const;
    QString ColorSheet(int stage, Look look) const;
    void LoadSlidersFromStage(int stage);
    int StageX(int stage) const;
    bool XyMode() const;
    int FirstCheckedValueStage() const;
    int FirstCheckedColorStage() const;
    void SnapForSlider(QSlider* slider, int& value) const;
    bool OfflineForUser() const;
    void StepAxis(Axis axis, bool up);
    void SliderChanged(Axis axis, int value, bool xAxis);
    void SliderMoved(Axis axis, int position);
    void CopyXToY();
    void PlaceLayout(Layout layout);
    void MoveStoredRects(int dy);
    void CutTextsToX();
    void ExchangeStages(int from, int to);
    void TakeBackLoweredCount(int stage, int index, int countIndex, int count);
    void MoveMarkerTo(QPoint point);
    QToolButton* ColourBarClickedOnMarker(const QMouseEvent* release) const;

    std::unique_ptr<Ui::SensorDPI> ui;
    QString PicturePath;
    QButtonGroup* ValueButtonGroup = nullptr;
    QButtonGroup* ColorButtonGroup = nullptr;
    QColorDialog* ColorDialog = nullptr;
    QString ButtonColor;
    std::array<StageButtons, 8> Stages{};
    std::array<QRect, 8> ValueButtonRects;
    std::array<QRect, 8> ColorButtonRects;
    std::array<QPoint, 8> MarkerSlots;
    QRect DragArea{0, 0, 728, 194};
    bool Dragging = false;
    QPoint DragOffset{0, 0};
    QPoint MarkerPressAt{0, 0};                       // where the drag's press fell, in panel coordinates
    Qt::MouseButton MarkerPressButton = Qt::NoButton; // the button of that press
    int CurrentStage = 1;
    int StageCount = 1;
    std::array<QString, 8> StageColors;
    bool XSliderArmed = false;
    bool YSliderArmed = false;
    int StageAtCountChange = 0;
    int StageCountIndex = 0;
    int ConfirmedStage = 1;
    int DpiMaximum = 32000;
    int DpiMinimum = 50;
};
