#include "widgets/DeleteConfirm.h"
#include "ui_DeleteConfirm.h"

#include "language/LanguageTables.h"

DeleteConfirm::DeleteConfirm(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::DeleteConfirm>())
{
    ui->setupUi(this);
    SetUpFrame({ui->DeleteConfirmA, ui->label, {ui->NewHong}, ui->CloseButton});
}

DeleteConfirm::~DeleteConfirm() = default;

void DeleteConfirm::on_NewHong_clicked()
{
    Confirm();
}

void DeleteConfirm::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseMacro, index, QStringLiteral("DialogDeleteMacro")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
