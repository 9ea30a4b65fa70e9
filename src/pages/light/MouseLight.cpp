/*
 * Shows the mouse light's settings and sends each user change to the mouse. The page fills the
 * controls through the setters; a user's change arrives in the on_ slots, which ask whether
 * editing is allowed, write one setting and put the control back when the write is refused. The
 * sliders share their handling with another panel through the light functions, while the colour
 * controls and the visibility per mode are left to the RgbLightEditor. Fills and edits meet in the
 * same slots, so the edit gates and signal blocking keep a fill from being written back.
 */
#include "pages/light/MouseLight.h"

#include "ui_MouseLight.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/light/LightSliders.h"
#include "pages/light/RgbLightEditor.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

MouseLight::MouseLight(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::MouseLight)
{
    ui->setupUi(this);
    PicturePath = PagePictures::Dir(QStringLiteral("Light"));
    // Sheets are only noted while the panel is built; LampLight's constructor applies them once
    // the panel sits in its final parent.
    SheetAfterBuild::Note(ui->TitleButton_4, StyleSheets::Background(QStringLiteral("#TitleButton_4"),
                                                                     PicturePath + QStringLiteral("Title.png")));
    for (QFrame* line : {ui->line, ui->line_2})
        SheetAfterBuild::Note(line, StyleSheets::SeparatorLine());
    editor_ = new RgbLightEditor(
        this, {QString(),
               QStringLiteral("label_7"),
               QStringLiteral("labelPreView"),
               QStringLiteral("line"),
               QStringLiteral("line_2"),
               QStringLiteral("LightSpinBox_2"),
               QStringLiteral("SpeedSpinBox_2"),
               QString(),
               {QStringLiteral("label_6"), QStringLiteral("label_8"), QStringLiteral("label_11"),
                QStringLiteral("label_10"), QStringLiteral("label_12"), QStringLiteral("label_13")}});
    // Later mode changes get here through on_LightMod_currentIndexChanged; the starting mode needs
    // a call of its own.
    editor_->ApplyModeVisibility(ui->LightMod->currentIndex());
    editor_->ApplyStyles(PicturePath, ui->LightMod, {ui->label, ui->label_2, ui->label_3, ui->label_4});
    SheetAfterBuild::Note(
        ui->RippeControl,
        QStringLiteral("#RippeControl{color: rgb(255, 255, 255);border:0px;background-position:center;"
                       "background-repeat:no-repeat;background-image: url(")
            + PicturePath + QStringLiteral("Close.png);}#RippeControl:checked {background-image: url(") + PicturePath
            + QStringLiteral("Open.png);}"));
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &MouseLight::SlotAllLanguage);
    // The signal reports later changes only, so the current language is applied here.
    SlotAllLanguage(g_languageIndex);
}

MouseLight::~MouseLight()
{
    delete ui;
}

void MouseLight::BlockEditorSignals(bool block)
{
    editor_->BlockEditorSignals(block);
}

// A disabled slider does not keep a new value: unless its signals are blocked, SliderValueChanged
// returns it to its number box.
void MouseLight::SetSlidersEnabled(bool enabled)
{
    ui->horizontalLight->setEnabled(enabled);
    ui->horizontalSpeed->setEnabled(enabled);
}

void MouseLight::SetModeIndex(int index)
{
    // A changed index runs on_LightMod_currentIndexChanged, so a fill also updates which controls
    // are visible; setting the same index emits nothing.
    ui->LightMod->setCurrentIndex(index);
}

void MouseLight::SetBrightnessSpin(int value)
{
    ui->LightSpinBox_2->setValue(value);
}

void MouseLight::SetBrightnessSlider(int value)
{
    ui->horizontalLight->setValue(value);
}

void MouseLight::SetSpeedSpin(int value)
{
    ui->SpeedSpinBox_2->setValue(value);
}

void MouseLight::SetSpeedSlider(int value)
{
    ui->horizontalSpeed->setValue(value);
}

void MouseLight::ShowColor(int red, int green, int blue)
{
    editor_->ShowColor(red, green, blue);
}

void MouseLight::SetMovingOffLightChecked(bool checked)
{
    // setChecked emits no clicked signal, so filling the box writes nothing to the mouse.
    ui->RippeControl->setChecked(checked);
}

void MouseLight::mousePressEvent(QMouseEvent* event)
{
    editor_->Press(event);
    // The base handler ignores the event, so the press still travels on to the parent widget.
    QFrame::mousePressEvent(event);
}

void MouseLight::on_LightMod_currentIndexChanged(int index)
{
    if (UserMayEdit(g_lightPageRefreshing)) {
        if (!SetMouseLightMode(index)) {
            // Without the blocker, going back to the last mode would enter this slot again and try
            // another write. The early return leaves the visible controls as they were for that
            // mode.
            const QSignalBlocker blocker(ui->LightMod);
            ui->LightMod->setCurrentIndex(g_lastMouseLightMode);
            return;
        }
        g_lastMouseLightMode = index;
        if (index == 0) {
            // Mode 0 is the light switched off, and the moving-off light goes with it. Unchecking
            // the box in code does not run on_RippeControl_clicked, so the setting needs its own
            // write.
            ui->RippeControl->setChecked(false);
            if (!SetMovingOffLight(0)) {
                const QSignalBlocker blocker(ui->RippeControl);
                ui->RippeControl->setChecked(true);
            }
        }
    }
    editor_->ApplyModeVisibility(index);
}

void MouseLight::on_horizontalLight_sliderMoved(int position)
{
    // Dragging only checks the connection and moves the number box; the write comes from the
    // valueChanged slot.
    light::SliderDragged(ui->horizontalLight, ui->LightSpinBox_2, position);
}

void MouseLight::on_horizontalSpeed_sliderMoved(int position)
{
    light::SliderDragged(ui->horizontalSpeed, ui->SpeedSpinBox_2, position);
}

void MouseLight::on_horizontalLight_valueChanged(int value)
{
    // Controls count from 1 and the stored value from 0: 10 on the slider is written as 9, and a
    // fill adds the 1 again. The slider must not reach 0, which would wrap to 255.
    light::SliderValueChanged(ui->horizontalLight, ui->LightSpinBox_2, value, UserMayEdit(g_lightPageRefreshing),
                              [value] { return SetMouseLightBrightness(quint8(value - 1)); });
}

void MouseLight::on_horizontalSpeed_valueChanged(int value)
{
    light::SliderValueChanged(ui->horizontalSpeed, ui->SpeedSpinBox_2, value, UserMayEdit(g_lightPageRefreshing),
                              [value] { return SetMouseLightSpeed(quint8(value - 1)); });
}

// A change in one box sends all three channels, since the mouse takes the colour as a whole. The
// preview follows even when nothing may be written.
void MouseLight::ColourChanged()
{
    editor_->ShowPreview();
    // Unlike the other slots, this gate does not look at g_lightPageRefreshing; the page's fill
    // wraps ShowColor in BlockEditorSignals instead.
    if (!g_userEditEnabled
        || SetMouseLightColor(quint8(ui->RSpinBox->value()), quint8(ui->GSpinBox->value()),
                              quint8(ui->BSpinBox->value())))
        return;
    // Refused: the boxes show the colour the mouse holds.
    const FlashDataMap image = FlashDataSnapshot();
    editor_->TakeBackColour(image.MouseLightRed, image.MouseLightGreen, image.MouseLightBlue);
}

void MouseLight::on_RSpinBox_valueChanged(int)
{
    ColourChanged();
}

void MouseLight::on_GSpinBox_valueChanged(int)
{
    ColourChanged();
}

void MouseLight::on_BSpinBox_valueChanged(int)
{
    ColourChanged();
}

void MouseLight::on_RippeControl_clicked(bool checked)
{
    if (!UserMayEdit(g_lightPageRefreshing) || SetMovingOffLight(checked ? 1 : 0))
        return;
    const QSignalBlocker blocker(ui->RippeControl);
    // The click has already toggled the box, so a refused write restores the opposite of checked.
    ui->RippeControl->setChecked(!checked);
}

void MouseLight::SlotAllLanguage(int index)
{
    const auto text = [index](const char* key) { return LanguageText(g_langMouseLight, index, QLatin1String(key)); };
    ui->label->setText(text("LightMode"));
    // Option texts are looked up by item position, so the table's keys must follow the order of
    // the list; the selected mode does not change.
    for (int i = 0; i < ui->LightMod->count(); ++i)
        ui->LightMod->setItemText(i, LanguageText(g_langMouseLightModeOptions, index, QString::number(i)));
    ui->label_2->setText(text("Brightness"));
    ui->label_3->setText(text("Speed"));
    ui->label_4->setText(text("MovingOffLight"));
    ui->label_6->setText(text("Preview"));
    ui->label_8->setText(text("CustomColor"));
    ui->label_13->setText(text("Preset"));
    ui->label_11->setText(QStringLiteral("R:"));
    ui->label_10->setText(QStringLiteral("G:"));
    ui->label_12->setText(QStringLiteral("B:"));
}
