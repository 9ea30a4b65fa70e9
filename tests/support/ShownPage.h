#pragma once

// ShownPage<Page>: a page built and shown beside a PageFixture, the way the device page
// holds it: Open() opens the session, lets the user edit and clears the hub recorder;
// Get<T>(name) finds a control of the page (a missing control ends the test run).

#include "PageFixture.h"

#include "device/GlobalState.h"

#include <QString>

#include <memory>

namespace kvtest {

template <typename Page>
struct ShownPage {
    PageFixture fixture;
    std::unique_ptr<Page> page;

    // `config`: the staged Config.ini text to use, or empty for the shipped one.
    explicit ShownPage(const QString& config = QString())
    {
        if (!config.isEmpty())
            fixture.env.UseConfig(config);
        page = std::make_unique<Page>(nullptr);
        page->show();
    }

    bool Open()
    {
        if (!fixture.Open())
            return false;
        g_userEditEnabled = true;
        fixture.hub.clear();
        return true;
    }

    template <typename T = QWidget>
    T* Get(const char* name) const
    {
        T* widget = page->template findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
};

} // namespace kvtest
