// Construction, the fill setters, stage colours and the stage display.

#include "pages/sensor/SensorDPI.h"
#include "ui_SensorDPI.h"

#include "pages/sensor/DpiStageRules.h"

#include "device/ConfigIni.h"
#include "device/DeviceAllInfo.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "widgets/PagePictures.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/StyleSheets.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace {
using StyleSheets::OptionColour;

QString StepButtonSheet(const QString& name, const QString& picture)
{
    return QLatin1Char('#') + name + QStringLiteral("{background-image: url(") + picture
           + QStringLiteral(");border:0px;background-position:center;background-repeat:no-repeat;}");
}

// Rows of the value buttons, colour buttons and marker; stages differ only in x.
constexpr int kHomeY = 99;
constexpr int kColourHomeY = 141;
constexpr int kMarkerY = 154;

// Qt holds back its own language change while the program changes the translation (the
// forms would take back the texts of their designer files): the dialog is told alone.
void TranslateColourDialog(QColorDialog* dialog)
{
    // sendEvent delivers before it returns, so the event may live on the stack.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(dialog, &change);
    // The one text the dialog sets only when it is made.
    dialog->setWindowTitle(QColorDialog::tr("Select Color"));
}
} // namespace

// The order of the steps matters. PicturePath, Stages and ButtonColor must be set before
// BuildStyleSheets reads them, and the buttons must stand in their places before their rectangles
// are recorded.
SensorDPI::SensorDPI(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorDPI>())
{
    ui->setupUi(this);
    for (QWidget* widget : YControls())
        widget->hide();
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->SameXY), static_cast<QWidget*>(ui->XYLabel), static_cast<QWidget*>(ui->XYOpen)})
        widget->hide();
    PicturePath = PagePictures::Dir(QStringLiteral("Sensor"));
    // The index decides the stage, not the object name: stage 0 is BlueButton, yet its default
    // colour is 255,0,0.
    Stages = {{{ui->BlueButton, ui->BlueButtonA},
               {ui->BrightRedButton, ui->BrightRedButtonA},
               {ui->RedButton, ui->RedButtonA},
               {ui->YellowButton, ui->YellowButtonA},
               {ui->GreenButton, ui->GreenButtonA},
               {ui->PurpleButton, ui->PurpleButtonA},
               {ui->LightBlueButton, ui->LightBlueButtonA},
               {ui->LightYellowButton, ui->LightYellowButtonA}}};
    for (int k = 0; k < kDpiStageCount; ++k) {
        MarkerSlots[k] = QPoint(kMarkerSlotX[k], kMarkerY);
        StageColors[k] = QLatin1String(kDefaultStageColors[k]);
    }
    ui->horizontalSliderC->move(18, 56);
    for (int k = 0; k < kDpiStageCount; ++k) {
        Stages[k].Value->move(kStageButtonX[k], kHomeY);
        Stages[k].Colour->move(kStageButtonX[k] + 2, kColourHomeY);
    }
    ButtonColor = OptionColour("ButtonColor");

    // In an exclusive group, checking one button unchecks the previous one. Its toggled(false)
    // then lets the handler put that button back to its home look.
    ValueButtonGroup = new QButtonGroup(this);
    ColorButtonGroup = new QButtonGroup(this);
    ValueButtonGroup->setExclusive(true);
    ColorButtonGroup->setExclusive(true);
    PostMsg::Connect(&PostMsg::SigTouchkey, this, &SensorDPI::SlotTouchkey);

    BuildStyleSheets();
    for (QWidget* widget : {static_cast<QWidget*>(ui->horizontalSliderC), static_cast<QWidget*>(ui->horizontalSliderY),
                            static_cast<QWidget*>(ui->spinBoxA), static_cast<QWidget*>(ui->spinBoxY),
                            static_cast<QWidget*>(ui->ReduceLevelA), static_cast<QWidget*>(ui->ReduceLevelY),
                            static_cast<QWidget*>(ui->AddLevelA), static_cast<QWidget*>(ui->AddLevelY)}) {
        // A hidden control keeps its space in a layout, so its neighbours do not shift when it
        // disappears.
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    for (int k = 0; k < kDpiStageCount; ++k) {
        QToolButton* value = Stages[k].Value;
        QToolButton* colour = Stages[k].Colour;
        QSizePolicy policy = value->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        value->setSizePolicy(policy);
        // Recorded after the moves above. Both looks are computed from these home rectangles and
        // not from the current geometry, so selecting a stage repeatedly does not make its buttons
        // wander.
        ValueButtonRects[k] = value->geometry();
        ColorButtonRects[k] = colour->geometry();
        ValueButtonGroup->addButton(value);
        ColorButtonGroup->addButton(colour);
        // toggled also follows changes made by the program, clicked only those of the user. Looks
        // and sliders hang on toggled, while the colour dialog hangs on clicked and so does not
        // open during a fill.
        connect(value, &QToolButton::toggled, this, [this, k](bool checked) { ValueButtonToggled(k, checked); });
        connect(value, &QToolButton::clicked, this, [this] { ValueButtonClicked(); });
        connect(colour, &QToolButton::toggled, this, [this, k](bool checked) { ColorButtonToggled(k, checked); });
        connect(colour, &QToolButton::clicked, this, [this] { ColourDialog()->show(); });
    }
    ui->spinBoxA->installEventFilter(this);
}

SensorDPI::~SensorDPI() = default;

// Made when a colour bar is first clicked: a stock colour dialog is dozens of widgets that
// most visits of the page never show. Qt draws it as it draws its own dialogs, and its texts,
// Qt's own, follow the chosen language.
QColorDialog* SensorDPI::ColourDialog()
{
    // Made once and kept; as a child of this frame it is deleted with it.
    if (!ColorDialog) {
        ColorDialog = new QColorDialog(this);
        // colorSelected comes only when the dialog is accepted, so colours merely tried out are
        // not written to the mouse.
        connect(ColorDialog, &QColorDialog::colorSelected, this, &SensorDPI::SetColor);
        // The window installs the translation of Qt's texts on the same signal: queued, the
        // dialog takes them after that, whichever answered the signal first.
        PostMsg::Connect(&PostMsg::SigAllLanguage, ColorDialog, [dialog = ColorDialog] {
            // With the dialog as context object, a queued call is dropped if the dialog is
            // destroyed first.
            QMetaObject::invokeMethod(
                dialog, [dialog] { TranslateColourDialog(dialog); }, Qt::QueuedConnection);
        });
        // As the device page's fonts were scaled for the screen when it was built.
        ScaleWidgetFonts(ColorDialog, ScreenFontFactor());
    }
    return ColorDialog;
}

// Needs PicturePath, ButtonColor and Stages filled in. The sheets set here are the starting looks;
// ValueSheet and ColorSheet replace those of the stage buttons later.
void SensorDPI::BuildStyleSheets()
{
    const QString label = StyleSheets::TextColour(QStringLiteral("QLabel"), OptionColour("LabelColor"));
    for (QLabel* widget : {ui->label, ui->XYLabel, ui->LabelX, ui->LabelY})
        widget->setStyleSheet(label);
    const QString& p = PicturePath;
    ui->XYOpen->setStyleSheet(
        QStringLiteral("#XYOpen{color: rgb(255, 255, 255);border:0px;background-position:center;background-repeat:"
                       "no-repeat;background-image: url(")
        + p + QStringLiteral("Close.png);}#XYOpen:checked {background-image: url(") + p
        + QStringLiteral("Open.png);}"));
    ui->label_8->setStyleSheet(
        QStringLiteral("#label_8{border:0px;background-position:center;background-repeat:no-repeat;background-image: "
                       "url(")
        + p
        + QStringLiteral("Level.png);}#label_8:hover{border:0px;background-position:center;background-repeat:no-"
                         "repeat;background-image: url(")
        + p + QStringLiteral("LevelHover.png);}"));
    ui->ChooseEvent->setStyleSheet(StyleSheets::ComboStyleSheet(p, false));
    ui->ChooseEvent->SetPopupSheet(StyleSheets::ComboPopupStyleSheet());
    ui->ChooseEvent->setMaxVisibleItems(5);
    const QString slider = StyleSheets::SliderStyleSheet(p);
    ui->horizontalSliderC->setStyleSheet(slider);
    ui->horizontalSliderY->setStyleSheet(slider);
    const QString second = OptionColour("LinEditColorSecond");
    const QString spin = QStringLiteral("QSpinBox{background-color: transparent;color: rgb(") + second
                         + QStringLiteral(
                             ";);border: 1px  solid gray;}QSpinBox:hover{background-color: "
                             "transparent;color: rgb(")
                         + second + QStringLiteral(";);border: 1px  solid gray;}");
    ui->spinBoxA->setStyleSheet(spin);
    ui->spinBoxY->setStyleSheet(spin);
    for (QToolButton* button : {ui->ReduceLevelA, ui->ReduceLevelY})
        button->setStyleSheet(StepButtonSheet(button->objectName(), p + QStringLiteral("Reduce.png")));
    for (QToolButton* button : {ui->AddLevelA, ui->AddLevelY})
        button->setStyleSheet(StepButtonSheet(button->objectName(), p + QStringLiteral("Add.png")));
    ui->SameXY->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(")
        + OptionColour("LabelColor") + QStringLiteral(";);padding-left:0px;background-image: url(") + p
        + QStringLiteral("EqualNormal.png);}QToolButton:checked{padding-left:0px;background-image: url(") + p
        + QStringLiteral("Equal.png); }"));
    for (const StageButtons& stage : Stages) {
        stage.Value->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(")
            + ButtonColor + QStringLiteral(";);background-image: url(") + p + QStringLiteral("MinA.png);}"));
        // The bars start red whatever StageColors holds; a stage's own colour appears once
        // ColorSheet restyles its button.
        stage.Colour->setStyleSheet(
            QLatin1Char('#') + stage.Colour->objectName()
            + QStringLiteral("{border:0px;border-radius:3px;background-position:center;background-repeat:no-repeat;"
                             "background-color: rgb(255, 0, 0);background-image: url(")
            + p + QStringLiteral("MinB.png);}"));
    }
}

// ---- fill setters -------------------------------------------------------------------

void SensorDPI::BlockStageCountSignals(bool block)
{
    ui->ChooseEvent->blockSignals(block);
}

void SensorDPI::ClearStageCountItems()
{
    // Clearing a filled combo changes its index to -1, which must not pass for a user's choice.
    // Signals are on again afterwards, even if BlockStageCountSignals had turned them off before.
    ui->ChooseEvent->blockSignals(true);
    ui->ChooseEvent->clear();
    ui->ChooseEvent->blockSignals(false);
}

void SensorDPI::BlockSliderSignals(bool block)
{
    ui->horizontalSliderC->blockSignals(block);
    ui->horizontalSliderY->blockSignals(block);
}

void SensorDPI::SetSlidersEnabled(bool enabled)
{
    ui->horizontalSliderC->setEnabled(enabled);
    ui->horizontalSliderY->setEnabled(enabled);
}

// A bound below a slider's present value pulls the value down and emits valueChanged, so a caller
// that only fills the page has to block the slider signals first.
void SensorDPI::SetDpiMaximum(int value)
{
    ui->horizontalSliderC->setMaximum(value);
    ui->horizontalSliderY->setMaximum(value);
    DpiMaximum = value;
}

void SensorDPI::SetDpiMinimum(int value)
{
    ui->horizontalSliderC->setMinimum(value);
    ui->horizontalSliderY->setMinimum(value);
    DpiMinimum = value;
}

// The slider limits the value to its bounds, so minimum and maximum must be set before the value:
// 12000 under a maximum of 10000 would show 10000.
void SensorDPI::SetSliderXValue(int value)
{
    ui->horizontalSliderC->setValue(value);
}

void SensorDPI::SetSliderYValue(int value)
{
    ui->horizontalSliderY->setValue(value);
}

void SensorDPI::SetStageText(int stage, const QString& text)
{
    if (stage >= 0 && stage < kDpiStageCount)
        Stages[stage].Value->setText(text);
}

// A stage the device reports is the confirmed one too: a click on its button shows it again.
void SensorDPI::SetCurrentStage(int stage)
{
    if (stage >= 0 && stage < kDpiStageCount)
        CurrentStage = ConfirmedStage = stage;
}

// The index counts from 0, so 2 means three stages. The member is set before the combo, so
// whatever the combo's change signal runs already sees the new index.
void SensorDPI::SetStageCountIndex(int index)
{
    if (index < 0 || index >= kDpiStageCount)
        return;
    StageCountIndex = index;
    ui->ChooseEvent->setCurrentIndex(index);
}

// Counts from 1, unlike SetStageCountIndex; a count outside 1..8 leaves the old one in force.
void SensorDPI::SetStageCount(int count)
{
    if (count >= 1 && count <= kDpiStageCount)
        StageCount = count;
}

// Takes a number from 1: stage number 3 becomes index 2 and puts the marker at x = 209. It moves
// only the marker; button looks and sliders stay as they are.
void SensorDPI::MoveStageMarker(int stageNumber)
{
    if (stageNumber < 1 || stageNumber > kDpiStageCount)
        return;
    CurrentStage = ConfirmedStage = stageNumber - 1;
    ui->label_8->move(MarkerSlots[CurrentStage]);
}

// Undoes both SetSlidersEnabled(false) and BlockSliderSignals(true), so from here on slider
// changes are reported again.
void SensorDPI::EnableSliders()
{
    for (QSlider* slider :
         {static_cast<QSlider*>(ui->horizontalSliderC), static_cast<QSlider*>(ui->horizontalSliderY)}) {
        slider->setEnabled(true);
        slider->blockSignals(false);
    }
}

void SensorDPI::SetTitleText(const QString& text)
{
    ui->label->setText(text);
}

void SensorDPI::SetSpinXValue(int value)
{
    ui->spinBoxA->setValue(value);
}

// The first argument is ignored; only the Y value reaches the box.
void SensorDPI::SetSpinYValue(int, int y)
{
    ui->spinBoxY->setValue(y);
}

// Inserting into an empty combo makes the new item current and emits the index change, so a refill
// needs the signals blocked around it.
void SensorDPI::InsertStageCountItem(int index, const QString& text)
{
    ui->ChooseEvent->insertItem(index, text);
}

QString SensorDPI::StageColor(int stage) const
{
    return stage >= 0 && stage < kDpiStageCount ? StageColors[stage] : QString();
}

QPoint SensorDPI::MarkerSlot(int stage) const
{
    return stage >= 0 && stage < kDpiStageCount ? MarkerSlots[stage] : QPoint();
}

// ---- looks ---------------------------------------------------------------------------

QString SensorDPI::ValueSheet(Look look) const
{
    return QStringLiteral(
               "QToolButton{border:0px;border-radius:3px;background-position:center;background-repeat:"
               "no-repeat;color: rgb(")
           + ButtonColor + QStringLiteral(";);background-image: url(") + PicturePath
           + (look == Look::Selected ? QStringLiteral("MaxA.png);}") : QStringLiteral("MinA.png);}"));
}

// The stored colour goes into rgb() as it stands, so StageColors must hold three decimal numbers
// with commas, such as 255,128,0.
QString SensorDPI::ColorSheet(int stage, Look look) const
{
    return QStringLiteral(
               "QToolButton{border:0px;border-radius:3px;background-position:center;background-repeat:"
               "no-repeat;background-color:rgb(")
           + StageColors[stage] + QStringLiteral(");background-image: url(") + PicturePath
           + (look == Look::Selected ? QStringLiteral("MaxB.png);}") : QStringLiteral("MinB.png);}"));
}

// The selected button grows around its home position: stage 0 goes from (15, 99) to (8, 92) at 68
// x 70. The stage is not checked here, so callers must pass 0..7.
void SensorDPI::SetValueLook(int stage, Look look)
{
    const QRect home = ValueButtonRects[stage];
    Stages[stage].Value->setGeometry(look == Look::Selected ? QRect(home.x() - 7, home.y() - 7, 68, 70) : home);
    Stages[stage].Value->setStyleSheet(ValueSheet(look));
}

// The selected bar becomes wider and sits lower: stage 0 goes from (17, 141) to (9, 147) at 66 x
// 14. As with SetValueLook, the caller guarantees the stage range.
void SensorDPI::SetColorLook(int stage, Look look)
{
    const QRect home = ColorButtonRects[stage];
    Stages[stage].Colour->setGeometry(look == Look::Selected ? QRect(home.x() - 8, home.y() + 6, 66, 14) : home);
    Stages[stage].Colour->setStyleSheet(ColorSheet(stage, look));
}

bool SensorDPI::XyMode() const
{
    return ui->XYOpen->isChecked();
}

// The button's text is the source of the stage's DPI, so the text must be in the form that the X-Y
// switch currently calls for.
int SensorDPI::StageX(int stage) const
{
    return StageTextX(Stages[stage].Value->text(), XyMode());
}

// ---- colours -------------------------------------------------------------------------

void SensorDPI::ColorButtonToggled(int stage, bool checked)
{
    if (!checked) {
        SetColorLook(stage, Look::Home);
        return;
    }
    const QRect home = ColorButtonRects[stage];
    Stages[stage].Colour->setGeometry(home.x() - 8, home.y() + 6, 66, 14);
    // Keeps the pair together: checking the value button emits its own toggled signal, which runs
    // ValueButtonToggled for this stage if it was not checked yet.
    Stages[stage].Value->setChecked(true);
    Stages[stage].Colour->setStyleSheet(ColorSheet(stage, Look::Selected));
    // Cleared before the load because setValue emits valueChanged while it runs; a slider handler
    // then finds the flags down.
    XSliderArmed = YSliderArmed = false;
    LoadSlidersFromStage(stage);
    // Loading a stage is not a user's change; the next slider change is, even when the
    // load left the slider where it was.
    XSliderArmed = YSliderArmed = true;
}

// In single-value mode the Y slider keeps its old position. Signals are not blocked here:
// ShowStageSelected blocks them, while ColorButtonToggled uses the armed flags.
void SensorDPI::LoadSlidersFromStage(int stage)
{
    const QString text = Stages[stage].Value->text();
    if (XyMode()) {
        ui->horizontalSliderC->setValue(StageTextX(text, true));
        ui->horizontalSliderY->setValue(StageTextY(text));
    } else {
        ui->horizontalSliderC->setValue(StageTextX(text, false));
    }
}

// The exclusive group allows one checked bar at most, so the first hit is the answer; -1 means
// that none is checked.
int SensorDPI::FirstCheckedColorStage() const
{
    for (int k = 0; k < kDpiStageCount; ++k) {
        if (Stages[k].Colour->isChecked())
            return k;
    }
    return -1;
}

// The checks run from the device to the stage to the write, and the stored text changes last.
// While editing is off or the page is being refreshed, the colour is shown without being written.
void SensorDPI::SetColor(const QColor& color)
{
    if (!CheckDeviceOnline())
        return;
    const int stage = FirstCheckedColorStage();
    if (stage < 0)
        return;
    // A colour the mouse refused is not shown: the stage keeps the one the mouse holds.
    if (g_userEditEnabled && !g_sensorPageRefreshing
        && !SetDpiStageColor(stage, static_cast<quint8>(color.red()), static_cast<quint8>(color.green()),
                             static_cast<quint8>(color.blue())))
        return;
    StageColors[stage] = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    RestyleColorButton(stage);
}

// Picks the look from the checked state, so a colour change on the selected stage does not shrink
// its picture to the home one.
void SensorDPI::RestyleColorButton(int stage)
{
    if (stage >= 0 && stage < kDpiStageCount)
        Stages[stage].Colour->setStyleSheet(
            ColorSheet(stage, Stages[stage].Colour->isChecked() ? Look::Selected : Look::Home));
}

// Expects "#RRGGBB": "#FF8000" is read at positions 1, 3 and 5 and stored as 255,128,0. A pair
// that is not hexadecimal counts as 0. Only the text is stored; RestyleColorButton brings it to
// the screen.
void SensorDPI::SetStageColor(int stage, const QString& hexColour)
{
    if (stage < 0 || stage >= kDpiStageCount)
        return;
    const auto pair = [&](int at) { return hexColour.mid(at, 2).toInt(nullptr, 16); };
    StageColors[stage] = QStringLiteral("%1,%2,%3").arg(pair(1)).arg(pair(3)).arg(pair(5));
}

void SensorDPI::LoadStageDefaults()
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ConfigIni::DriveGroup(g_selectedDevice.DriveIndex);
    const QStringList colours = config->ValueList(group, QStringLiteral("DPIColor"));
    // The list is flat with three numbers per stage, so stage 2 uses items 6, 7 and 8. The loop
    // stops at the first incomplete triple, and the stages from there on keep their colours.
    for (int k = 0; k < kDpiStageCount && 3 * k + 2 < colours.size(); ++k)
        StageColors[k] = colours[3 * k] + QLatin1Char(',') + colours[3 * k + 1] + QLatin1Char(',') + colours[3 * k + 2];
    const QStringList grades = config->ValueList(group, QStringLiteral("DPIGrade"));
    // Fewer than eight values change no stage text, since the loop below reads one for each stage.
    if (grades.size() <= 7)
        return;
    for (int k = 0; k < kDpiStageCount; ++k) {
        SetColorLook(k, Look::Home);
        // The one default serves both axes, and the text has to follow the form StageTextX and
        // StageTextY read back: 800 becomes "X 800" over "Y 800" in X-Y mode.
        Stages[k].Value->setText(XyMode() ? QStringLiteral("X ") + grades[k] + QStringLiteral("\nY ") + grades[k]
                                          : grades[k]);
    }
}

// ---- stage display -------------------------------------------------------------------

void SensorDPI::ShowStageSelected(int stage)
{
    // With the signals blocked, the setChecked calls below do not run the toggled handlers, so a
    // stage reported by the device is shown without counting as a user's selection. The looks must
    // then be set by hand.
    for (const StageButtons& buttons : Stages) {
        buttons.Value->blockSignals(true);
        buttons.Colour->blockSignals(true);
    }
    if (stage >= 0 && stage < kDpiStageCount) {
        BlockSliderSignals(true);
        LoadSlidersFromStage(stage);
        Stages[stage].Value->setChecked(true);
        Stages[stage].Colour->setChecked(true);
        SetValueLook(stage, Look::Selected);
        ui->label_8->move(MarkerSlots[stage]);
        SetColorLook(stage, Look::Selected);
        // The exclusive groups uncheck the former buttons, but their toggled signal is blocked, so
        // the home look has to be restored here.
        for (int k = 0; k < kDpiStageCount; ++k) {
            if (k != stage) {
                SetValueLook(k, Look::Home);
                SetColorLook(k, Look::Home);
            }
        }
    }
    for (const StageButtons& buttons : Stages) {
        buttons.Value->blockSignals(false);
        buttons.Colour->blockSignals(false);
    }
    // Unblocks outright, also for a stage out of range: a block that the caller had put on the
    // sliders is gone after this call.
    BlockSliderSignals(false);
}

// Unlike ShowStageSelected, this leaves the signals on, so the handlers run as they would for a
// click. The X value is sent last, once the stage is selected.
void SensorDPI::SelectStage(int stage)
{
    if (stage < 0 || stage >= kDpiStageCount)
        return;
    Stages[stage].Value->setChecked(true);
    ToggleColorButtons(stage);
    PostMsg::Instance()->EmitSigAddSensor(StageX(stage));
}

// Runs the handler directly for all eight stages, so looks and sliders are refreshed even where a
// checked state is already right and no toggled signal would come.
void SensorDPI::ToggleColorButtons(int stage)
{
    if (stage < 0 || stage >= kDpiStageCount)
        return;
    for (int k = 0; k < kDpiStageCount; ++k)
        ColorButtonToggled(k, k == stage);
}

// The chosen bar gets only the selected picture and keeps its present geometry; the others go back
// to home size as well.
void SensorDPI::HighlightColorButton(int stage)
{
    if (stage < 0 || stage >= kDpiStageCount)
        return;
    for (int k = 0; k < kDpiStageCount; ++k) {
        if (k == stage)
            Stages[k].Colour->setStyleSheet(ColorSheet(k, Look::Selected));
        else
            SetColorLook(k, Look::Home);
    }
}

// Leaves the given stage untouched, both picture and geometry, so its look has to be set
// separately.
void SensorDPI::ResetOtherColorButtons(int stage)
{
    if (stage < 0 || stage >= kDpiStageCount)
        return;
    for (int k = 0; k < kDpiStageCount; ++k) {
        if (k != stage)
            SetColorLook(k, Look::Home);
    }
}

// The index counts from 0: 2 shows stages 0 to 2 and hides the other five. Hidden stages keep
// their texts and colours, so raising the count brings them back unchanged.
void SensorDPI::ShowStageButtons(int countIndex)
{
    if (countIndex < 0 || countIndex >= kDpiStageCount)
        return;
    for (int k = 0; k < kDpiStageCount; ++k) {
        Stages[k].Value->setVisible(k <= countIndex);
        Stages[k].Colour->setVisible(k <= countIndex);
    }
}
