#pragma once

// Shared by the sensor page tests: the page on an opened session of the default bus
// (the image delivered from the session's thread), user edits enabled as the main window
// enables them, what the page told the summary panel, and its widgets by name.

#include "PageFixture.h"
#include "SessionSteps.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/sensor/Sensor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QtTest>

#include <memory>

namespace sensortest {

using namespace kvtest;

struct SensorPage {
    PageFixture fixture;
    QObject receiver;
    QStringList summary; // SigAddSensor / SigAddReport / SigAddLOD as text
    std::unique_ptr<Sensor> page;

    SensorPage()
    {
        PostMsg::Connect(&PostMsg::SigAddSensor, &receiver,
                         [this](int v) { summary << QStringLiteral("SigAddSensor(%1)").arg(v); });
        PostMsg::Connect(&PostMsg::SigAddReport, &receiver,
                         [this](int v) { summary << QStringLiteral("SigAddReport(%1)").arg(v); });
        PostMsg::Connect(&PostMsg::SigAddLOD, &receiver,
                         [this](const QString& v) { summary << QStringLiteral("SigAddLOD(%1)").arg(v); });
        page = std::make_unique<Sensor>(nullptr);
        page->show();
    }

    bool Open()
    {
        if (!fixture.Open())
            return false;
        g_userEditEnabled = true;
        Clear();
        return true;
    }

    void Clear()
    {
        fixture.hub.clear();
        fixture.ClearCallLog();
        summary.clear();
    }

    // Puts `image` on the mouse and shows it on the page as an applied image; clears the logs.
    bool ShowOnMouseAndPage(const FlashDataMap& image)
    {
        {
            const std::lock_guard<std::mutex> lock(g_flashDataMutex);
            g_flashData = image;
        }
        if (!PushFlashData())
            return false;
        page->SlotUpDataSenSorUIB(image);
        Clear();
        return true;
    }

    template <typename T>
    T* Get(const QString& name) const
    {
        T* widget = page->findChild<T*>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    QComboBox* Combo(const char* name) const { return Get<QComboBox>(QLatin1String(name)); }
    QAbstractButton* Button(const char* name) const { return Get<QAbstractButton>(QLatin1String(name)); }

    // A user's action: picks a combo item, or clicks a button (value unused).
    void Act(const QString& control, int value) const
    {
        QWidget* widget = Get<QWidget>(control);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentIndex(value);
        else
            qobject_cast<QAbstractButton*>(widget)->click();
    }

    int Sends() const { return CallsOf(QStringLiteral("ProtocolDataUpdate")).size(); }
    static quint8 Byte(const FlashDataMap& image, int offset)
    {
        return reinterpret_cast<const quint8*>(&image)[offset];
    }
};

} // namespace sensortest
