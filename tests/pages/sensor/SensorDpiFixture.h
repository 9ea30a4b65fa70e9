#pragma once

// The DPI stage editor on an open session with the simulated mouse, filled from the
// mouse's image as the sensor page fills it, user edits enabled, log and hub cleared.

#include "PageFixture.h"

#include "pages/sensor/SensorDPI.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QToolButton>

#include <memory>

class SensorDpiFixture {
public:
    SensorDpiFixture();
    ~SensorDpiFixture();

    // Shows `image` in the editor the way a device image is shown (page refreshing, sliders blocked).
    void Fill(const FlashDataMap& image);
    // Clears the call log and the hub events.
    void Clear();

    QToolButton* ValueButton(int stage) const;
    QToolButton* ColourButton(int stage) const;
    template <typename T>
    T* Child(const char* name) const
    {
        return panel->findChild<T*>(QLatin1String(name));
    }

    // The mouse's stored stage record, count and current stage.
    QByteArray StageBytes(int stage) const;
    int MouseStageCount() const;
    int MouseCurrentStage() const;
    int Sends() const;
    QStringList AddSensorEvents() const;
    int OfflineNotices() const;

    kvtest::PageFixture page;
    std::unique_ptr<SensorDPI> panel;
    bool opened = false;

private:
    QObject shownReceiver;
    QStringList shown; // DPI values told to the summary page
};
