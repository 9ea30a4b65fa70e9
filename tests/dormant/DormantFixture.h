#pragma once

// The dormant panels on an opened session of the default bus, with user edits enabled as
// the main window enables them: what the simulated mouse holds, how often the image was
// sent and how many offline notices came.

#include "PageFixture.h"

#include "device/GlobalState.h"

#include "SimBus.h"

#include <QtTest>

namespace dormanttest {

struct DormantFixture {
    kvtest::PageFixture page;
    bool opened = false;

    DormantFixture()
    {
        opened = page.Open();
        g_userEditEnabled = true;
        Clear();
    }

    void Clear()
    {
        page.hub.clear();
        page.ClearCallLog();
    }

    // The byte at `offset` of the image the simulated mouse holds now.
    int MouseByte(int offset) const
    {
        hidusb::SimBus::waitIdle(3000);
        const FlashDataMap image = page.MouseRecord();
        return reinterpret_cast<const quint8*>(&image)[offset];
    }
    static int Sends() { return kvtest::CallsOf(QStringLiteral("ProtocolDataUpdate")).size(); }
    int OfflineNotices() const { return page.hub.count(QStringLiteral("SigMouseOffLineo")); }
};

template <typename T>
T* Child(const QObject* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

} // namespace dormanttest
