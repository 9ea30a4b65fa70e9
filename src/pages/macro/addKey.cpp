#include "pages/macro/addKey.h"
#include "ui_addKey.h"

#include "device/ConfigIni.h"
#include "language/LanguageTables.h"
#include "pages/macro/VirtualKeyNames.h"
#include "widgets/StyleSheets.h"

#include <QKeyEvent>

addKey::addKey(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::addKey>())
    , Hook(std::make_unique<platform::AddKeyHook>())
{
    ui->setupUi(this);
    Hook->Install();
    platform::AddKeyHook::callback = [this](int keyCode, bool down, bool repeat) {
        UpdateCapslockTip(keyCode, down, repeat);
    };
    SetUpFrame({ui->addKeyA, ui->label, {ui->NewHong, ui->NewHong_2}, ui->CloseButton});
    ui->lineEdit->setStyleSheet(StyleSheets::TextField(QStringLiteral("QLineEdit"),
                                                       ConfigIni::Instance()->ColorText("Option", "LinEditColor")));
    KeepKeysIn(ui->lineEdit, Qt::ActiveWindowFocusReason);
}

// The hook never outlives the dialog, however it ends.
addKey::~addKey()
{
    Hook->Uninstall();
}

void addKey::closeEvent(QCloseEvent* event)
{
    Hook->Uninstall();
    SmallDialog::closeEvent(event);
}

void addKey::Refuse()
{
    Accepted = false;
    Hook->Uninstall();
    reject();
}

void addKey::on_NewHong_clicked()
{
    Accepted = true;
    Hook->Uninstall();
    accept();
}

void addKey::on_NewHong_2_clicked()
{
    Refuse();
}

// Every event counts, releases and keys without a name included: the field
// always shows the name of the last key seen.
void addKey::UpdateCapslockTip(int keyCode, bool, bool)
{
    KeyName = VirtualKeyName(keyCode).value_or(QString());
    ui->lineEdit->setText(KeyName);
}

// Escape and F12 neither close the dialog nor reach the windows behind it.
void addKey::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    SmallDialog::keyPressEvent(event);
}

void addKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("EnterKey")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NewHong_2->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}
