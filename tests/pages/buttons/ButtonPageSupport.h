#pragma once

// A button page built on private folders with the staged Config.ini and the default bus,
// its widgets looked up on the page by object name, and its worker ended when it goes.

#include "ResetGlobals.h"
#include "TestEnvironment.h"

#include "device/GlobalState.h"
#include "pages/buttons/Buttoninterface.h"

#include <QTimer>
#include <QWidget>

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

} // namespace buttontest
