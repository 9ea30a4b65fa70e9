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
    // A mode the receiver refuses is taken back as an offline mouse's is: the box shows
    // what the receiver holds, and the user is told.
    const char* path = g_devicePath.load();
    if (IsDeviceOnline(path) && UsbFinderC_SetLongRangeMode(path, checked) != 0)
        return;
    PostMsg::Instance()->EmitSigMouseOffLineo(0);
    const QSignalBlocker blocker(ui->checkBox);
    ui->checkBox->setChecked(!checked);
}
