#pragma once

// Answers for the small dialogs a test makes the program open: each queued answer is
// taken by the next small dialog's exec(), which returns at once (see SmallDialog).
// Dialogs not built on the small-dialog frame still need ModalWatch.

#include "widgets/SmallDialog.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace kvtest {

// The next small dialog presses its button `buttonName` (e.g. "OK", "Cancel", "NewHong",
// "CloseButton"); a dialog without it warns and ends refused. `seen`, when given, gets
// the class name of the dialog that took the answer.
void AnswerNext(const QString& buttonName, QString* seen = nullptr);
// The next small dialog is handed to `answer`, which reads it and ends it as it likes.
void AnswerNextWith(SmallDialog::Answer answer);
// For an answer that types or clicks into the dialog: the next small dialog is shown in
// front and handed to `answer` once it is active (see ShowActive); when it does not come to
// the front, the test fails and the dialog ends refused, unanswered.
void AnswerNextActive(SmallDialog::Answer answer);
// Answers queued but not yet taken; ClearAnswers drops them.
int PendingAnswers();
void ClearAnswers();

// The texts of the notices (their "label") that showed while the event loop ran a few
// passes, each closed with its button; for notices that come queued.
QStringList TakeNotices();

// Clicks the button `name` of a dialog; warns when there is none.
void ClickIn(QWidget* dialog, const char* name);

// Shows `dialog` as exec() shows it, in front, and presses `key` on it as the window system
// delivers a key (Qt::Key_Enter with the keypad's modifier); tells what the dialog did:
// "stays open" (it is then refused, so that its opener goes on), "closes" (a question:
// refused) or "answers yes". "has a default button" when a push button of the dialog would
// take Return (Qt's dialogs press their default push button on it), "not shown" when the
// dialog could not come to the front (the test then fails, saying so).
QString PressKeyIn(SmallDialog& dialog, Qt::Key key);

// Calls `action` with the modal dialog (of class `className`, when given) as soon as one
// is open, polling every 10 ms for at most three seconds, and it is active (see WaitActive);
// for modal dialogs that are not small dialogs. Watching ends with the watch object, so a dialog that never came cannot
// reach a later test.
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(QWidget*)> action, const char* className = nullptr);
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool Done() const { return m_done; }

private:
    void Poll();

    std::function<void(QWidget*)> m_action;
    const char* m_className;
    QTimer m_timer;
    int m_tries = 0;
    bool m_done = false;
};

} // namespace kvtest
