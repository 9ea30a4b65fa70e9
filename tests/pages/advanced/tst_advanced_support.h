#pragma once

// Shared by the advanced page tests: the page on an opened session of the default bus,
// with user edits enabled as the main window enables them, its widgets by name, and the
// simulated mouse's image.

#include "PageFixture.h"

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

struct AdvancedPage {
    PageFixture fixture;
    std::unique_ptr<Advanced> page;

    // `config`: the staged Config.ini text to use, or empty for the shipped one.
    explicit AdvancedPage(const QString& config = QString())
    {
        if (!config.isEmpty())
            fixture.env.UseConfig(config);
        page = std::make_unique<Advanced>(nullptr);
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
        T* widget = page->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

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
