/*
 * Shows a single message in a frame that has only a close button.
 */
#include "widgets/LeftButtonOnly.h"
#include "ui_LeftButtonOnly.h"

#include "language/LanguageTables.h"

LeftButtonOnly::LeftButtonOnly(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::LeftButtonOnly>())
{
    ui->setupUi(this);
    // The button list is empty, so SlotAllLanguage has just the label to translate.
    SetUpFrame({ui->ButtonOnly, ui->label, {}, ui->CloseButton});
}

LeftButtonOnly::~LeftButtonOnly() = default;

void LeftButtonOnly::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogKeepLeftKey")));
}
