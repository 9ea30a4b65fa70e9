// Editing the current stage's DPI (slider, step buttons, typed value) and the layout
// with separate X and Y values.

#include "pages/sensor/SensorDPI.h"
#include "ui_SensorDPI.h"

#include "pages/sensor/DpiCodec.h"
#include "pages/sensor/DpiStageRules.h"

#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/AddDpiValue.h"
#include "widgets/SliderPress.h"

#include <QMouseEvent>
#include <QSignalBlocker>

namespace {
// The Y row pushes the stage buttons down by this much, and the marker rows differ by the same
// amount (154 + 71 = 225), so the marker keeps its place relative to the buttons in both layouts.
constexpr int kXyShift = 71;
constexpr int kSingleMarkerY = 154;
constexpr int kXyMarkerY = 225;

// Built anew from the globals on each call, so a changed range table counts from the next snap or
// step.
DpiGrid CurrentGrid()
{
    return DpiGrid{g_dpiRangeCount, g_dpiRangeText};
}
} // namespace

// Rounds value in place. The slider's page step changes only when the grid gives one for this
// value; otherwise the former one stays.
void SensorDPI::SnapForSlider(QSlider* slider, int& value) const
{
    const GridStep step = SnapDpiToGrid(value, CurrentGrid());
    if (step.PageStep)
        slider->setPageStep(*step.PageStep);
    value = step.Value;
}

// Gives the lowest checked stage, or -1 when none is checked; callers must test for that before
// indexing Stages.
int SensorDPI::FirstCheckedValueStage() const
{
    for (int k = 0; k < kDpiStageCount; ++k) {
        if (Stages[k].Value->isChecked())
            return k;
    }
    return -1;
}

// Steps from the number box, which holds the snapped DPI, while the slider may stand between grid
// values. Nothing is written here: moving the slider runs SliderChanged, which writes.
void SensorDPI::StepAxis(Axis axis, bool up)
{
    if (g_userEditEnabled && !IsDeviceOnline(g_devicePath)) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    const int value = axis.Spin->value();
    const int next = up ? DpiGridAdd(value, CurrentGrid()) : DpiGridReduce(value, CurrentGrid());
    *axis.Armed = true;
    // The axis must be armed by now, since valueChanged arrives inside this call. If next equals
    // the slider's value, no signal comes and nothing is written.
    axis.Slider->setValue(next);
}

void SensorDPI::on_AddLevelA_clicked()
{
    StepAxis({ui->horizontalSliderC, ui->spinBoxA, &XSliderArmed}, true);
}

void SensorDPI::on_ReduceLevelA_clicked()
{
    StepAxis({ui->horizontalSliderC, ui->spinBoxA, &XSliderArmed}, false);
}

void SensorDPI::on_AddLevelY_clicked()
{
    StepAxis({ui->horizontalSliderY, ui->spinBoxY, &YSliderArmed}, true);
}

void SensorDPI::on_ReduceLevelY_clicked()
{
    StepAxis({ui->horizontalSliderY, ui->spinBoxY, &YSliderArmed}, false);
}

// Shared path of both sliders: snap, show the value in the stage text and number box, then write
// it if the axis is armed.
void SensorDPI::SliderChanged(Axis axis, int value, bool xAxis)
{
    if (OfflineForUser()) {
        // Signals are blocked first, so that putting the slider back to the number box's value
        // does not enter this function again.
        axis.Slider->blockSignals(true);
        axis.Slider->setEnabled(false);
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        axis.Slider->setValue(axis.Spin->value());
        SliderPress::End(axis.Slider);
        return;
    }
    SnapForSlider(axis.Slider, value);
    const int stage = FirstCheckedValueStage();
    // Kept before the text is overwritten, as a refused write restores the DPI from it.
    const QString accepted = stage >= 0 ? Stages[stage].Value->text() : QString();
    if (stage >= 0) {
        // With X and Y separate, the text holds both values, so the other axis is read from its
        // own slider.
        const QString text = xAxis ? (XyMode() ? XyStageText(value, ui->horizontalSliderY->value())
                                               : QString::number(value))
                                   : XyStageText(ui->horizontalSliderC->value(), value);
        Stages[stage].Value->setText(text);
    }
    axis.Spin->setValue(value);
    // CheckStageValueButton disarms both axes, so the first change after it is only shown; it arms
    // the axis for the next one.
    if (!*axis.Armed) {
        *axis.Armed = true;
        return;
    }
    if (g_settingsApplyBusy)
        return;
    const auto write = [&] {
        return xAxis ? SetStageDpi(stage, value, XyMode()) : SetStageDpiY(stage, value, XyMode());
    };
    bool written = true;
    // written stays true here, so the refusal branch below never indexes Stages with -1.
    if (stage < 0)
        write(); // no stage is chosen: changes nothing, and no press ends
    else
        written = SliderPress::Attempt(axis.Slider, write);
    if (written) {
        if (xAxis)
            PostMsg::Instance()->EmitSigAddSensor(value);
        return;
    }
    // Refused: the press ends, and the stage, the slider and the number box show the DPI the
    // mouse holds.
    Stages[stage].Value->setText(accepted);
    const int held = xAxis ? StageTextX(accepted, XyMode()) : StageTextY(accepted);
    // Without the blocker, moving the slider back would run SliderChanged and try another write.
    const QSignalBlocker blocker(axis.Slider);
    axis.Slider->setValue(held);
    axis.Spin->setValue(held);
}

// While the handle is dragged only the number box follows here; stage text and writing belong to
// SliderChanged.
void SensorDPI::SliderMoved(Axis axis, int position)
{
    SnapForSlider(axis.Slider, position);
    if (IsDeviceOnline(g_devicePath) || g_sensorPageRefreshing) {
        axis.Spin->setValue(position);
        return;
    }
    axis.Slider->blockSignals(true);
    axis.Slider->setEnabled(false);
    axis.Slider->setValue(axis.Spin->value());
    SliderPress::End(axis.Slider);
}

void SensorDPI::on_horizontalSliderC_valueChanged(int value)
{
    SliderChanged({ui->horizontalSliderC, ui->spinBoxA, &XSliderArmed}, value, true);
}

void SensorDPI::on_horizontalSliderY_valueChanged(int value)
{
    SliderChanged({ui->horizontalSliderY, ui->spinBoxY, &YSliderArmed}, value, false);
}

void SensorDPI::on_horizontalSliderC_sliderMoved(int position)
{
    SliderMoved({ui->horizontalSliderC, ui->spinBoxA, &XSliderArmed}, position);
}

void SensorDPI::on_horizontalSliderY_sliderMoved(int position)
{
    SliderMoved({ui->horizontalSliderY, ui->spinBoxY, &YSliderArmed}, position);
}

// A left double click on the X number box opens the typed entry, in the single-value layout only.
// Double clicks of other buttons are swallowed; other events go to the base class.
bool SensorDPI::eventFilter(QObject* watched, QEvent* event)
{
    if (XyMode() || watched != ui->spinBoxA || event->type() != QEvent::MouseButtonDblClick)
        return QFrame::eventFilter(watched, event);
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return true;
    AddDpiValue dialog(nullptr);
    dialog.SetRange(DpiMinimum, DpiMaximum);
    dialog.SetValue(ui->spinBoxA->value());
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // Centred on the panel, then 10 left and 100 down: a 300 wide dialog over a 700 wide panel
    // starts 190 from its left edge.
    dialog.move(origin.x() + (width() - dialog.width()) / 2 - 10, origin.y() + 100 + (height() - dialog.height()) / 2);
    dialog.exec();
    if (dialog.Accepted) {
        const int value = SnapTypedDpi(dialog.DpiValue);
        ui->spinBoxA->setValue(value);
        // SnapTypedDpi has already dealt with the write; an unblocked slider would send the value
        // a second time.
        const QSignalBlocker blocker(ui->horizontalSliderC);
        ui->horizontalSliderC->setValue(value);
    }
    return true;
}

int SensorDPI::SnapTypedDpi(int dpi)
{
    SnapForSlider(ui->horizontalSliderC, dpi);
    const bool staged = CurrentStage >= 0 && CurrentStage < kDpiStageCount;
    const QString accepted = staged ? Stages[CurrentStage].Value->text() : QString();
    if (staged)
        Stages[CurrentStage].Value->setText(QString::number(dpi));
    // During a settings apply the typed value stays on show but is not sent.
    if (g_settingsApplyBusy)
        return dpi;
    if (!SetStageDpi(CurrentStage, dpi, false) && staged) {
        // Refused: the stage keeps the DPI the mouse holds, and the caller shows that.
        Stages[CurrentStage].Value->setText(accepted);
        return StageTextX(accepted, false);
    }
    PostMsg::Instance()->EmitSigAddSensor(dpi);
    return dpi;
}

// ---- separate X and Y ----------------------------------------------------------------

std::array<QWidget*, 6> SensorDPI::YControls() const
{
    return {ui->horizontalSliderY, ui->spinBoxY, ui->LabelX, ui->LabelY, ui->AddLevelY, ui->ReduceLevelY};
}

void SensorDPI::CopyXToY()
{
    if (DpiFormOf(g_sensorModel) == DpiForm::Word)
        CopyDpiXToYAllStagesWord();
    else
        CopyDpiXToYAllStages();
}

// Positions are computed from constants, so repeated calls give the same result. The current
// stage's buttons are set apart: in the XY layout its value button is at y 99 + 71 - 7 = 163 and
// its colour bar at 141 + 71 + 6 = 218, against 170 and 212 for the others.
void SensorDPI::PlaceLayout(Layout layout)
{
    const int markerY = layout == Layout::XY ? kXyMarkerY : kSingleMarkerY;
    const int shift = layout == Layout::XY ? kXyShift : 0;
    for (QPoint& slot : MarkerSlots)
        slot.setY(markerY);
    ui->label_8->move(ui->label_8->x(), markerY);
    ui->horizontalSliderC->move(layout == Layout::XY ? 35 : 18, 56);
    for (int k = 0; k < kDpiStageCount; ++k) {
        const bool current = k == CurrentStage;
        Stages[k].Value->move(kStageButtonX[k] - (current ? 7 : 0), 99 + shift - (current ? 7 : 0));
        Stages[k].Colour->move(kStageButtonX[k] + 2 - (current ? 8 : 0), 141 + shift + (current ? 6 : 0));
    }
}

// Shifts relative to the present place, so it must run exactly once per layout change, or the
// stored rectangles drift from the buttons.
void SensorDPI::MoveStoredRects(int dy)
{
    for (int k = 0; k < kDpiStageCount; ++k) {
        ValueButtonRects[k].translate(0, dy);
        ColorButtonRects[k].translate(0, dy);
    }
}

void SensorDPI::CutTextsToX()
{
    for (const StageButtons& stage : Stages)
        stage.Value->setText(FirstLineValue(stage.Value->text()));
}

void SensorDPI::on_XYOpen_toggled(bool checked)
{
    for (QWidget* widget : YControls())
        widget->setVisible(checked);
    ui->SameXY->setVisible(checked);
    if (checked) {
        PlaceLayout(Layout::XY);
        MoveStoredRects(kXyShift);
        PostMsg::Instance()->EmitSigReadYValue();
        return;
    }
    // Leaving the XY layout runs the same copy as the SameXY button, before the texts lose their Y
    // part.
    CopyXToY();
    PlaceLayout(Layout::Single);
    CutTextsToX();
    MoveStoredRects(-kXyShift);
}

void SensorDPI::on_SameXY_clicked()
{
    CopyXToY();
    PostMsg::Instance()->EmitSigReadYValue();
}

// Returns to the single layout without CopyXToY, unlike switching XYOpen off by hand.
void SensorDPI::SlotTouchkey()
{
    for (QWidget* widget : YControls())
        widget->hide();
    ui->SameXY->hide();
    PlaceLayout(Layout::Single);
    // Only a panel in XY mode has shifted rectangles; moving them back unasked would put them 71
    // too high.
    if (XyMode()) {
        MoveStoredRects(-kXyShift);
        CutTextsToX();
    }
    // Blocked because on_XYOpen_toggled would copy X to Y and shift the rectangles once more.
    const QSignalBlocker blocker(ui->XYOpen);
    ui->XYOpen->setChecked(false);
}
