#pragma once

// A button page built on private folders with the staged Config.ini and the default bus,
// its widgets looked up on the page by object name, and its worker ended when it goes.

#include "ResetGlobals.h"
#include "SessionSteps.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "pages/buttons/Buttoninterface.h"

#include "SimBus.h"

#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace buttontest {

struct PageDeleter {
    void operator()(Buttoninterface* page) const
    {
        delete page;
        kvtest::Flush(); // the worker's deferred deletion
    }
};
using PagePtr = std::unique_ptr<Buttoninterface, PageDeleter>;

// A new page; the worker's online poll is stopped so that no tick of its own acts.
inline PagePtr NewPage()
{
    PagePtr page(new Buttoninterface(nullptr));
    if (g_onlineCheckTimer)
        g_onlineCheckTimer->stop();
    return page;
}

// Staged Config.ini, globals reset, the default bus, a new page, and a session opened on the
// default receiver as the device page opens it; the call log starts empty. Null when the
// bus does not start.
inline PagePtr NewPageOnSession(kvtest::TestEnvironment& env)
{
    env.UseConfig(QString());
    kvtest::ResetGlobals();
    if (!env.ResetBus())
        return nullptr;
    PagePtr page = NewPage();
    kvtest::OpenSession(kvtest::IdentifiedDevice(QStringLiteral("R4")));
    hidusb::SimBus::clearLog();
    return page;
}

// The one descendant of `page` named `name` of class T, or null when there is none or more.
template <typename T = QWidget>
T* Find(const QWidget* page, const QString& name)
{
    const QList<T*> found = page->findChildren<T*>(name);
    return found.size() == 1 ? found.first() : nullptr;
}

// Runs `work` on a thread of its own, as the device library's report callback does, and
// waits until it has ended (a blocking emit returns once the page's slot has run).
inline void EmitFromReportThread(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    thread->start();
    QTRY_VERIFY(thread->isFinished());
    delete thread;
}

} // namespace buttontest
