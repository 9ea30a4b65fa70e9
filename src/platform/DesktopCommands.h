#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Hand-offs to the desktop.
class DesktopCommands {
public:
    virtual ~DesktopCommands() = default;
    // Opens the desktop's mouse settings; false when no settings program is found.
    virtual bool openMouseSettings() = 0;

    static DesktopCommands& instance();
    static void setInstanceForTesting(DesktopCommands* commands); // nullptr restores
};

// A mouse-settings program with its fixed arguments.
struct SettingsProgram {
    QString program;
    QStringList arguments;
};

// The programs to try, in order, for the desktop named by XDG_CURRENT_DESKTOP
// (a ":"-separated list): those of the named desktops first, then all the others.
QList<SettingsProgram> MouseSettingsCandidates(const QString& currentDesktop);

// Opens `text` with the desktop only when it is an http or https address with a host;
// false (and nothing opened) for anything else.
bool OpenWebLink(const QString& text);

// Test double: counts the calls.
class RecordingDesktopCommands : public DesktopCommands {
public:
    bool openMouseSettings() override
    {
        ++mouseSettingsCalls;
        return true;
    }
    int mouseSettingsCalls = 0;
};

} // namespace platform
