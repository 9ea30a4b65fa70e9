/*
 * The switch reacts to clicked, which a user's click emits and setChecked does not. SetChecked can
 * therefore show a stored state without reaching SetFps20K, and only on_KFPS_clicked writes. Texts
 * come from the language tables, once at construction and again with each SigAllLanguage.
 */
#include "pages/advanced/KFPS20.h"

#include "ui_KFPS20.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/advanced/AdvancedLook.h"
#include "widgets/SheetAfterBuild.h"
#include "widgets/StyleSheets.h"

KFPS20::KFPS20(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::KFPS20)
{
    ui->setupUi(this);
    PicturePath = advanced::PictureDir();
    advanced::MakeTitleMarker(ui->TitleButton_2, PicturePath);
    SheetAfterBuild::Note(ui->label_3, StyleSheets::TextColour(QStringLiteral("QLabel"), advanced::LabelColour()));
    SheetAfterBuild::Note(ui->KFPS, advanced::SwitchSheet(QStringLiteral("KFPS"), PicturePath));
    advanced::MakeTipsIcon(ui->Error_2, PicturePath);
    PostMsg::Connect(&PostMsg::SigAllLanguage, this, &KFPS20::SlotAllLanguage);
    SlotAllLanguage(g_languageIndex);
}

KFPS20::~KFPS20()
{
    delete ui;
}

void KFPS20::SetChecked(bool checked)
{
    ui->KFPS->setChecked(checked);
}

void KFPS20::MoveTips(int x, int y)
{
    advanced::MoveTo(ui->Error_2, x, y);
}

void KFPS20::SlotAllLanguage(int index)
{
    ui->label_3->setText(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("scanningTitle")));
    ui->Error_2->setToolTip(LanguageText(g_langMouseAdvancedSettings, index, QStringLiteral("scanningTips")));
}

void KFPS20::on_KFPS_clicked(bool checked)
{
    // The switch has already turned when this runs, so a refusal has to turn it back; that call
    // emits no clicked and so causes no second write.
    if (!SetFps20K(checked ? 1 : 0))
        ui->KFPS->setChecked(!checked);
}
