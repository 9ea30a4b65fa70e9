/*
 * Shows a notice whose text is chosen by a stored table key and filled with a stored name, so that
 * it can be rebuilt in another language.
 */
#include "widgets/SameMacro.h"
#include "ui_SameMacro.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"
#include "widgets/TextWithName.h"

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
    // Not stored: the next SlotAllLanguage writes the table's text over it.
    ui->label->setText(text);
}

void SameMacro::SetText(const QString& languageKey, const QString& name)
{
    languageKey_ = languageKey;
    name_ = name;
    // Both fields are set before this call, which reads them to build the label.
    SlotAllLanguage(g_languageIndex);
}

void SameMacro::SlotAllLanguage(int index)
{
    const QString key = languageKey_.isEmpty() ? QStringLiteral("DialogSameMacroName") : languageKey_;
    ui->label->setText(TextWithName(*ui->label, LanguageText(g_langMouseMacro, index, key), name_));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
