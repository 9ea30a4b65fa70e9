/*
 * Shows one translated text on the small-dialog frame, at a fixed size.
 */
#include "widgets/QuestiondialogB.h"
#include "ui_QuestiondialogB.h"

#include "language/LanguageTables.h"

QuestiondialogB::QuestiondialogB(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::QuestiondialogB>())
{
    ui->setupUi(this);
    setFixedSize(width(), height());
    // After setupUi, because SetUpFrame already calls SlotAllLanguage, which writes to the label.
    SetUpFrame({ui->QuestionB, ui->label, {}, ui->CloseButton});
}

QuestiondialogB::~QuestiondialogB() = default;

void QuestiondialogB::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("ErrorDevice")));
}
