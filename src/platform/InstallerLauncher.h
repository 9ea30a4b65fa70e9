#pragma once

#include <QString>

namespace platform {

class InstallerFile;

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
    // Starts the file open in `installer` (through its descriptor, not its path) and
    // blocks until it has ended.
    virtual LaunchResult runAndWait(const InstallerFile& installer) = 0;

    static InstallerLauncher& instance();                           // a QProcess of the file itself
    static void setInstanceForTesting(InstallerLauncher* launcher); // nullptr restores
};

} // namespace platform
