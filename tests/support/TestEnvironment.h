#pragma once

// The one environment of a test program: private per-user and application folders,
// an in-memory registry, the staged Config.ini or a fixture of the test's own, the
// simulated bus kept in the private folder, and every global reset on the way in and out.

#include "platform/RegistryStore.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace kvtest {

class TestEnvironment {
public:
    struct Options {
        bool languages = false;       // load the staged language files
        int latencyMs = -1;           // bus answer delay; -1 keeps the roster's
        int usbChangeIntervalMs = -1; // USB-change poll; -1 keeps the caller's
    };

    // Session tests: answers without delay. Home and shell tests: languages loaded, the
    // roster's delay, a 30 ms USB-change poll.
    static Options ForSession() { return {false, 0, -1}; }
    static Options ForHome() { return {true, -1, 30}; }

    explicit TestEnvironment(const Options& options);
    TestEnvironment();
    // Ends the device library's session and USB-change polling, restores the folders.
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // A fresh simulated bus (empty text = the default bus) in the private folder,
    // with the options' timing and an empty call log.
    bool ResetBus(const QString& roster = QString());

    // Writes `text` as usersetting/Config.ini of the private application folder (no
    // pictures, no firmware images) and makes the program read it; an empty text
    // brings back the staged Config.ini.
    void UseConfig(const QString& text);
    struct IniChange {
        QString group, key, value;
    };
    static QString ShippedConfigText();
    // The staged Config.ini with the given values set (added when absent).
    static QString ShippedConfigWith(const QList<IniChange>& changes);

    QString AppDir() const;
    QString UserDir() const;
    QString BusDir() const;

    platform::MemoryRegistryStore registry;

private:
    Options m_options;
    QTemporaryDir m_dir;
};

// The folder the shipped data is read from: the test program's own, which links it from the stage.
QString ShippedDir();

// Runs the events, deferred deletions included, that are due now.
void Flush();

// Waits until the bus is idle and the GUI thread has run what was queued for it.
bool Settle(int timeoutMs = 3000);

} // namespace kvtest
