/*
 * Writes or removes the desktop entry that starts the program at login. The default instance looks
 * up the configuration folder anew at each call and hands the work to a short-lived XdgAutoStart
 * for its autostart subfolder. That one builds the entry text in memory and leaves the file work
 * to WriteOutsideFile or RemoveOutsideFile, whose result goes back to the caller unchanged.
 */
#include "platform/AutoStart.h"

#include "platform/AppPaths.h"
#include "platform/OutsideFile.h"
#include "platform/ServiceInstance.h"

#include <QDebug>
#include <QStandardPaths>

namespace platform {
namespace {

// The autostart folder of the configuration folder the environment names at each click. One named
// by bytes that are no text is made by them when the entry first goes in, and reached by them.
class DefaultAutoStart : public AutoStart {
public:
    Result setEnabled(const QString& appName, const QString& appFilePath, bool on) override
    {
        const Result reached = ReachNamedLocation(QStandardPaths::GenericConfigLocation, on);
        const QString config = WritableLocation(QStandardPaths::GenericConfigLocation);
        if (reached == Result::Done && !config.isEmpty())
            return XdgAutoStart(config + QStringLiteral("/autostart")).setEnabled(appName, appFilePath, on);
        // Off where no folder of that name stands: no entry stands there either.
        if (reached == Result::Done && !on)
            return Result::Done;
        // Also reached when the entry is to be written but the folder's name came back empty: that
        // counts as Failed, although the lookup said Done.
        qWarning() << (on ? "could not write the autostart entry" : "could not remove the autostart entry")
                   << "in the configuration folder";
        return reached == Result::Refused ? Result::Refused : Result::Failed;
    }
};

} // namespace

XdgAutoStart::XdgAutoStart(QString folder)
    : m_folder(std::move(folder))
{
}

QString XdgAutoStart::EntryPath(const QString& appName) const
{
    return m_folder + QLatin1Char('/') + appName + QStringLiteral(".desktop");
}

// Two layers, in this order because a reader undoes the string escapes first and the quoting
// second. For the path /a$b%c the first pass and the quotes give "/a\$b%%c", the second
// "/a\\$b%%c"; one backslash in the path ends up as four.
QString XdgAutoStart::ExecValue(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        // A single percent sign would start a field code in an Exec value; doubled, it stands for
        // itself.
        if (c == QLatin1Char('%'))
            quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    QString escaped;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

AutoStart::Result XdgAutoStart::setEnabled(const QString& appName, const QString& appFilePath, bool on)
{
    const QString path = EntryPath(appName);
    // Both values go in through one arg() call, so a %2 inside the name is not taken for a
    // placeholder.
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(appName, ExecValue(appFilePath));
    const Result result = on ? WriteOutsideFile(path, entry.toUtf8()) : RemoveOutsideFile(path);
    if (result == Result::Failed)
        qWarning() << (on ? "could not write the autostart entry" : "could not remove the autostart entry") << path;
    return result;
}

AutoStart& AutoStart::instance()
{
    return ServiceInstance<AutoStart>::get<DefaultAutoStart>();
}

void AutoStart::setInstanceForTesting(AutoStart* autoStart)
{
    ServiceInstance<AutoStart>::replace(autoStart);
}

} // namespace platform
