/*
 * Drives the program's dialogs from a test, by two routes. Small dialogs take their answers from a
 * queue that SmallDialog holds: AnswerNextWith fills it, and AnswerNext, AnswerNextActive and
 * TakeNotices build on that, so an answer has to be queued before its dialog opens. Other modal
 * dialogs are found by ModalWatch, whose timer keeps polling while the dialog's own event loop
 * runs.
 */
#include "DialogAnswers.h"

#include "ActiveWindow.h"

#include "widgets/ConfirmDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kvtest {

void AnswerNext(const QString& buttonName, QString* seen)
{
    // `seen` is written when a dialog takes the answer, not now, so the string must live until
    // then.
    AnswerNextWith([buttonName, seen](SmallDialog& dialog) {
        if (seen)
            *seen = QString::fromLatin1(dialog.metaObject()->className());
        ClickIn(&dialog, buttonName.toLatin1().constData());
    });
}

void AnswerNextWith(SmallDialog::Answer answer)
{
    SmallDialog::QueueAnswerForTesting(std::move(answer));
}

void AnswerNextActive(SmallDialog::Answer answer)
{
    AnswerNextWith([answer = std::move(answer)](SmallDialog& dialog) {
        if (ShowActive(&dialog))
            answer(dialog);
    });
}

int PendingAnswers()
{
    return SmallDialog::QueuedAnswersForTesting();
}

void ClearAnswers()
{
    SmallDialog::ClearAnswersForTesting();
}

QStringList TakeNotices()
{
    QStringList texts;
    // Each pass queues one answer, so at most five notices are taken. An answer left over is
    // dropped before the next pass, since it refers to the local `texts`; answers a test queued
    // earlier go with it.
    for (int pass = 0; pass < 5; ++pass) {
        AnswerNextWith([&texts](SmallDialog& dialog) {
            if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("label")))
                texts << label->text();
            ClickIn(&dialog, "NewHong");
        });
        QCoreApplication::processEvents();
        ClearAnswers();
    }
    return texts;
}

void ClickIn(QWidget* dialog, const char* name)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        button->click();
    else
        qWarning("no button %s in %s", name, dialog->metaObject()->className());
}

QString PressKeyIn(SmallDialog& dialog, Qt::Key key)
{
    // Modality takes effect only when a window is shown, so it is set before ShowActive.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!ShowActive(&dialog))
        return QStringLiteral("not shown");
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault() || button->autoDefault())
            return QStringLiteral("has a default button");
    }
    QTest::keyClick(dialog.windowHandle(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // A button that answers a shortcut clicks itself 100 ms later.
    if (!QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 400)) {
        dialog.reject();
        return QStringLiteral("stays open");
    }
    const auto* question = qobject_cast<ConfirmDialog*>(&dialog);
    return question && question->Accepted ? QStringLiteral("answers yes") : QStringLiteral("closes");
}

ModalWatch::ModalWatch(std::function<void(QWidget*)> action, const char* className)
    : m_action(std::move(action))
    , m_className(className)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(10);
}

void ModalWatch::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && m_className && !modal->inherits(m_className))
        modal = nullptr;
    if (!modal && ++m_tries < 300)
        return;
    // Stopped first, because the wait and the action can run the event loop, where another tick
    // would enter Poll again.
    m_timer.stop();
    if (modal && WaitActive(modal)) {
        m_action(modal);
        m_done = true;
    }
}

} // namespace kvtest
