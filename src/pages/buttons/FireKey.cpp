/*
 * Runs a dialog that edits two numbers held in spin boxes. The constructor builds the form,
 * colours it from the configuration and then sets its texts; a caller presets the boxes through
 * the setters and reads the two public values after a confirmation. In this code just the OK click
 * writes those values, so a refused dialog leaves them as they were before.
 */
#include "pages/buttons/FireKey.h"
#include "ui_FireKey.h"

#include "device/ConfigIni.h"
#include "language/LanguageTables.h"
#include "widgets/StyleSheets.h"

FireKey::FireKey(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::FireKey>())
{
    // This comes first because the ui pointers below are not set until it has run. It also
    // connects the on_..._clicked slots by object name, so renaming a widget or a slot breaks the
    // link.
    ui->setupUi(this);
    ConfigIni* config = ConfigIni::Instance();
    const QString option = QStringLiteral("Option");
    const QString label = StyleSheets::TextColour(QStringLiteral("QLabel"),
                                                  config->ColorText(option, QStringLiteral("LabelColor")));
    for (QWidget* text : {ui->label, ui->label_2, ui->label_3})
        text->setStyleSheet(label);
    SetOkSheet(ui->NewHong);
    SetOkSheet(ui->NewHong_2);
    const QString box = StyleSheets::TextField(QStringLiteral("QSpinBox"),
                                               config->ColorText(option, QStringLiteral("LinEditColor")));
    ui->Count->setStyleSheet(box);
    ui->Time->setStyleSheet(box);
    SetCloseSheet(ui->CloseButton);
    // The background picture is stretched over the frame.
    ui->FireKeyA->setStyleSheet(
        QStringLiteral("#FireKeyA{border:0px;background-position:center;background-repeat:no-repeat;border-image: url(")
        + PictureDir() + QStringLiteral("BackGround.png);}"));
    FollowLanguage();
    ScaleFontsForScreen();
}

FireKey::~FireKey() = default;

void FireKey::SetInterval(int interval)
{
    ui->Time->setValue(interval);
}

void FireKey::SetCount(int count)
{
    ui->Count->setValue(count);
}

void FireKey::on_CloseButton_clicked()
{
    Refuse();
}

void FireKey::on_NewHong_2_clicked()
{
    Refuse();
}

void FireKey::on_NewHong_clicked()
{
    // The pair is stored before Confirm, so code that reacts to the dialog's end finds the new
    // values.
    IntervalValue = ui->Time->value();
    CountValue = ui->Count->value();
    Confirm();
}

void FireKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogFireKeyTimes")));
    ui->label_2->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogFireKeyInterval")));
    ui->label_3->setText(LanguageText(g_langMouseKey, index, QStringLiteral("DialogFireKeyTips")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NewHong_2->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}
