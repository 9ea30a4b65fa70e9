/*
 * Connects the dialog's controls to an RgbLightEditor, which does the colour work. setupUi
 * connects the slots by their names: the plus and minus slots pass a channel and a direction, the
 * preset slots a position, and a change in a number box asks for a new preview. The mode list goes
 * through on_LightMod_currentIndexChanged, which has the editor adapt what is visible. The slots
 * use editor_ without a test, so nothing may change a control between setupUi and the creation of
 * the editor.
 */
#include "dormant/LightModeSet.h"

#include "ui_LightModeSet.h"

#include "device/PostMsg.h"
#include "dormant/DormantSheets.h"
#include "pages/light/RgbLightEditor.h"
#include "widgets/PagePictures.h"
#include "widgets/PolishOnShow.h"
#include "widgets/ScaleWidgetFonts.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheetOnShow.h"
#include "widgets/StyleSheets.h"

LightModeSet::LightModeSet(QWidget* parent)
    : QDialog(parent, dormant::DialogFlags)
    , ui(new Ui::LightModeSet)
{
    ui->setupUi(this);
    // Set before the sheets below, which build their picture paths from it.
    PictureDir = PagePictures::Dir(QStringLiteral("ScreeInfo"));
    // The frame's picture, the dialog's largest, is decoded when the dialog first shows: a
    // sheet set now would polish the frame at once, though the dialog may never show.
    StyleSheetOnShow::Apply(
        ui->LightModeSetframe,
        StyleSheets::CentredPicture(QStringLiteral("#LightModeSetframe"), PictureDir + QStringLiteral("Back.png")));
    // No number boxes beside the sliders and no device behind the colour: the buttons come
    // through this dialog's named slots and never ask whether the mouse is online.
    editor_ = new RgbLightEditor(ui->LightModeSetframe,
                                 {QString(),
                                  QStringLiteral("label_7"),
                                  QStringLiteral("labelPreView"),
                                  QStringLiteral("line"),
                                  QStringLiteral("line_2"),
                                  QString(),
                                  QString(),
                                  QString(),
                                  {QStringLiteral("label_6"), QStringLiteral("label_8"), QStringLiteral("label_11"),
                                   QStringLiteral("label_10"), QStringLiteral("label_12"), QStringLiteral("label_13")}},
                                 {false, false, this});
    editor_->ApplyStyles(PictureDir, ui->LightMod, {ui->label, ui->label_2, ui->label_3});
    const QString slider = dormant::HandleSlider(PictureDir, StyleSheets::OptionColour("SliderColor"));
    ui->horizontalLight->setStyleSheet(slider);
    ui->horizontalSpeed->setStyleSheet(slider);
    ui->CloseButton->setStyleSheet(dormant::ScreenCloseButton(PictureDir));
    // Called directly because setupUi gives the list its first index before it connects the slots,
    // so the slot has not yet run for the starting mode. It has to come after the editor is
    // created.
    on_LightMod_currentIndexChanged(ui->LightMod->currentIndex());
    SheetAfterBuild::Apply(this);
    ScaleWidgetFonts(this, ScreenFontFactor());
    // Built with the settings page, which never shows it.
    PolishOnShow(this);
}

LightModeSet::~LightModeSet() = default;

// The editor gets the press first, with its position relative to this dialog; the base class then
// receives the same event whatever the editor did with it.
void LightModeSet::mousePressEvent(QMouseEvent* event)
{
    editor_->Press(event);
    QDialog::mousePressEvent(event);
}

// Channels are numbered 0 for red, 1 for green and 2 for blue, and the second argument is the
// direction: AddB passes (2, 1) and ReduceB (2, -1).
void LightModeSet::on_AddR_clicked()
{
    editor_->StepColour(0, 1);
}
void LightModeSet::on_AddG_clicked()
{
    editor_->StepColour(1, 1);
}
void LightModeSet::on_AddB_clicked()
{
    editor_->StepColour(2, 1);
}
void LightModeSet::on_ReduceR_clicked()
{
    editor_->StepColour(0, -1);
}
void LightModeSet::on_ReduceG_clicked()
{
    editor_->StepColour(1, -1);
}
void LightModeSet::on_ReduceB_clicked()
{
    editor_->StepColour(2, -1);
}
// A spin box sends this signal for changes made by code as well as by typing, so both refresh the
// preview. The number itself is not passed on, and the same call serves the three boxes.
void LightModeSet::on_RSpinBox_valueChanged(int)
{
    editor_->ShowPreview();
}
void LightModeSet::on_GSpinBox_valueChanged(int)
{
    editor_->ShowPreview();
}
void LightModeSet::on_BSpinBox_valueChanged(int)
{
    editor_->ShowPreview();
}
// The letters A to N stand for the preset positions 0 to 13, so the buttons have to keep the order
// of the editor's presets.
void LightModeSet::on_toolButtonColorA_clicked()
{
    editor_->ApplyPreset(0);
}
void LightModeSet::on_toolButtonColorB_clicked()
{
    editor_->ApplyPreset(1);
}
void LightModeSet::on_toolButtonColorC_clicked()
{
    editor_->ApplyPreset(2);
}
void LightModeSet::on_toolButtonColorD_clicked()
{
    editor_->ApplyPreset(3);
}
void LightModeSet::on_toolButtonColorE_clicked()
{
    editor_->ApplyPreset(4);
}
void LightModeSet::on_toolButtonColorF_clicked()
{
    editor_->ApplyPreset(5);
}
void LightModeSet::on_toolButtonColorG_clicked()
{
    editor_->ApplyPreset(6);
}
void LightModeSet::on_toolButtonColorH_clicked()
{
    editor_->ApplyPreset(7);
}
void LightModeSet::on_toolButtonColorI_clicked()
{
    editor_->ApplyPreset(8);
}
void LightModeSet::on_toolButtonColorJ_clicked()
{
    editor_->ApplyPreset(9);
}
void LightModeSet::on_toolButtonColorK_clicked()
{
    editor_->ApplyPreset(10);
}
void LightModeSet::on_toolButtonColorL_clicked()
{
    editor_->ApplyPreset(11);
}
void LightModeSet::on_toolButtonColorM_clicked()
{
    editor_->ApplyPreset(12);
}
void LightModeSet::on_toolButtonColorN_clicked()
{
    editor_->ApplyPreset(13);
}
void LightModeSet::SlotAllLanguage(int)
{
}

void LightModeSet::on_CloseButton_clicked()
{
    // The click is announced before the dialog closes.
    PostMsg::Instance()->EmitSigButtonCheck();
    close();
}

// The upper bound is the list's own count, so it follows the entries in the form. The lower bound
// stops -1, which a combo box reports when it has no current entry.
void LightModeSet::on_LightMod_currentIndexChanged(int index)
{
    // The list holds six of the lighting page's seven modes; any other index changes nothing.
    if (index >= 0 && index < ui->LightMod->count())
        editor_->ApplyModeVisibility(index);
}
