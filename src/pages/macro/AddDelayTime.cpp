/*
 * Takes one number from a spin box and leaves the outcome in public members for the caller to read
 * after closing. OK stores the value and sets Accepted; Cancel goes through Refuse, which leaves
 * DelayValue untouched.
 */
#include "pages/macro/AddDelayTime.h"
#include "ui_AddDelayTime.h"

#include "device/ConfigIni.h"
#include "language/LanguageTables.h"
#include "widgets/StyleSheets.h"

AddDelayTime::AddDelayTime(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::AddDelayTime>())
{
    ui->setupUi(this);
    SetUpFrame({ui->AddDelayTimeA, ui->label, {ui->NewHong, ui->NewHong_2}, ui->CloseButton});
    ui->spinBox->setStyleSheet(
        StyleSheets::TextField(QStringLiteral("QSpinBox"), ConfigIni::Instance()->ColorText("Option", "LinEditColor")));
    ui->spinBox->setFocus(Qt::ActiveWindowFocusReason);
}

AddDelayTime::~AddDelayTime() = default;

void AddDelayTime::Refuse()
{
    // Cleared again here because an earlier OK on the same object would otherwise still count.
    Accepted = false;
    close();
}

void AddDelayTime::on_NewHong_clicked()
{
    Accepted = true;
    DelayValue = ui->spinBox->value();
    close();
}

void AddDelayTime::on_NewHong_2_clicked()
{
    Refuse();
}

void AddDelayTime::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("EnterDelay")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NewHong_2->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}
