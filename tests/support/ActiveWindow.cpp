#include "ActiveWindow.h"

#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <QWidget>

namespace kvtest {
namespace {

// Long enough for a server on a machine that is busy with other work.
constexpr int kWaitMs = 20000;

QByteArray Named(const QWidget* window)
{
    QByteArray name = window->metaObject()->className();
    if (!window->objectName().isEmpty())
        name += " \"" + window->objectName().toUtf8() + '"';
    return name;
}

// Fails the running test: `window` did not become `missing`.
void Fail(const QWidget* window, const char* missing, const char* file, int line)
{
    const QByteArray message = "the window " + Named(window) + " did not become " + missing + " within "
                               + QByteArray::number(kWaitMs / 1000) + " s: no key or click was sent to it";
    QTest::qFail(message.constData(), file, line);
}

} // namespace

bool ShowActive(QWidget* widget, const char* file, int line)
{
    QWidget* window = widget->window();
    window->show();
    // Activated once the server has mapped it: a focus asked for before that, as after a
    // hide and show, is refused by the server and never comes.
    if (!QTest::qWaitForWindowExposed(window, kWaitMs)) {
        Fail(window, "exposed", file, line);
        return false;
    }
    window->activateWindow();
    return WaitActive(window, file, line);
}

bool WaitActive(QWidget* widget, const char* file, int line)
{
    QWidget* window = widget->window();
    const char* missing = nullptr;
    if (!QTest::qWaitForWindowExposed(window, kWaitMs))
        missing = "exposed";
    else if (!QTest::qWaitForWindowActive(window, kWaitMs))
        missing = "active";
    if (missing) {
        Fail(window, missing, file, line);
        return false;
    }
    // The widgets follow the server's focus only when it moves to another window: a window
    // hidden and shown again while the focus stayed on it is active for the server, but its
    // widgets would take no keyboard focus.
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
    return true;
}

} // namespace kvtest
