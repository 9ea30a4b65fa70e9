/*
 * Edits the DPI stages through eight equal rows, whose widgets are reached by stage index through
 * Rows. Signals from a row carry that index to SliderChanged, StageToggled or ColourClicked, which
 * update the display and write to the device when their conditions allow. The stage-count combo
 * decides which rows show and moves the current stage into range when the count shrinks below it.
 * CurrentStage, StageColors and SliderWriteArmed are shared by these paths, and the page flags
 * keep a refresh apart from a user edit. Programmatic changes run the same handlers unless signals
 * are blocked.
 */
#include "dormant/SensorDPIB.h"
#include "ui_SensorDPIB.h"

#include "dormant/DormantRules.h"
#include "dormant/DormantSheets.h"

#include "device/DeviceOnline.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "pages/sensor/DpiCodec.h"
#include "pages/sensor/DpiStageRules.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QSignalBlocker>

namespace {
constexpr std::array<const char*, kDpiStageCount> kStartColours = {"#ff0000", "#ffff00", "#ffaa00", "#00ff00",
                                                                   "#aaffff", "#aa55ff", "#9f0000", "#00d4d4"};
constexpr std::array<const char*, kDpiStageCount> kPresetColours = {"#ff0000", "#00ffff", "#00ff00", "#ffffff",
                                                                    "#00ffff", "#ff557d", "#ff00ff", "#00ffff"};

bool IsStage(int stage)
{
    return stage >= 0 && stage < kDpiStageCount;
}

QString StageButtonSheet(const QString& colour)
{
    return dormant::ColourButton(QStringLiteral("QToolButton"), colour);
}
} // namespace

SensorDPIB::SensorDPIB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorDPIB>())
{
    ui->setupUi(this);
    // The position in this table is the stage number. The colour words in the button names say
    // nothing about the colour shown, which comes from StageColors or the presets.
    Rows = {{{ui->MA, ui->BlueButtonA, ui->horizontalSliderA, ui->spinBoxA},
             {ui->MB, ui->BrightRedButtonA, ui->horizontalSliderB, ui->spinBoxB},
             {ui->MC, ui->RedButtonA, ui->horizontalSliderC, ui->spinBoxC},
             {ui->MD, ui->YellowButtonA, ui->horizontalSliderD, ui->spinBoxD},
             {ui->ME, ui->GreenButtonA, ui->horizontalSliderE, ui->spinBoxE},
             {ui->MF, ui->PurpleButtonA, ui->horizontalSliderF, ui->spinBoxF},
             {ui->MG, ui->LightBlueButtonA, ui->horizontalSliderG, ui->spinBoxG},
             {ui->MH, ui->LightYellowButtonA, ui->horizontalSliderH, ui->spinBoxH}}};
    PicturePath = StyleSheets::PictureDir(QStringLiteral("Sensor"));
    for (int k = 0; k < kDpiStageCount; ++k)
        StageColors[size_t(k)] = QLatin1String(kStartColours[size_t(k)]);
    StageGroup = new QButtonGroup(this);
    StageGroup->setExclusive(true);
    ColorDialog = new QColorDialog(this);
    // One dialog serves the eight colour buttons, so ColorButtonIndex has to tell SetColor which
    // stage is meant.
    connect(ColorDialog, &QColorDialog::colorSelected, this, &SensorDPIB::SetColor);
    BuildStyleSheets();
    for (int k = 0; k < kDpiStageCount; ++k) {
        const Row& row = Rows[size_t(k)];
        // In the exclusive group, checking one box unchecks another, so a single change of stage
        // makes two rows emit toggled.
        StageGroup->addButton(row.Check);
        connect(row.Slider, &QSlider::valueChanged, this, [this, k](int value) { SliderChanged(k, value); });
        connect(row.Check, &QCheckBox::toggled, this, [this, k](bool checked) { StageToggled(k, checked); });
        connect(row.Colour, &QToolButton::clicked, this, [this, k] { ColourClicked(k); });
    }
}

SensorDPIB::~SensorDPIB() = default;

void SensorDPIB::BuildStyleSheets()
{
    using StyleSheets::OptionColour;
    const QString label = OptionColour("LabelColor");
    const QString select = OptionColour("ComboxSelectColor");
    ui->label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    ui->ChooseEvent->setStyleSheet(StyleSheets::Combo(PicturePath, OptionColour("ComboxTextColor"),
                                                      OptionColour("ComboxBackGroundColor"), select));
    ui->ChooseEvent->SetPopupSheet(StyleSheets::ComboPopup(select));
    ui->ChooseEvent->setMaxVisibleItems(5);
    const QString slider = StyleSheets::Slider(PicturePath, OptionColour("SliderColor"));
    const QString spin = dormant::FramedNumberBox(OptionColour("LinEditColorSecond"));
    const QString check = dormant::LevelCheckBox(PicturePath, label);
    for (const Row& row : Rows) {
        row.Slider->setStyleSheet(slider);
        row.Spin->setStyleSheet(spin);
        row.Check->setStyleSheet(check);
        // Each button starts out red whatever StageColors holds; the stored colours appear once
        // the buttons are restyled.
        row.Colour->setStyleSheet(
            dormant::ColourButton(QLatin1Char('#') + row.Colour->objectName(), QStringLiteral("rgb(255, 0, 0)")));
    }
}

void SensorDPIB::BlockStageCountSignals(bool block)
{
    ui->ChooseEvent->blockSignals(block);
}

void SensorDPIB::ClearStageCountItems()
{
    // Emptying the combo changes its index to -1, which would otherwise reach the stage-count
    // handler.
    const QSignalBlocker blocker(ui->ChooseEvent);
    ui->ChooseEvent->clear();
}

void SensorDPIB::InsertStageCountItem(int index, const QString& text)
{
    ui->ChooseEvent->insertItem(index, text);
}

void SensorDPIB::SetStageCountIndex(int index)
{
    ui->ChooseEvent->setCurrentIndex(index);
}

void SensorDPIB::BlockSliderSignals(bool block)
{
    for (const Row& row : Rows)
        row.Slider->blockSignals(block);
}

void SensorDPIB::SetSlidersEnabled(bool enabled)
{
    for (const Row& row : Rows)
        row.Slider->setEnabled(enabled);
}

void SensorDPIB::SetDpiMinimum(int dpi)
{
    // Raising the minimum can move a slider and so run its handler: at 100, a new minimum of 200
    // makes it 200. BlockSliderSignals beforehand prevents that.
    for (const Row& row : Rows)
        row.Slider->setMinimum(dpi);
}

void SensorDPIB::SetDpiMaximum(int dpi)
{
    for (const Row& row : Rows)
        row.Slider->setMaximum(dpi);
}

void SensorDPIB::SetSliderValue(int value, int stage)
{
    if (IsStage(stage))
        Rows[size_t(stage)].Slider->setValue(value);
}

void SensorDPIB::SetSpinValue(int value, int stage)
{
    if (IsStage(stage))
        Rows[size_t(stage)].Spin->setValue(value);
}

void SensorDPIB::SetStageValue(int stage, const QString& text)
{
    if (!IsStage(stage))
        return;
    const int value = text.toInt();
    // The slider goes first because its handler may put a grid value into the number box; the next
    // line then replaces it with the number from the text.
    Rows[size_t(stage)].Slider->setValue(value);
    Rows[size_t(stage)].Spin->setValue(value);
}

void SensorDPIB::SetStageColor(int stage, const QString& colour)
{
    if (IsStage(stage))
        StageColors[size_t(stage)] = colour;
}

void SensorDPIB::RestyleColorButton(int stage)
{
    if (IsStage(stage))
        Rows[size_t(stage)].Colour->setStyleSheet(StageButtonSheet(StageColors[size_t(stage)]));
}

void SensorDPIB::RestyleAllColorButtons()
{
    for (int k = 0; k < kDpiStageCount; ++k)
        RestyleColorButton(k);
}

void SensorDPIB::ShowPresetColors()
{
    for (int k = 0; k < kDpiStageCount; ++k)
        Rows[size_t(k)].Colour->setStyleSheet(StageButtonSheet(QLatin1String(kPresetColours[size_t(k)])));
}

void SensorDPIB::SetCurrentStage(int stage)
{
    // Stored without a range test; the stage-count handler checks it with IsStage before using it
    // as an index.
    CurrentStage = stage;
}

void SensorDPIB::CheckStageToggle(int stage)
{
    if (IsStage(stage))
        Rows[size_t(stage)].Check->setChecked(true);
}

void SensorDPIB::SelectStage(int stage)
{
    // Offline, a user's selection ends here with a notice, and neither the box nor the write flag
    // changes. A page refresh skips the online check.
    if (g_userEditEnabled && !g_sensorPageRefreshing && !IsDeviceOnline(g_devicePath)) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    // The flag is shared by the eight rows, so the first slider change that gets past the offline
    // check uses it up, whichever stage it belongs to.
    SliderWriteArmed = false;
    CheckStageToggle(stage);
}

void SensorDPIB::ShowStageRows(int countIndex)
{
    if (!IsStage(countIndex))
        return;
    for (int k = 0; k < kDpiStageCount; ++k) {
        const Row& row = Rows[size_t(k)];
        // The index is one less than the count, hence the inclusive test: index 2 shows stages 0,
        // 1 and 2 and hides 3 to 7.
        const bool shown = k <= countIndex;
        for (QWidget* widget : {static_cast<QWidget*>(row.Check), static_cast<QWidget*>(row.Colour),
                                static_cast<QWidget*>(row.Slider), static_cast<QWidget*>(row.Spin)})
            widget->setVisible(shown);
    }
}

void SensorDPIB::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorDPIB::SliderChanged(int stage, int value)
{
    const Row& row = Rows[size_t(stage)];
    // With the device offline the number box follows the slider's raw value, and the write flag
    // stays as it is.
    if (g_userEditEnabled && !g_sensorPageRefreshing && !IsDeviceOnline(g_devicePath)) {
        row.Spin->setValue(value);
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        return;
    }
    // The grid is built anew from the globals on each change, so a new DPI range applies from the
    // next slider movement.
    const GridStep snapped = SnapDpiToGrid(value, DpiGrid{g_dpiRangeCount, g_dpiRangeText});
    if (snapped.PageStep)
        row.Slider->setPageStep(*snapped.PageStep);
    // Only the number box takes the snapped value. The slider keeps its own position, so the two
    // can differ slightly between grid points.
    row.Spin->setValue(snapped.Value);
    // The flag starts false and SelectStage clears it again. The next change is therefore only
    // displayed, and the one after it can be written.
    if (!SliderWriteArmed) {
        SliderWriteArmed = true;
        return;
    }
    if (!g_settingsApplyBusy)
        SetStageDpi(stage, snapped.Value, false);
}

void SensorDPIB::StageToggled(int stage, bool checked)
{
    // The box that loses its check also reports here with false; only the newly checked one may
    // set the stage.
    if (!checked || !UserMayEdit(g_sensorPageRefreshing))
        return;
    CurrentStage = stage;
    SetCurrentDpiStage(quint8(stage));
}

void SensorDPIB::ColourClicked(int stage)
{
    ColorButtonIndex = stage;
    ColorDialog->show();
}

void SensorDPIB::SetColor(const QColor& color)
{
    // The colour is turned into text and read back, so the components written come from the same
    // string that is stored and shown on the button.
    const QString text = dormant::StageColourText(color.red(), color.green(), color.blue());
    // ColorButtonIndex starts at 0 and is set only from a row's index, so it stays within 0..7 and
    // needs no IsStage test.
    StageColors[size_t(ColorButtonIndex)] = text;
    const std::array<int, 3> rgb = dormant::StageColourComponents(text);
    if (UserMayEdit(g_sensorPageRefreshing))
        SetDpiStageColor(ColorButtonIndex, quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2]));
    RestyleColorButton(ColorButtonIndex);
}

// Swaps the colours and DPI values of two rows on screen only. Both stages must be within 0..7;
// the caller has checked them.
void SensorDPIB::ExchangeStages(int first, int second)
{
    Row& a = Rows[size_t(first)];
    Row& b = Rows[size_t(second)];
    std::swap(StageColors[size_t(first)], StageColors[size_t(second)]);
    RestyleColorButton(first);
    RestyleColorButton(second);
    // Both values are read before either row changes. With 1600 in the first and 800 in the
    // second, the rows end with 800 and 1600. The number boxes are set directly because the caller
    // has blocked the sliders' handlers.
    const int valueA = a.Spin->value();
    const int valueB = b.Spin->value();
    a.Slider->setValue(valueB);
    a.Spin->setValue(valueB);
    b.Slider->setValue(valueA);
    b.Spin->setValue(valueA);
}

// Qt connects this by its name, so the combo's object name and the slot's name must change
// together.
void SensorDPIB::on_ChooseEvent_currentIndexChanged(int index)
{
    // An index of no stage (an emptied list) is no count to write.
    if (g_sensorPageRefreshing || !IsStage(index))
        return;
    const int previous = CurrentStage;
    // The current stage would fall outside the new count. With stage 5 current and index 2 chosen,
    // rows 5 and 2 trade contents, stage 2 becomes current, rows 3 to 7 are hidden and a count of
    // 3 is written.
    if (index < previous && IsStage(previous)) {
        // Keeps the exchange from running SliderChanged, which could write each row's DPI
        // separately; SwapDpiStages handles the pair below.
        BlockSliderSignals(true);
        ExchangeStages(previous, index);
        CheckStageToggle(index);
        // Set here as well because StageToggled leaves it alone when edits are not allowed, or
        // does not run when the box was already checked.
        CurrentStage = index;
        if (g_userEditEnabled) {
            const FlashDataMap image = FlashDataSnapshot();
            // Both entries are copied from one snapshot, so they belong to the same state of the
            // image.
            const DpiStageEntry atIndex = image.DpiStages[index];
            const DpiStageEntry atPrevious = image.DpiStages[previous];
            SwapDpiStages(&atIndex, &atPrevious, index, previous, index);
        }
        BlockSliderSignals(false);
    }
    ShowStageRows(index);
    if (g_userEditEnabled)
        SetDpiStageCount(quint8(index + 1));
}
