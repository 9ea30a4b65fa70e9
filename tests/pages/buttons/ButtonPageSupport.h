#pragma once

// A button page built on private folders with the staged Config.ini and the default bus,
// its widgets looked up on the page by object name, and its worker ended when it goes.

#include "ResetGlobals.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "pages/buttons/Buttoninterface.h"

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
