/*
 * Sets up a notice from its form, with a text from the opener and an OK button in the current
 * language.
 */
#include "widgets/UpDateWarning.h"
#include "ui_UpDateWarning.h"

#include "language/LanguageTables.h"

UpDateWarning::UpDateWarning(QWidget* parent)
    : UpDateWarning(parent, ReturnKey::Closes)
{
}

UpDateWarning::UpDateWarning(QWidget* parent, ReturnKey returnKey)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::UpDateWarning>())
{
    ui->setupUi(this);
    // Has to follow setupUi, which creates these widgets.
    SetUpFrame({ui->WarningFrame, ui->label, {ui->NewHong}, ui->CloseButton});
    if (returnKey == ReturnKey::Closes)
        ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
}

// Defined here because unique_ptr needs the complete Ui::UpDateWarning to delete it.
UpDateWarning::~UpDateWarning() = default;

void UpDateWarning::SetLabelText(const QString& text)
{
    ui->label->setText(text);
}

void UpDateWarning::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
