#pragma once

#include <QString>

namespace platform {

struct LaunchResult {
    bool started = false;
    int exitCode = -1; // -1 when the installer crashed or never started
    int errorCode = 0; // QProcess::ProcessError when it could not be started
    QString error;
};

// Starts a verified installer and waits for it to end. No shell and no
// elevation are involved.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    virtual LaunchResult runAndWait(const QString& filePath) = 0; // blocks until the installer has ended

    static InstallerLauncher& instance();                           // a QProcess of the file itself
    static void setInstanceForTesting(InstallerLauncher* launcher); // nullptr restores
};

} // namespace platform
