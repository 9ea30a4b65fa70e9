/*
 * Shows why an import failed, choosing the label's text by the global result code each time the
 * language slot runs.
 */
#include "widgets/InportFail.h"
#include "ui_InportFail.h"

#include "device/GlobalState.h"
#include "language/LanguageTables.h"

InportFail::InportFail(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::InportFail>())
{
    ui->setupUi(this);
    SetUpFrame({ui->InportFailA, ui->label, {ui->NewHong}, ui->CloseButton});
}

InportFail::~InportFail() = default;

void InportFail::SlotAllLanguage(int index)
{
    // Any other code leaves the label as it was, so g_importResult must be set before this runs.
    if (g_importResult == 1)
        ui->label->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogConfigError")));
    else if (g_importResult == 2)
        ui->label->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogEConfigMismatch")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
