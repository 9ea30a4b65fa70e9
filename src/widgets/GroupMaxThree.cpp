/*
 * Sets the text of a one-button notice from the mouse language tables, at the language index it is
 * given.
 */
#include "widgets/GroupMaxThree.h"
#include "ui_GroupMaxThree.h"

#include "language/LanguageTables.h"

GroupMaxThree::GroupMaxThree(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::GroupMaxThree>())
{
    ui->setupUi(this);
    // Must follow setupUi, which creates the widgets passed here.
    SetUpFrame({ui->MaxThree, ui->label, {ui->NewHong}, ui->CloseButton});
}

GroupMaxThree::~GroupMaxThree() = default;

void GroupMaxThree::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("MaxThree")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
