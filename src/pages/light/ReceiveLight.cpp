/*
 * Connects the controls of the receiver's light bar to the record g_receiverRgbBar. Slots for
 * mode, sliders and colour boxes each pass a small function to light::SendReceiverRgbBar that
 * fills in their fields, and act on its yes or no. Mode, brightness and speed remember their last
 * accepted position in globals and return to it after a refusal, while colour is read back from
 * the record. Colour buttons, presets, the colour board and the visibility of the groups are left
 * to an RgbLightEditor, whose box changes come back here as valueChanged. The public setters fill
 * the page from outside.
 */
#include "pages/light/ReceiveLight.h"

#include "ui_ReceiveLight.h"

#include "device/GlobalState.h"
#include "device/LightRecords.h"
#include "device/PageFlags.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/light/RgbLightEditor.h"
#include "widgets/PagePictures.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/SliderPress.h"
#include "widgets/StyleSheets.h"

#include <QSignalBlocker>

namespace {
// A slider's value change: the number box follows at once; with the edit gate open the
// field goes to the receiver, and a refusal ends the slider's press and puts slider and box
// back to the last accepted position.
void SendSlider(QSlider* slider, QSpinBox* box, int value, unsigned char ReceiverRgbBarRecord::*field,
                int& lastAccepted)
{
    box->setValue(value);
    // A change made while the gate is closed still shows in the box but leaves lastAccepted alone.
    if (!UserMayEdit(g_lightPageRefreshing))
        return;
    const auto send = [&] {
        // The slider counts from 1 and the record from 0: position 1 is stored as 0, position 5 as
        // 4. Position 0 would wrap to 255, so the slider's range has to start at 1 or above.
        return light::SendReceiverRgbBar(
            [&](ReceiverRgbBarRecord& r) { r.*field = static_cast<unsigned char>(value - 1); });
    };
    if (SliderPress::Attempt(slider, send)) {
        // The slider position is kept, not the stored byte, so that going back needs no
        // conversion.
        lastAccepted = value;
        return;
    }
    // A live slider would run its valueChanged slot again and send the old value. As the blocked
    // slot cannot update the number box either, the box is set by hand.
    const QSignalBlocker blocker(slider);
    slider->setValue(lastAccepted);
    box->setValue(lastAccepted);
}
} // namespace

ReceiveLight::ReceiveLight(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::ReceiveLight)
{
    ui->setupUi(this);
    PicturePath = PagePictures::Dir(QStringLiteral("Light"));
    ui->line_3->hide();
    ui->line_4->hide();
    for (QFrame* line : {ui->line_3, ui->line_4})
        SheetAfterBuild::Note(line, StyleSheets::SeparatorLine());
    SheetAfterBuild::Note(ui->TitleButton_5, StyleSheets::Background(QStringLiteral("#TitleButton_5"),
                                                                     PicturePath + QStringLiteral("Title.png")));
    // The editor looks its widgets up by object name, so this has to follow setupUi and the
    // strings have to match the form. They are positional: suffix, board, preview, the two lines,
    // the two number boxes, slider suffix, captions. The editor becomes a child of this panel,
    // which is why the destructor does not delete it.
    editor_ = new RgbLightEditor(
        this, {QStringLiteral("_2"),
               QStringLiteral("label_24"),
               QStringLiteral("labelPreView_2"),
               QStringLiteral("line_3"),
               QStringLiteral("line_4"),
               QStringLiteral("LightSpinBox_3"),
               QStringLiteral("SpeedSpinBox_3"),
               QStringLiteral("_2"),
               {QStringLiteral("label_23"), QStringLiteral("label_18"), QStringLiteral("label_20"),
                QStringLiteral("label_19"), QStringLiteral("label_21"), QStringLiteral("label_22")}});
    editor_->ApplyStyles(PicturePath, ui->LightMod_2, {ui->label_9, ui->label_14, ui->label_15});
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &ReceiveLight::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
}

ReceiveLight::~ReceiveLight()
{
    delete ui;
}

void ReceiveLight::BlockEditorSignals(bool block)
{
    editor_->BlockEditorSignals(block);
}

// BlockEditorSignals does not cover this combo: a changed index still runs its slot, where the
// gate decides whether the mode is sent.
void ReceiveLight::SetModeIndex(int index)
{
    ui->LightMod_2->setCurrentIndex(index);
}

// With live signals a changed value runs the valueChanged slot, which may send it. With the
// editor's signals blocked nothing is sent, but the number box is not updated either and needs
// SetBrightnessSpin. The speed pair works the same way.
void ReceiveLight::SetBrightnessSlider(int value)
{
    ui->horizontalLight_2->setValue(value);
}

void ReceiveLight::SetSpeedSlider(int value)
{
    ui->horizontalSpeed_2->setValue(value);
}

void ReceiveLight::SetBrightnessSpin(int value)
{
    ui->LightSpinBox_3->setValue(value);
}

void ReceiveLight::SetSpeedSpin(int value)
{
    ui->SpeedSpinBox_3->setValue(value);
}

void ReceiveLight::ShowColor(int red, int green, int blue)
{
    editor_->ShowColor(red, green, blue);
}

void ReceiveLight::mousePressEvent(QMouseEvent* event)
{
    editor_->Press(event);
    QFrame::mousePressEvent(event);
}

void ReceiveLight::on_LightMod_2_currentIndexChanged(int index)
{
    if (UserMayEdit(g_lightPageRefreshing)) {
        const bool accepted = light::SendReceiverRgbBar([index](ReceiverRgbBarRecord& r) {
            r.Mode = static_cast<unsigned char>(index);
            // On follows from the mode: index 0 stores Mode 0 and On 0, index 3 stores Mode 3 and
            // On 1.
            r.On = index != 0 ? 1 : 0;
        });
        if (!accepted) {
            // The early return skips the visibility step, so the groups still fit the mode that is
            // put back.
            const QSignalBlocker blocker(ui->LightMod_2);
            ui->LightMod_2->setCurrentIndex(g_lastReceiverLightMode);
            return;
        }
        g_lastReceiverLightMode = index;
    }
    // Reached with the gate closed too, so that a mode set by the program also shows the right
    // groups.
    editor_->ApplyModeVisibility(index);
}

void ReceiveLight::on_horizontalLight_2_sliderMoved(int position)
{
    // Dragging only updates the number here; sending is left to valueChanged.
    ui->LightSpinBox_3->setValue(position);
}

void ReceiveLight::on_horizontalSpeed_2_sliderMoved(int position)
{
    ui->SpeedSpinBox_3->setValue(position);
}

void ReceiveLight::on_horizontalLight_2_valueChanged(int value)
{
    // The record field and the last accepted global must belong to the same slider, since a
    // refusal restores from that global.
    SendSlider(ui->horizontalLight_2, ui->LightSpinBox_3, value, &ReceiverRgbBarRecord::Brightness,
               g_lastReceiverLightBrightness);
}

void ReceiveLight::on_horizontalSpeed_2_valueChanged(int value)
{
    SendSlider(ui->horizontalSpeed_2, ui->SpeedSpinBox_3, value, &ReceiverRgbBarRecord::Speed,
               g_lastReceiverLightSpeed);
}

void ReceiveLight::ColourChanged()
{
    editor_->ShowPreview();
    // Unlike the mode and the sliders, colour does not look at g_lightPageRefreshing, so a caller
    // filling the page with edits enabled has to block the boxes' signals to avoid a send.
    if (!g_userEditEnabled)
        return;
    // One changed box sends the whole colour. Going from 255,0,0 to 0,0,255 in turn sends 0,0,0
    // first and then 0,0,255; the unchanged green box raises no signal.
    const int red = ui->RSpinBox_2->value(), green = ui->GSpinBox_2->value(), blue = ui->BSpinBox_2->value();
    const bool accepted = light::SendReceiverRgbBar([&](ReceiverRgbBarRecord& r) {
        r.Red = static_cast<unsigned char>(red);
        r.Green = static_cast<unsigned char>(green);
        r.Blue = static_cast<unsigned char>(blue);
    });
    if (accepted)
        return;
    // The boxes show what the record holds again, so that the shown colour is never one
    // the receiver refused.
    editor_->TakeBackColour(g_receiverRgbBar->Red, g_receiverRgbBar->Green, g_receiverRgbBar->Blue);
}

void ReceiveLight::on_RSpinBox_2_valueChanged(int)
{
    ColourChanged();
}

void ReceiveLight::on_GSpinBox_2_valueChanged(int)
{
    ColourChanged();
}

void ReceiveLight::on_BSpinBox_2_valueChanged(int)
{
    ColourChanged();
}

void ReceiveLight::SlotAllLanguage(int index)
{
    const auto text = [index](const char* key) { return LanguageText(g_langMouseLight, index, QLatin1String(key)); };
    // Item texts are looked up by position, item 0 under the key "0". Renaming an item does not
    // change the current index, so no mode is sent.
    for (int i = 0; i < ui->LightMod_2->count(); ++i)
        ui->LightMod_2->setItemText(i, LanguageText(g_langMouseLightModeOptions, index, QString::number(i)));
    ui->label_9->setText(text("receiverLight"));
    ui->label_14->setText(text("Brightness"));
    ui->label_15->setText(text("Speed"));
    ui->label_23->setText(text("Preview"));
    ui->label_18->setText(text("CustomColor"));
    ui->label_22->setText(text("Preset"));
}
