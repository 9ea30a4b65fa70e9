#pragma once

// Shared pieces of the device-session tests: a stand-in for the pages that listens to
// the hub as the pages do, private folders with Config.ini fixtures, and helpers
// around the simulated bus.

#include "device/DeviceAllInfo.h"
#include "platform/RegistryStore.h"

#include "FlashDataMap.h"
#include "SimBus.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

namespace sessiontest {

// Connects to the hub signals the pages, the device page and the top window receive,
// with the hub's own connection types, and records each delivery as text, e.g.
// "SigBattery(1,55,1)". Image signals keep their image. Like the pages, the three
// image receivers set g_buttonPageLoaded, g_lightPageLoaded and g_sensorPageLoaded.
class PageProbe : public QObject {
    Q_OBJECT
public:
    explicit PageProbe(QObject* parent = nullptr);

    QStringList events;
    QHash<QString, FlashDataMap> images;     // last image per signal name
    QHash<QString, int> logSizeAt;           // call-log size when the event arrived (last one)
    bool allOnGuiThread = true;

    int count(const QString& eventOrPrefix) const;
    void clear();

private:
    void record(const QString& event);
    void recordImage(const QString& signal, const FlashDataMap& image);
};

// Private folders for one test program: per-user folder, application folder with a
// Config.ini fixture, device library memory and an in-memory registry.
class SessionEnvironment {
public:
    SessionEnvironment();
    ~SessionEnvironment();

    // Writes `text` as usersetting/Config.ini of a private application folder and makes
    // the program read it; an empty text brings back the staged Config.ini.
    void UseConfig(const QString& text);
    // The staged Config.ini with the given values set (added when absent).
    struct IniChange {
        QString group, key, value;
    };
    static QString ShippedConfigWith(const QList<IniChange>& changes);
    static QString ShippedConfigText();

    // A fresh simulated bus (empty roster text = the default bus) with no latency.
    bool ResetBus(const QString& roster = QString());

    QString AppDir() const;
    QString UserDir() const;
    platform::MemoryRegistryStore registry;

private:
    QTemporaryDir m_dir;
};

// Every session and page global back to its start value.
void ResetSessionGlobals();

// The record of the device `name` as the device page's scan identifies it.
DeviceAllInfo IdentifiedDevice(const QString& name);

// Makes `device` the session's device and opens a session on it with HidReportCallback.
void OpenSession(const DeviceAllInfo& device);

// Function names of the call log, in order, leaving out the report deliveries.
QStringList CalledFunctions();
// Log entries of one function.
QVector<hidusb::CallLogEntry> CallsOf(const QString& function);

// Waits until the bus is idle and the GUI thread has run what was queued for it.
bool Settle(int timeoutMs = 3000);

bool SameImage(const FlashDataMap& a, const FlashDataMap& b);

} // namespace sessiontest
