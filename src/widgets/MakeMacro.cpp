/*
 * Shows a notice whose message comes from the home table and whose button text comes from the
 * common one.
 */
#include "widgets/MakeMacro.h"
#include "ui_MakeMacro.h"

#include "language/LanguageTables.h"

MakeMacro::MakeMacro(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::MakeMacro>())
{
    ui->setupUi(this);
    SetUpFrame({ui->MakeMacroA, ui->label, {ui->NewHong}, ui->CloseButton});
}

MakeMacro::~MakeMacro() = default;

void MakeMacro::SlotAllLanguage(int index)
{
    // The key's spelling must match the language table's.
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("MakeMaro")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
