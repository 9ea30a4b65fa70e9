/*
 * Passes a long-range check box on to the receiver and undoes a change that cannot be made. User
 * clicks and SetChecked both arrive in on_checkBox_toggled; showingReport_ tells them apart, so a
 * refusal by the receiver undoes only a user's choice. With g_userEditEnabled off the slot returns
 * at once: the box keeps its new state and nothing is sent.
 */
#include "pages/advanced/LongMode.h"

#include "ui_LongMode.h"

#include "HIDUsb.h"
#include "device/DeviceOnline.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/advanced/AdvancedLook.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"
#include "widgets/TextNotice.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

LongMode::LongMode(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::LongMode)
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    advanced::MakeTitleMarker(ui->TitleButton_3, PicturePath);
    const QString colour = StyleSheets::TextColour(QStringLiteral("QLabel"), advanced::LabelColour());
    SheetAfterBuild::Note(ui->label_5, colour);
    SheetAfterBuild::Note(ui->label_6, colour);
    SheetAfterBuild::Note(ui->checkBox, advanced::CheckBoxSheet(PicturePath, QStringLiteral("CheckBoxChecked.png"),
                                                                QStringLiteral("CheckBox.png")));
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &LongMode::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
}

LongMode::~LongMode()
{
    delete ui;
}

void LongMode::SetChecked(bool checked)
{
    // The flag must be up while setChecked runs, because toggled calls the slot from within it;
    // the rollback restores it on leaving. A mode the box already shows emits nothing and sends
    // nothing.
    const QScopedValueRollback<bool> reported(showingReport_, true);
    ui->checkBox->setChecked(checked);
}

void LongMode::SlotAllLanguage(int index)
{
    ui->label_5->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("LongDistance")));
    ui->label_6->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("LongDistanceTips")));
}

void LongMode::on_checkBox_toggled(bool checked)
{
    if (!g_userEditEnabled)
        return;
    // Loaded once, so the online test and the write use the same path.
    const char* path = g_devicePath.load();
    if (!IsDeviceOnline(path)) {
        PostMsg::Instance()->EmitSigMouseOffLineo(0);
        ShowHeld(!checked);
        return;
    }
    // A reported mode is sent back and stays shown whatever the receiver answers; a
    // user's choice it refuses goes back, and the user is told. The mouse is there, so
    // this is no offline notice.
    if (UsbFinderC_SetLongRangeMode(path, checked) != 0 || showingReport_)
        return;
    // Put back before the notice, whose exec does not return until it is closed.
    ShowHeld(!checked);
    TellRefused();
}

void LongMode::ShowHeld(bool checked)
{
    // Unblocked, this would run on_checkBox_toggled again and send the old mode to the device.
    const QSignalBlocker blocker(ui->checkBox);
    ui->checkBox->setChecked(checked);
}

void LongMode::TellRefused()
{
    TextNotice notice;
    notice.SetLabelText(
        LanguageText(g_langMouseAdvancedSettings, g_languageIndex, QStringLiteral("LongDistanceRefused")));
    SmallDialog::PlaceOver(&notice, window(), 0, 0);
    notice.exec();
}
