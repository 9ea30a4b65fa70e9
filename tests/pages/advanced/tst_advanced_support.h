#pragma once

// Shared by the advanced page tests: the page on an opened session of the default bus,
// with user edits enabled as the main window enables them, its widgets by name, and the
// simulated mouse's image.

#include "ShownPage.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "pages/advanced/Advanced.h"

#include "SimBus.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QtTest>

#include <memory>
#include <mutex>

namespace advancedtest {

using namespace kvtest;

struct AdvancedPage : ShownPage<Advanced> {
    using ShownPage::ShownPage;

    // Child `name` of the panel `panel` (names repeat across panels).
    template <typename T = QWidget>
    T* In(const char* panel, const char* name) const
    {
        T* widget = Get(panel)->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s in %s", name, panel);
        return widget;
    }

    // Puts `image` into the live image and the mouse, and shows it on the page.
    bool ShowImage(const FlashDataMap& image)
    {
        {
            const std::lock_guard<std::mutex> lock(g_flashDataMutex);
            g_flashData = image;
        }
        if (!PushFlashData())
            return false;
        page->SlotUpDataSenSorUISensor(image);
        fixture.hub.clear();
        return hidusb::SimBus::waitIdle(3000);
    }

    FlashDataMap Mouse() const
    {
        hidusb::SimBus::waitIdle(3000);
        return fixture.MouseRecord();
    }
    int OfflineNotices() const { return fixture.hub.count(QStringLiteral("SigMouseOffLineo")); }
};

inline int FlashByte(const FlashDataMap& image, int offset)
{
    return reinterpret_cast<const quint8*>(&image)[offset];
}

} // namespace advancedtest
