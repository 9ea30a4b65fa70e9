#include "widgets/SameMacro.h"
#include "ui_SameMacro.h"

#include "language/LanguageTables.h"

SameMacro::SameMacro(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::SameMacro>())
{
    ui->setupUi(this);
    SetUpFrame({ui->SameMacroA, ui->label, {ui->NewHong}, ui->CloseButton});
}

SameMacro::~SameMacro() = default;

void SameMacro::SetLabelText(const QString& text)
{
    ui->label->setText(text);
}

void SameMacro::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseMacro, index, QStringLiteral("DialogSameMacroName")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
