// The sensor page's fills: from a whole device image, from the model defaults and from
// single changed fields. They only show; the refreshing flag keeps the control handlers
// they set off from writing.

#include "pages/sensor/Sensor.h"
#include "ui_Sensor.h"

#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "device/TakenImage.h"
#include "pages/sensor/DpiCodec.h"
#include "pages/sensor/DpiStageRules.h"
#include "pages/sensor/SensorRules.h"
#include "widgets/MyConmboBox.h"

#include <QListView>
#include <QSignalBlocker>

namespace {
// Positions in the row of rate buttons, the same index that RateIndexOfCode gives, not the rate
// codes held in the device image.
constexpr int Rate1000Index = 3;
constexpr int Rate250Index = 1;
constexpr int DefaultSleepIndex = 2;
constexpr QPoint PerformanceAt{430, 403};
constexpr QPoint PerformanceOpenAt{430, 441};
constexpr int NarrowRowX = 80;
const QString kModelNoOptions = QStringLiteral("3315");
const QString kModelNoMotionSync = QStringLiteral("3311");

// Each part is padded to two hex digits, as the #rrggbb form needs: red 255, green 8, blue 0 gives
// "#ff0800".
QString StageColourText(const DpiStageEntry& stage)
{
    return QStringLiteral("#%1%2%3")
        .arg(stage.Red, 2, 16, QLatin1Char('0'))
        .arg(stage.Green, 2, 16, QLatin1Char('0'))
        .arg(stage.Blue, 2, 16, QLatin1Char('0'));
}

// The DPI of one axis of a stage, from the form of codes the model uses.
int StageDpi(const DpiStageEntry& stage, bool yAxis)
{
    // Each form has its own code fields and its own high nibbles. A code must be decoded with the
    // nibbles of the same form.
    if (DpiFormOf(g_sensorModel) == DpiForm::Word)
        return DecodeStageDpi(yAxis ? stage.YCode16 : stage.XCode16, stage.HighNibbles16, g_sensorModel);
    return DecodeStageDpi(yAxis ? stage.YCode : stage.XCode, stage.HighNibbles, g_sensorModel);
}
} // namespace

int Sensor::ReportRateHz(int code)
{
    const std::optional<int> index = sensor::RateIndexOfCode(code);
    return index ? sensor::kRates[size_t(*index)].Hz : 0;
}

// Text that is not a number gives 0. For DPIMaxGrade this means no stages, and the loops over the
// stages do not run.
int Sensor::DriveInt(const char* key) const
{
    return DriveText(key).toInt();
}

QString Sensor::DriveText(const char* key) const
{
    return ConfigIni::Instance()->Value(ConfigIni::DriveGroup(g_selectedDevice.DriveIndex), QLatin1String(key));
}

// Answers for the model in g_sensorModel, so a fill has to set that before it asks.
bool Sensor::ModelHasModes() const
{
    return FeatureModels.Has(SensorFeature::SensorModeSel, g_sensorModel);
}

// Unlike SlotUpDataSenSorUIB, this passes the image through TakenImage::ToShow first and marks the
// page as not loaded for as long as the fill runs.
void Sensor::SlotUpDataSenSorUISensor(FlashDataMap DataMap)
{
    g_sensorPageLoaded = false;
    FillImage(TakenImage::ToShow(DataMap));
    g_sensorPageLoaded = true;
    PostMsg::Instance()->EmitSigtVis(0);
}

void Sensor::SlotUpDataSenSorUIB(FlashDataMap DataMap)
{
    FillImage(DataMap);
    PostMsg::Instance()->EmitSigtVis(0);
}

// The order of steps matters. The model name has to be read before the LOD list, the sensor mode,
// the DPI decoding and the row layout, which all depend on it. The LOD list must be in place
// before a LOD code is selected, because the code is turned into an item by the length of the
// list. Old stage-count items are cleared first, as ShowStageColours inserts new ones.
void Sensor::FillImage(const FlashDataMap& image)
{
    SensorDPI* dpi = ui->frameDpi;
    // The flag is held from the first step on, so clearing the stage-count items writes nothing either.
    RefreshingGuard refreshing(g_sensorPageRefreshing);
    dpi->EnableSliders();
    dpi->ClearStageCountItems();
    dpi->BlockSliderSignals(true);
    dpi->SetSlidersEnabled(true);
    dpi->SetStageCount(image.DpiStageCount);
    dpi->SetCurrentStage(image.CurrentDpiStage);
    ShowReportRate(image.ReportRate);
    g_sensorModel = DriveText("Sensor");
    ShowLodItemsForModel();
    ShowSensorMode(image);
    // The image holds the distance one higher than the code SelectLodCode takes: a stored 2 is
    // selected as 1. on_LOD_currentIndexChanged keeps the same offset when it writes.
    ui->frameLOD->SelectLodCode(image.LiftOffDistance - 1);
    ShowPerformance(image);
    ShowToggles(image.RippleControl != 0, image.StraightLine != 0, image.MotionSync != 0);
    // Capped because the result indexes DpiStages, while the setting could name more stages than
    // the image holds. It limits how many stages are filled in; DpiStageCount from the image
    // decides how many are shown.
    const int grades = std::min(DriveInt("DPIMaxGrade"), kDpiStageCount);
    ShowStageColours(image, grades);
    ShowDpiRange();
    ShowStageValues(image, grades);
    ShowStageCount(image.DpiStageCount, image.CurrentDpiStage);
    ShowHighRatesForReceiver();
    ui->frameLOD->SetLodEnabled(FeatureModels.Has(SensorFeature::LodCal, g_sensorModel));
    PlaceRowsForModel();
    ShowPerformanceRow();
    // This block is lifted by hand, unlike the refreshing flag, so an early return added above
    // would leave the slider signals blocked.
    dpi->BlockSliderSignals(false);
}

void Sensor::ShowReportRate(int code)
{
    // A code without an index leaves the checked button as it is. For a wired mouse at the code of
    // kRates[4], button 4 is checked first and button 3 after it, so the second call decides what
    // is seen.
    if (const std::optional<int> index = sensor::RateIndexOfCode(code))
        ui->frameRate->CheckRateButton(*index);
    // A mouse on the cable shows its 2000 and 4000 Hz as 1000 Hz.
    if (g_selectedDevice.Wired && (code == sensor::kRates[4].Code || code == sensor::kRates[5].Code))
        ui->frameRate->CheckRateButton(Rate1000Index);
}

void Sensor::ShowLodItemsForModel()
{
    switch (sensor::LodListForModel(g_sensorModel)) {
    case sensor::LodList::Three: ui->frameLOD->SetThreeLevelItems(); break;
    case sensor::LodList::Five: ui->frameLOD->SetFiveLevelItems(); break;
    case sensor::LodList::Two: ui->frameLOD->SetTwoLevelItems(); break;
    }
}

void Sensor::ShowSensorMode(const FlashDataMap& image)
{
    // When ModeAfterFill gives no index, the combo and LastModeIndex both keep their value;
    // otherwise they change together. The corded row is hidden here but not brought back, which is
    // left to LockModeCorded.
    const sensor::ModeShown shown = sensor::ModeAfterFill(
        ModelHasModes(), g_selectedDevice.Wired, g_selectedDevice.DeviceType, image.ReportRate, image.SensorMode);
    ui->ModelChoose->setEnabled(shown.Enabled);
    if (shown.Index) {
        ui->ModelChoose->setCurrentIndex(*shown.Index);
        LastModeIndex = *shown.Index;
    }
    if (shown.HideCorded)
        ui->ModelChoose->PopupList()->setRowHidden(sensor::kCordedMode, true);
}

void Sensor::ShowPerformance(const FlashDataMap& image)
{
    const bool on = image.PerformanceMode != 0;
    ui->Performance->setChecked(on);
    ui->PerformanceOpen->setEnabled(on);
    PostMsg::Instance()->EmitSig20KOpen(on);
    // A sleep code without an item leaves the combo and LastSleepIndex unchanged.
    if (const std::optional<int> index = sensor::SleepIndexOfCode(image.SleepTimeB)) {
        ui->PerformanceOpen->setCurrentIndex(*index);
        LastSleepIndex = *index;
    }
}

void Sensor::ShowToggles(bool ripple, bool straightLine, bool motionSync)
{
    ui->frame->SetChecked(ripple);
    ui->frame_4->SetChecked(straightLine);
    ui->frame_3->SetChecked(motionSync);
}

void Sensor::ShowStageColours(const FlashDataMap& image, int grades)
{
    // Expects an emptied stage-count list, since the items are inserted and not replaced. A caller
    // that skipped ClearStageCountItems would get the numbers twice.
    ui->frameDpi->BlockStageCountSignals(true);
    for (int i = 0; i < grades; ++i) {
        ui->frameDpi->SetStageColor(i, StageColourText(image.DpiStages[size_t(i)]));
        ui->frameDpi->InsertStageCountItem(i, QString::number(i + 1));
    }
    ui->frameDpi->BlockStageCountSignals(false);
    ui->frameDpi->HighlightColorButton(image.CurrentDpiStage);
}

void Sensor::ShowDpiRange()
{
    const DpiRanges ranges = LoadDpiRanges();
    DpiMinText = ranges.MinText;
    DpiMaxText = ranges.MaxText;
    ui->frameDpi->SetDpiMaximum(DpiMaxText.toInt());
    ui->frameDpi->SetDpiMinimum(DpiMinText.toInt());
}

void Sensor::ShowStageValues(const FlashDataMap& image, int grades)
{
    // Shows the X axis alone; SlotReadYValue writes both axes. The slider, the spin box and the
    // signal follow the current stage, so they stay untouched when that stage lies outside the
    // grades.
    for (int i = 0; i < grades; ++i) {
        const int value = StageDpi(image.DpiStages[size_t(i)], false);
        ui->frameDpi->SetStageText(i, QString::number(value));
        if (i == image.CurrentDpiStage) {
            PostMsg::Instance()->EmitSigAddSensor(value);
            ui->frameDpi->SetSliderXValue(value);
            ui->frameDpi->SetSpinXValue(value);
        }
    }
}

void Sensor::ShowStageCount(int count, int current)
{
    // Count and stage use different bases. With 5 stages and current stage 2, the buttons and the
    // combo get index 4, the marker gets position 3 and the selection gets 2.
    ui->frameDpi->ShowStageButtons(count - 1);
    ui->frameDpi->SetStageCountIndex(count - 1);
    ui->frameDpi->MoveStageMarker(current + 1);
    ui->frameDpi->SelectStage(current);
}

void Sensor::ShowHighRatesForReceiver()
{
    if (const std::optional<int> level = sensor::HighRateLevel(g_selectedDevice.DeviceType))
        ui->frameRate->ShowHighRates(*level);
}

void Sensor::PlaceRowsForModel()
{
    const bool options = g_sensorModel != kModelNoOptions;
    // Model 3315 shows none of these widgets, and its performance controls move left to x 80.
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->frame), static_cast<QWidget*>(ui->frame_3), static_cast<QWidget*>(ui->frame_4),
          static_cast<QWidget*>(ui->label_11), static_cast<QWidget*>(ui->ModelChoose),
          static_cast<QWidget*>(ui->frameLOD), static_cast<QWidget*>(ui->label), static_cast<QWidget*>(ui->label_2)})
        widget->setVisible(options);
    const int x = options ? PerformanceAt.x() : NarrowRowX;
    ui->Performance->move(x, PerformanceAt.y());
    ui->PerformanceOpen->move(x, PerformanceOpenAt.y());
    // Must follow the loop, which would otherwise make frame_3 visible again for model 3311. For
    // 3315 neither branch applies and the frame stays hidden.
    if (g_sensorModel == kModelNoMotionSync)
        ui->frame_3->hide();
    else if (options)
        ui->frame_3->show();
}

void Sensor::ShowPerformanceRow()
{
    // A missing or unreadable setting reads as 0, so the row is shown unless the value is exactly
    // 2.
    const bool shown = DriveInt("XIn1") != 2;
    for (QWidget* widget : {static_cast<QWidget*>(ui->TitleButton_4), static_cast<QWidget*>(ui->label_5),
                            static_cast<QWidget*>(ui->Performance), static_cast<QWidget*>(ui->PerformanceOpen)})
        widget->setVisible(shown);
}

// Fills the page from the drive settings and fixed defaults instead of a device image. The inner
// block ends the refreshing flag before the final signal and the row layout.
void Sensor::SlotFormReset()
{
    SensorDPI* dpi = ui->frameDpi;
    {
        RefreshingGuard refreshing(g_sensorPageRefreshing);
        dpi->SetDpiMaximum(DriveInt("DPIMax"));
        dpi->SetDpiMinimum(DriveInt("DPIMin"));
        dpi->LoadStageDefaults();
        const int grades = std::min(DriveInt("DPIMaxGrade"), kDpiStageCount);
        const int current = DriveInt("CurrentPos");
        dpi->ClearStageCountItems();
        for (int i = 0; i < grades; ++i)
            dpi->InsertStageCountItem(i, QString::number(i + 1));
        dpi->BlockStageCountSignals(false);
        ShowStageCount(grades, current);
        ui->frameLOD->SelectLodCode(0);
        const int dpiValue = DriveInt("CurrentDPI");
        dpi->SetSliderXValue(dpiValue);
        dpi->SetSpinXValue(dpiValue);
        PostMsg::Instance()->EmitSigAddSensor(dpiValue);
        // Without a high-rate level the checked rate button is left alone. The mode below is reset
        // for wired devices as well.
        if (const std::optional<int> level = sensor::HighRateLevel(g_selectedDevice.DeviceType)) {
            ui->frameRate->ShowHighRates(*level);
            ui->frameRate->CheckRateButton(Rate250Index);
        }
        if (sensor::HighRateLevel(g_selectedDevice.DeviceType) || g_selectedDevice.Wired) {
            const QSignalBlocker blocker(ui->ModelChoose);
            ui->ModelChoose->setCurrentIndex(0);
            LastModeIndex = 0;
        }
        g_sensorModel = DriveText("Sensor");
        ShowLodItemsForModel();
        {
            const QSignalBlocker blocker(ui->PerformanceOpen);
            ui->PerformanceOpen->setCurrentIndex(DefaultSleepIndex);
            LastSleepIndex = DefaultSleepIndex;
        }
        // Selected a second time because ShowLodItemsForModel may have changed the list since the
        // first call, and the item for a code depends on the list's length.
        ui->frameLOD->SelectLodCode(0);
        ui->Performance->setEnabled(true);
        ui->Performance->setChecked(false);
        PostMsg::Instance()->EmitSig20KOpen(false);
        ui->PerformanceOpen->setEnabled(false);
        ShowToggles(false, false, true);
    }
    PostMsg::Instance()->EmitSigtVis(0);
    PlaceRowsForModel();
}

void Sensor::SlotUpDataDPI(int index)
{
    index = TakenImage::FieldToShow(&FlashDataMap::CurrentDpiStage, index);
    // Handlers such as on_LOD_currentIndexChanged return early while this is false, so moving the
    // widgets writes nothing. It ends as true whatever it was before.
    g_userEditEnabled = false;
    ui->frameDpi->MoveStageMarker(index + 1);
    if (index >= 0 && index < kDpiStageCount) {
        ui->frameDpi->SelectStage(index);
        ui->frameDpi->SetCurrentStage(index);
    }
    g_userEditEnabled = true;
}

void Sensor::SlotUpDataLOD(int index)
{
    // Needs no flag around it: SelectLodCode blocks the combo's signals itself.
    index = TakenImage::FieldToShow(&FlashDataMap::LiftOffDistance, index);
    ui->frameLOD->SelectLodCode(index - 1);
}

void Sensor::SlotUpDataReportRate(int index)
{
    index = TakenImage::FieldToShow(&FlashDataMap::ReportRate, index);
    // An unknown code ends the slot before the mode is touched, so the rate button and the mode
    // stay consistent with each other.
    const std::optional<int> button = sensor::RateIndexOfCode(index);
    if (!button)
        return;
    ui->frameRate->CheckRateButton(*button);
    if (!ModelHasModes() || g_selectedDevice.Wired)
        return;
    // The device thread waits in its emit meanwhile: the combo shows the stored mode
    // without sending it back.
    const QSignalBlocker blocker(ui->ModelChoose);
    if (sensor::IsHighRateCode(index))
        LockModeCorded();
    else
        UnlockMode();
}

// Index 0 frees the mode and index 1 locks it to corded. Other values, and models without modes,
// change nothing.
void Sensor::SlotHideModel(int index)
{
    if (index == 0 && !g_selectedDevice.Wired && ModelHasModes())
        UnlockMode();
    else if (index == 1 && sensor::ReceiverLocksCorded(g_selectedDevice.DeviceType) && ModelHasModes())
        LockModeCorded();
}

// Blocks no signals itself: SlotUpDataReportRate holds a blocker around the call, while
// SlotHideModel lets the combo's change go out.
void Sensor::UnlockMode()
{
    ui->ModelChoose->setEnabled(true);
    // LockModeCorded changes the widgets and LastModeIndex but not g_flashData, so the mode stored
    // there can be shown again after a lock.
    const int mode = g_flashData.SensorMode;
    ui->ModelChoose->setCurrentIndex(mode);
    LastModeIndex = mode;
    ui->ModelChoose->PopupList()->setRowHidden(sensor::kCordedMode, true);
}

void Sensor::LockModeCorded()
{
    // Undoes the hiding done by UnlockMode and ShowSensorMode, so that the locked combo shows a
    // row that is visible in its list.
    ui->ModelChoose->PopupList()->setRowHidden(sensor::kCordedMode, false);
    ui->ModelChoose->setCurrentIndex(sensor::kCordedMode);
    LastModeIndex = sensor::kCordedMode;
    ui->ModelChoose->setEnabled(false);
}

void Sensor::SlotFireOpen(int index)
{
    const QSignalBlocker blocker(ui->PerformanceOpen);
    ui->PerformanceOpen->setCurrentIndex(index);
}

void Sensor::SlotReadYValue()
{
    ui->frameDpi->BlockSliderSignals(true);
    const int grades = std::min(DriveInt("DPIMaxGrade"), kDpiStageCount);
    // One snapshot serves the whole loop, so the codes and the current stage belong to the same
    // moment even if the device data changes meanwhile.
    const FlashDataMap image = FlashDataSnapshot();
    const int current = image.CurrentDpiStage;
    for (int i = 0; i < grades; ++i) {
        const int x = StageDpi(image.DpiStages[size_t(i)], false);
        const int y = StageDpi(image.DpiStages[size_t(i)], true);
        // Each stage gets two lines, "X 800" above "Y 1600" for example. For the current stage the
        // Y slider is set and the spin box receives both values.
        ui->frameDpi->SetStageText(i, QStringLiteral("X %1\nY %2").arg(x).arg(y));
        if (i == current) {
            PostMsg::Instance()->EmitSigAddSensor(x);
            ui->frameDpi->SetSliderYValue(y);
            ui->frameDpi->SetSpinYValue(x, y);
        }
    }
    ui->frameDpi->BlockSliderSignals(false);
}
