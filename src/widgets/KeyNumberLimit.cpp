/*
 * Puts the macro table's limit message and the common OK text on a notice, both read at the same
 * language index.
 */
#include "widgets/KeyNumberLimit.h"
#include "ui_KeyNumberLimit.h"

#include "language/LanguageTables.h"

KeyNumberLimit::KeyNumberLimit(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::KeyNumberLimit>())
{
    ui->setupUi(this);
    SetUpFrame({ui->LimitA, ui->label, {ui->NewHong}, ui->CloseButton});
}

// Defaulted here, where the Ui class is complete for unique_ptr.
KeyNumberLimit::~KeyNumberLimit() = default;

void KeyNumberLimit::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseMacro, index, QStringLiteral("DialogMaxMacroKey")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
