#pragma once

#include "platform/OutsideFile.h"

#include <QList>
#include <QString>

namespace platform {

// Start with the system: an autostart entry that runs the program's own executable.
class AutoStart {
public:
    // Refused: the way to the entry breaks the one rule for folders, nothing was written or
    // removed; Failed: the system refused the write or the removal.
    using Result = OutsideFileResult;
    virtual ~AutoStart() = default;
    // On: writes the entry for `appFilePath` under `appName`; off: removes it (a missing
    // entry is fine).
    virtual Result setEnabled(const QString& appName, const QString& appFilePath, bool on) = 0;

    static AutoStart& instance(); // XdgAutoStart(<config home>/autostart), the folder named at each call
    static void setInstanceForTesting(AutoStart* autoStart); // nullptr restores
};

// A desktop entry "<appName>.desktop" in an XDG autostart folder. The executable's
// path is quoted and escaped so that a reader gets it back byte for byte. The entry is
// written and removed outside the per-user folder by the one rule (OutsideFile.h).
class XdgAutoStart : public AutoStart {
public:
    explicit XdgAutoStart(QString folder);
    Result setEnabled(const QString& appName, const QString& appFilePath, bool on) override;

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
    Result setEnabled(const QString& appName, const QString& appFilePath, bool on) override
    {
        calls.push_back({appName, appFilePath, on});
        return Result::Done;
    }
    QList<Call> calls;
};

} // namespace platform
