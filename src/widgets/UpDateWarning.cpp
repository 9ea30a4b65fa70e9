#include "widgets/UpDateWarning.h"
#include "ui_UpDateWarning.h"

#include "language/LanguageTables.h"

UpDateWarning::UpDateWarning(QWidget* parent)
    : NoticeDialog(parent)
    , ui(std::make_unique<Ui::UpDateWarning>())
{
    ui->setupUi(this);
    SetUpFrame({ui->WarningFrame, ui->label, {ui->NewHong}, ui->CloseButton});
    EnterClicks(ui->NewHong);
}

UpDateWarning::~UpDateWarning() = default;

void UpDateWarning::SetLabelText(const QString& text)
{
    ui->label->setText(text);
}

void UpDateWarning::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}
