/*
 * Hands its controls to the NoticeDialog base and fills in their texts for a language index from
 * three separate tables.
 */
#include "dormant/FindNewVer.h"
#include "ui_FindNewVer.h"

#include "language/LanguageTables.h"

FindNewVer::FindNewVer(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::FindNewVer>())
{
    ui->setupUi(this);
    // SetUpFrame takes the widgets themselves, so setupUi has to create them first.
    SetUpFrame({ui->SameMacroA, ui->label, {ui->NewHong}, ui->CloseButton});
}

FindNewVer::~FindNewVer() = default;

void FindNewVer::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseUpdate, index, QStringLiteral("UpgradeTips")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NoApear->setText(LanguageText(g_langMouseHome, index, QStringLiteral("NoApear")));
}
