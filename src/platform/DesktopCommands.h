#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// Hand-offs to the desktop.
class DesktopCommands {
public:
    virtual ~DesktopCommands() = default;
    // Opens the desktop's mouse settings; false when no settings program is found.
    virtual bool openMouseSettings() = 0;
    // Hands a checked web address to the desktop; false when nothing could open it.
    virtual bool openWebLink(const QUrl& url) = 0;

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

// Whether `text` is an http or https address with a host, the only links handed on.
bool IsWebAddress(const QString& text);

// Opens `text` with the desktop only when it is an http or https address with a host;
// false (and nothing opened) for anything else, and when the desktop could not open it.
bool OpenWebLink(const QString& text);

// Test double: counts the calls and keeps the links; `opens` false plays a desktop
// with no settings program and no browser.
class RecordingDesktopCommands : public DesktopCommands {
public:
    bool openMouseSettings() override
    {
        ++mouseSettingsCalls;
        return opens;
    }
    bool openWebLink(const QUrl& url) override
    {
        webLinks << url;
        return opens;
    }
    int mouseSettingsCalls = 0;
    QList<QUrl> webLinks;
    bool opens = true;
};

} // namespace platform
