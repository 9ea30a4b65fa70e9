/*
 * Shows the debounce tip from the mouse key table, with its OK text taken from the common table.
 */
#include "widgets/LessThree.h"
#include "ui_LessThree.h"

#include "language/LanguageTables.h"

LessThree::LessThree(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::LessThree>())
{
    ui->setupUi(this);
    SetUpFrame({ui->LessThreeframe, ui->label, {ui->NewHong}, ui->CloseButton});
}

// unique_ptr needs the complete Ui class here.
LessThree::~LessThree() = default;

void LessThree::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogDebounceTips")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
