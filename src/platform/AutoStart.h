#pragma once

#include <QList>
#include <QString>

namespace platform {

// Start with the system: an autostart entry that runs the program's own executable.
class AutoStart {
public:
    virtual ~AutoStart() = default;
    // On: writes the entry for `appFilePath` under `appName`; off: removes it (a missing
    // entry is fine). False when the entry could not be written or removed.
    virtual bool setEnabled(const QString& appName, const QString& appFilePath, bool on) = 0;

    static AutoStart& instance();                            // XdgAutoStart(<config home>/autostart)
    static void setInstanceForTesting(AutoStart* autoStart); // nullptr restores
};

// A desktop entry "<appName>.desktop" in an XDG autostart folder. The executable's
// path is quoted and escaped so that a reader gets it back byte for byte.
class XdgAutoStart : public AutoStart {
public:
    explicit XdgAutoStart(QString folder);
    bool setEnabled(const QString& appName, const QString& appFilePath, bool on) override;

    QString EntryPath(const QString& appName) const;
    // The Exec value for `path`: quoted, then string-escaped.
    static QString ExecValue(const QString& path);

private:
    QString m_folder;
};

// Test double: remembers every call.
class RecordingAutoStart : public AutoStart {
public:
    struct Call {
        QString appName, appFilePath;
        bool on = false;
    };
    bool setEnabled(const QString& appName, const QString& appFilePath, bool on) override
    {
        calls.push_back({appName, appFilePath, on});
        return true;
    }
    QList<Call> calls;
};

} // namespace platform
