/*
 * Builds a combination text from four modifier check boxes and the keys a keyboard hook catches.
 * The hook's callback hands key-downs to KeyDown, which runs the line edit's text through Capture
 * and writes the result back, so the edit holds the text between keys. OK joins the ticked
 * modifiers and that text into KeyText, or refuses more than three names and restarts the capture.
 * The hook is installed in the constructor and removed when the dialog ends or is destroyed.
 */
#include "pages/buttons/GroupKey.h"
#include "ui_GroupKey.h"

#include "device/ConfigIni.h"
#include "language/LanguageTables.h"
#include "pages/macro/VirtualKeyNames.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/StyleSheets.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace {

// The name a captured key adds to the key text: the macro key names without the left
// and right modifier keys, which come from the check boxes; "" for a key without one.
QString LabelName(int keyCode)
{
    // Virtual keys 0xA0 to 0xA5 are the left and right Shift, Ctrl and Alt, 0x5B and 0x5C the two
    // Windows keys.
    constexpr std::array<int, 8> Modifiers = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};
    if (std::find(Modifiers.begin(), Modifiers.end(), keyCode) != Modifiers.end())
        return QString();
    return VirtualKeyName(keyCode).value_or(QString());
}

} // namespace

GroupKey::GroupKey(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::GroupKey>())
    , Hook(std::make_unique<platform::GroupKeyHook>())
{
    ui->setupUi(this);
    Hook->Install();
    // The callback is a static member that holds this dialog's pointer: a second dialog would take
    // it over, and the hook must be uninstalled before this object goes. Key-ups are dropped here.
    platform::GroupKeyHook::callback = [this](int keyCode, bool down, bool) {
        if (down)
            KeyDown(keyCode, LabelName(keyCode));
    };
    Clock.start();
    ui->lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    KeepKeysIn(ui->lineEdit, Qt::OtherFocusReason);

    ConfigIni* config = ConfigIni::Instance();
    const QString option = QStringLiteral("Option");
    const QString label = config->ColorText(option, QStringLiteral("LabelColor"));
    ui->label->setStyleSheet(StyleSheets::TextColour(QStringLiteral("QLabel"), label));
    const QString box = StyleSheets::TextColour(QStringLiteral("QCheckBox"), label)
                        + QStringLiteral("QCheckBox::indicator:checked {image: url(") + PictureDir()
                        + QStringLiteral("CheckBoxCheck.png);}QCheckBox::indicator:unchecked {image: url(")
                        + PictureDir() + QStringLiteral("CheckBox.png);}");
    for (QWidget* modifier : {ui->Shift, ui->Ctrl, ui->Alt, ui->Win})
        modifier->setStyleSheet(box);
    SetOkSheet(ui->NewHong);
    SetOkSheet(ui->NewHong_2);
    ui->lineEdit->setStyleSheet(
        StyleSheets::TextField(QStringLiteral("QLineEdit"), config->ColorText(option, QStringLiteral("LinEditColor"))));
    SetCloseSheet(ui->CloseButton);
    ui->groupKeyA->setStyleSheet(
        StyleSheets::CentredPicture(QStringLiteral("#groupKeyA"), PictureDir() + QStringLiteral("BackGround.png")));
    FollowLanguage();
    ScaleFontsForScreen();
}

GroupKey::~GroupKey()
{
    // Covers a dialog destroyed without passing through done; otherwise this is a second Uninstall
    // call.
    Hook->Uninstall();
}

void GroupKey::done(int result)
{
    Hook->Uninstall();
    ConfirmDialog::done(result);
}

void GroupKey::KeyDown(int keyCode, const QString& name)
{
    // The edit may have been typed in since the last key, so its text is read back first. With
    // keys named A and B, A at 500 ms and B at 1200 ms give "A+B"; B at 2600 ms gives "B", as 2100
    // ms exceed the window.
    Capture.Text = ui->lineEdit->text();
    Capture.KeyDown(keyCode, name, Clock.elapsed());
    ui->lineEdit->setText(Capture.Text);
}

void GroupKey::keyPressEvent(QKeyEvent* event)
{
    // Returning early keeps Escape from QDialog, which would reject the dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    ConfirmDialog::keyPressEvent(event);
}

void GroupKey::on_CloseButton_clicked()
{
    Refuse();
}

void GroupKey::on_NewHong_2_clicked()
{
    Refuse();
}

void GroupKey::on_NewHong_clicked()
{
    struct Modifier {
        const QCheckBox* box;
        const char* name;
    };
    const std::array<Modifier, 4> modifiers = {
        {{ui->Shift, "Shift"}, {ui->Ctrl, "Ctrl"}, {ui->Alt, "Alt"}, {ui->Win, "Win"}}};
    QStringList parts;
    for (const Modifier& modifier : modifiers) {
        if (modifier.box->isChecked())
            parts << QLatin1String(modifier.name);
    }
    const QString keys = ui->lineEdit->text();
    // Ctrl and Alt ticked with "A+B" make 2 + 2 = 4 names and are refused; with "A" they give
    // "Ctrl+Alt+A".
    if (parts.size() + CombinationCapture::Names(keys).size() > KeyCombination::kMaxNames) {
        GroupMaxThree notice;
        notice.move(mapToGlobal(QPoint(0, 0)));
        notice.exec();
        // KeyDown reloads Capture.Text from the edit, so the edit must be cleared as well. The
        // modifier boxes stay ticked.
        Capture.Restart();
        ui->lineEdit->clear();
        return;
    }
    if (!keys.isEmpty())
        parts << keys;
    KeyText = parts.join(QLatin1Char('+'));
    Confirm();
}

void GroupKey::on_lineEdit_textEdited(const QString& text)
{
    // setText does not emit textEdited, so this slot does not call itself.
    ui->lineEdit->setText(text.toUpper());
}

void GroupKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(g_langMouseHome, index, QStringLiteral("ComKey")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
    ui->NewHong_2->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
}
