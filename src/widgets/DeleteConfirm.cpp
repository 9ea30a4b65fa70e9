/*
 * Asks whether a macro is to be deleted, naming it in the question; OK confirms. The name is kept
 * in the dialog so that the question can be built again whenever the language slot runs.
 */
#include "widgets/DeleteConfirm.h"
#include "ui_DeleteConfirm.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "widgets/TextWithName.h"

DeleteConfirm::DeleteConfirm(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::DeleteConfirm>())
{
    ui->setupUi(this);
    SetUpFrame({ui->DeleteConfirmA, ui->label, {ui->NewHong}, ui->CloseButton});
}

DeleteConfirm::~DeleteConfirm() = default;

void DeleteConfirm::SetMacroName(const QString& name)
{
    // Stored before the slot is called, because the slot reads macroName_ to build the label.
    macroName_ = name;
    SlotAllLanguage(g_languageIndex);
}

void DeleteConfirm::on_NewHong_clicked()
{
    Confirm();
}

void DeleteConfirm::SlotAllLanguage(int index)
{
    ui->label->setText(TextWithName(
        *ui->label, LanguageText(g_langMouseMacro, index, QStringLiteral("DialogDeleteMacro")), macroName_));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
