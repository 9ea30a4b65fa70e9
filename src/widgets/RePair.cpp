/*
 * Puts a translated question on the confirm frame and passes the two answers on to Confirm and
 * Refuse.
 */
#include "widgets/RePair.h"
#include "ui_RePair.h"

#include "language/LanguageTables.h"

RePair::RePair(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::RePair>())
{
    ui->setupUi(this);
    SetUpFrame({ui->RePairA, ui->label, {ui->OK, ui->Cancel}, ui->CloseButton});
}

RePair::~RePair() = default;

// Connected by its name when setupUi runs: renaming the button in the form would leave this slot
// uncalled.
void RePair::on_OK_clicked()
{
    Confirm();
}

void RePair::on_Cancel_clicked()
{
    Refuse();
}

void RePair::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("Repair")));
    ui->OK->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->Cancel->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}
