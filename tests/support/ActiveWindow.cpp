#include "ActiveWindow.h"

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

} // namespace

bool ShowActive(QWidget* widget, const char* file, int line)
{
    QWidget* window = widget->window();
    window->show();
    window->raise();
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
    if (!missing)
        return true;
    const QByteArray message = "the window " + Named(window) + " did not become " + missing + " within "
                               + QByteArray::number(kWaitMs / 1000) + " s: no key or click was sent to it";
    QTest::qFail(message.constData(), file, line);
    return false;
}

} // namespace kvtest
