/*
 * Shows a question with OK and Cancel and records the answer through Confirm() and Refuse() of the
 * base class.
 */
#include "widgets/ContainReset.h"
#include "ui_ContainReset.h"

#include "language/LanguageTables.h"

ContainReset::ContainReset(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::ContainReset>())
{
    // Creates the widgets, so it must run before the frame and the shortcut are set up on them.
    ui->setupUi(this);
    SetUpFrame({ui->ContainResetA, ui->label, {ui->OK, ui->Cancel}, ui->CloseButton});
    ui->OK->setShortcut(QKeySequence(Qt::Key_Return)); // the keypad Enter key does nothing
}

ContainReset::~ContainReset() = default;

void ContainReset::SetLabelText(const QString& text)
{
    // SlotAllLanguage() writes the same label, so this text lasts until that slot next runs.
    ui->label->setText(text);
}

void ContainReset::on_OK_clicked()
{
    Confirm();
}

void ContainReset::on_Cancel_clicked()
{
    Refuse();
}

void ContainReset::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseSettings, index, QStringLiteral("DialogRestore")));
    ui->OK->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->Cancel->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}
