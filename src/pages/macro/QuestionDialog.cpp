/*
 * Takes a macro name from the user and leaves it in MacroName, where the caller finds it once the
 * dialog has closed. Input is held back in two steps: eventFilter swallows refused characters
 * before the field sees them, and on_lineEdit_textEdited then shortens what got in. OK stores the
 * field's text, while Cancel goes through Refuse, which clears it. SetPrompt shows texts that
 * SlotAllLanguage stored, so the language has to be set first.
 */
#include "pages/macro/QuestionDialog.h"
#include "ui_QuestionDialog.h"

#include "device/ConfigIni.h"
#include "language/LanguageTables.h"
#include "pages/macro/MacroName.h"
#include "widgets/StyleSheets.h"
#include "widgets/TextWithName.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Punctuation typed or committed by an input method is refused in a name.
const QStringList kRefusedCommits = {QStringLiteral("\u3010"), QStringLiteral("\u3011"), QStringLiteral("-"),
                                     QStringLiteral("="),      QStringLiteral("\u3001"), QStringLiteral("\uff1b"),
                                     QStringLiteral("\u2019"), QStringLiteral("\uff0c"), QStringLiteral("\u3002"),
                                     QStringLiteral("/"),      QStringLiteral("*"),      QStringLiteral("\u00b7"),
                                     QStringLiteral("\u2018")};
// Compared with the text of a key press. The two lists differ: "[", "." and "+" are refused here
// but not as commits.
const QStringList kRefusedKeys = {QStringLiteral("-"),      QStringLiteral("="),      QStringLiteral("["),
                                  QStringLiteral("]"),      QStringLiteral(";"),      QStringLiteral("'"),
                                  QStringLiteral(","),      QStringLiteral("."),      QStringLiteral("/"),
                                  QStringLiteral("`"),      QStringLiteral("\u3010"), QStringLiteral("\\"),
                                  QStringLiteral("\uff1b"), QStringLiteral("\u2019"), QStringLiteral("\uff0c"),
                                  QStringLiteral("\u3002"), QStringLiteral("*"),      QStringLiteral("+")};

} // namespace

QuestionDialog::QuestionDialog(QWidget* parent)
    : SmallDialog(parent)
    , ui(std::make_unique<Ui::QuestionDialog>())
{
    ui->setupUi(this);
    setFixedSize(width(), height());
    // Connected by hand, as its slot's name does not follow the on_<object>_<signal> pattern by
    // which setupUi connects OK and the name field.
    connect(ui->NewHong_2, &QAbstractButton::clicked, this, &QuestionDialog::WindowClosedLan);
    // Read before SetUpFrame, so that the field's own font can be put back after it.
    const QFont editFont = ui->lineEdit->font();
    SetUpFrame({ui->Question, ui->label, {ui->NewHong, ui->NewHong_2}, ui->CloseButton});
    ui->lineEdit->setFont(editFont); // the name field keeps its size on every screen
    ui->lineEdit->setStyleSheet(StyleSheets::TextField(QStringLiteral("QLineEdit"),
                                                       ConfigIni::Instance()->ColorText("Option", "LinEditColor")));
    ui->lineEdit->setFocus(Qt::ActiveWindowFocusReason);
    ui->lineEdit->installEventFilter(this);
}

QuestionDialog::~QuestionDialog() = default;

void QuestionDialog::SetPrompt(int kind, const QString& renamed)
{
    // The label gets a copy: after a language change it keeps the old text until SetPrompt is
    // called again.
    ui->label->setText(kind == 0 ? SelectMacroFirstText : TextWithName(*ui->label, InputMacroNameText, renamed));
}

void QuestionDialog::WindowClosedLan()
{
    Refuse();
}

void QuestionDialog::Refuse()
{
    // Cleared before close, so that whoever acts on the closing already finds the refusal.
    MacroName.clear();
    close();
}

void QuestionDialog::on_NewHong_clicked()
{
    MacroName = ui->lineEdit->text();
    close();
}

void QuestionDialog::SlotAllLanguage(int index)
{
    SelectMacroFirstText = LanguageText(g_langMouseMacro, index, QStringLiteral("DialogSelectMacroFirst"));
    InputMacroNameText = LanguageText(g_langMouseMacro, index, QStringLiteral("DialogInputMacroName"));
    ui->NewHong_2->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("Cancel")));
    ui->NewHong->setText(LanguageText(g_langMouseCommon, index, QStringLiteral("OK")));
}

void QuestionDialog::on_lineEdit_textEdited(const QString& arg1)
{
    QString text = arg1;
    if (text.endsWith(QLatin1Char(' ')))
        text.remove(QLatin1Char(' '));
    // The limit counts bytes of the local encoding, not characters. In UTF-8, eleven characters of
    // three bytes make 33, so with a limit of 30 the last one goes.
    int keep = text.size();
    while (keep > 0 && text.left(keep).toLocal8Bit().size() > MaxMacroNameBytes)
        --keep;
    // setText emits no textEdited, so this slot does not call itself.
    ui->lineEdit->setText(text.left(keep));
    ui->lineEdit->end(false);
}

bool QuestionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lineEdit) {
        if (event->type() == QEvent::InputMethod
            && kRefusedCommits.contains(static_cast<QInputMethodEvent*>(event)->commitString()))
            return true;
        // The text is compared, not the key code, so "+" is refused from the main keys and the
        // keypad alike; arrows carry no text and pass.
        if (event->type() == QEvent::KeyPress && kRefusedKeys.contains(static_cast<QKeyEvent*>(event)->text()))
            return true;
    }
    return SmallDialog::eventFilter(watched, event);
}

// Shift held: nothing can be typed. Every other key goes past the dialog's own key handling,
// so Escape closes nothing and Enter presses no button: only the buttons end the dialog.
void QuestionDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        ui->lineEdit->setEnabled(false);
    else
        QWidget::keyPressEvent(event);
}

void QuestionDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) {
        ui->lineEdit->setEnabled(true);
        // Disabling the field took its focus away, and a disabled widget cannot take it back,
        // hence enabling comes first.
        ui->lineEdit->setFocus(Qt::OtherFocusReason);
    }
}
