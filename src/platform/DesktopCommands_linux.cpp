/*
 * Opens the desktop's mouse settings and web links through other programs. For the settings, the
 * table below becomes an ordered list of candidates, and the first one that is found and starts
 * ends the search. A link has to pass IsWebAddress before OpenWebLink gives it to the current
 * instance, which opens it through Qt. Callers go through OpenWebLink, since openWebLink itself
 * does not check the address.
 */
#include "platform/DesktopCommands.h"

#include "device/DebugLog.h"
#include "platform/GivenEnvironment.h"
#include "platform/ServiceInstance.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace platform {
namespace {

struct DesktopPrograms {
    const char* desktop;
    const char* program;
    const char* argument; // nullptr: none
};

// Row order is the order of trial: for KDE, systemsettings comes before kcmshell5. Of the rows
// that share a program, only the first one added counts, so they need the same argument.
constexpr DesktopPrograms Programs[] = {
    {"GNOME", "gnome-control-center", "mouse"},  {"Unity", "gnome-control-center", "mouse"},
    {"Budgie", "gnome-control-center", "mouse"}, {"KDE", "systemsettings", "kcm_mouse"},
    {"KDE", "kcmshell5", "kcm_mouse"},           {"XFCE", "xfce4-mouse-settings", nullptr},
    {"MATE", "mate-mouse-properties", nullptr},  {"X-Cinnamon", "cinnamon-settings", "mouse"},
    {"LXQt", "lxqt-config-input", nullptr},
};

// While it lives, what Qt writes on this thread becomes a trace line: Qt says on the
// terminal when it finds no browser, and the program tells the user itself. Other
// threads' messages go where they went.
class TraceOnlyMessages {
public:
    TraceOnlyMessages()
    {
        // Set before the handler goes in, since Handle compares against it. The state is static,
        // so only one object may live at a time: a second would save Handle as its own previous
        // handler, and Handle would then call itself without end.
        s_thread = QThread::currentThread();
        s_previous = qInstallMessageHandler(&TraceOnlyMessages::Handle);
    }
    ~TraceOnlyMessages() { qInstallMessageHandler(s_previous); }
    TraceOnlyMessages(const TraceOnlyMessages&) = delete;
    TraceOnlyMessages& operator=(const TraceOnlyMessages&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (QThread::currentThread() != s_thread)
            s_previous(type, context, message);
        else if (lcTrace().isDebugEnabled())
            s_previous(QtDebugMsg, context, message);
    }
    static inline QThread* s_thread = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

class DesktopProcesses : public DesktopCommands {
public:
    bool openMouseSettings() override
    {
        for (const SettingsProgram& candidate : MouseSettingsCandidates(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
            const QString program = QStandardPaths::findExecutable(candidate.program);
            if (program.isEmpty())
                continue;
            QProcess settings;
            settings.setProgram(program);
            settings.setArguments(candidate.arguments);
            settings.setProcessEnvironment(GivenEnvironment());
            // A program that is found but does not start leaves the turn to the next candidate.
            if (settings.startDetached())
                return true;
        }
        return false;
    }
    bool openWebLink(const QUrl& url) override
    {
        const TraceOnlyMessages quiet;
        // The desktop's opener and the browser it starts inherit the program's environment.
        const GivenEnvironmentScope given;
        return QDesktopServices::openUrl(url);
    }
};

} // namespace

// Within each pass the order is the table's, not the list's. For "ubuntu:GNOME" the first pass
// adds gnome-control-center, and the second adds the six other programs, its repeats dropped by
// name. An empty list gives plain table order.
QList<SettingsProgram> MouseSettingsCandidates(const QString& currentDesktop)
{
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<SettingsProgram> candidates;
    const auto add = [&candidates](const DesktopPrograms& entry) {
        const QString program = QString::fromLatin1(entry.program);
        const bool known = std::any_of(candidates.cbegin(), candidates.cend(),
                                       [&program](const SettingsProgram& p) { return p.program == program; });
        if (!known)
            candidates.push_back(
                {program, entry.argument ? QStringList{QString::fromLatin1(entry.argument)} : QStringList()});
    };
    for (const DesktopPrograms& entry : Programs) {
        if (desktops.contains(QString::fromLatin1(entry.desktop), Qt::CaseInsensitive))
            add(entry);
    }
    for (const DesktopPrograms& entry : Programs)
        add(entry);
    return candidates;
}

bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool OpenWebLink(const QString& text)
{
    if (!IsWebAddress(text)) {
        qCDebug(lcTrace) << "not opening a link that is no web address:" << text;
        return false;
    }
    // Parsed in the same mode as in the check, so that the address opened is the one checked.
    return DesktopCommands::instance().openWebLink(QUrl(text, QUrl::TolerantMode));
}

DesktopCommands& DesktopCommands::instance()
{
    return ServiceInstance<DesktopCommands>::get<DesktopProcesses>();
}

void DesktopCommands::setInstanceForTesting(DesktopCommands* commands)
{
    ServiceInstance<DesktopCommands>::replace(commands);
}

} // namespace platform
