/*
 * Gives a test private folders, an in-memory registry and a simulated bus, and undoes these
 * substitutions when it ends. The constructor points process-wide path and registry hooks at the
 * object's own data, then has the macro and config singletons reload, so the hooks must come
 * first. ResetBus and UseConfig change the bus and the Config.ini during a test. As the hooks are
 * global, two environments alive at once would overwrite each other's.
 */
#include "TestEnvironment.h"

#include "ResetGlobals.h"

#include "device/ConfigIni.h"
#include "device/MacroIni.h"
#include "language/LanguageLoader.h"
#include "pages/settings/UpgradeFlights.h"
#include "platform/AppPaths.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace kvtest {

TestEnvironment::TestEnvironment()
    : TestEnvironment(Options())
{
}

TestEnvironment::TestEnvironment(const Options& options)
    : m_options(options)
{
    ResetGlobals();
    QDir().mkpath(UserDir() + QStringLiteral("/usersetting"));
    QDir().mkpath(UserDir() + QStringLiteral("/Device_Info"));
    QDir().mkpath(AppDir() + QStringLiteral("/usersetting"));
    // The application folder is not redirected yet: that waits for UseConfig with a text of its
    // own.
    platform::AppPaths::setUserRootForTesting(UserDir());
    platform::RegistryStore::setInstanceForTesting(&registry);
    MacroIni::Instance()->ReloadForTesting();
    ConfigIni::Instance()->ReloadForTesting();
    if (options.languages)
        LanguageLoader().LoadLanguages();
}

TestEnvironment::~TestEnvironment()
{
    StopUsbChanged();
    UsbServer_Exit();
    hidusb::SimBus::waitIdle(3000);
    ResetGlobals();
    Flush(); // a page may hand its worker over for deletion
    // `registry` is a member and dies after this body, so the global pointer to it must go first.
    platform::RegistryStore::setInstanceForTesting(nullptr);
    platform::AppPaths::setAppDirForTesting(QString());
    platform::AppPaths::setUserRootForTesting(QString());
}

bool TestEnvironment::ResetBus(const QString& roster)
{
    const bool ok = hidusb::SimBus::reset(roster, BusDir());
    // The reset ended every flash job without its end message.
    UpgradeFlightsBase::ForgetAll();
    // Zero is a real setting: ForSession's latency of 0 is applied, while -1 leaves the roster's.
    if (m_options.latencyMs >= 0)
        hidusb::SimBus::setLatency(m_options.latencyMs);
    if (m_options.usbChangeIntervalMs >= 0)
        hidusb::SimBus::setUsbChangeInterval(m_options.usbChangeIntervalMs);
    // Last, so that the log starts empty for the test.
    hidusb::SimBus::clearLog();
    return ok;
}

void TestEnvironment::UseConfig(const QString& text)
{
    if (text.isEmpty()) {
        platform::AppPaths::setAppDirForTesting(QString());
    } else {
        QFile file(AppDir() + QStringLiteral("/usersetting/Config.ini"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
        platform::AppPaths::setAppDirForTesting(AppDir());
    }
    ConfigIni::Instance()->ReloadForTesting();
}

QString TestEnvironment::ShippedConfigText()
{
    QFile file(ShippedDir() + QStringLiteral("/usersetting/Config.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Changes apply in order, each to the lines the earlier ones left. A key matches only as the exact
// text `key=` at the start of a line, and every match in the group is rewritten.
QString TestEnvironment::ShippedConfigWith(const QList<IniChange>& changes)
{
    QStringList lines = ShippedConfigText().split(QLatin1Char('\n'));
    for (const IniChange& change : changes) {
        const QString header = QLatin1Char('[') + change.group + QLatin1Char(']');
        int groupAt = lines.indexOf(header);
        if (groupAt < 0) {
            lines << QString() << header;
            groupAt = lines.size() - 1;
        }
        int end = groupAt + 1;
        while (end < lines.size() && !lines.at(end).startsWith(QLatin1Char('[')))
            ++end;
        const QString line = change.key + QLatin1Char('=') + change.value;
        bool replaced = false;
        for (int i = groupAt + 1; i < end; ++i) {
            if (lines.at(i).startsWith(change.key + QLatin1Char('='))) {
                lines[i] = line;
                replaced = true;
            }
        }
        // New keys go right below the header, so A then B added to one group come out as B, A.
        if (!replaced)
            lines.insert(groupAt + 1, line);
    }
    return lines.join(QLatin1Char('\n'));
}

QString TestEnvironment::AppDir() const
{
    return m_dir.path() + QStringLiteral("/app");
}

QString TestEnvironment::UserDir() const
{
    return m_dir.path() + QStringLiteral("/user");
}

QString TestEnvironment::BusDir() const
{
    return m_dir.path() + QStringLiteral("/simbus");
}

QString ShippedDir()
{
    return QCoreApplication::applicationDirPath();
}

void Flush()
{
    // processEvents() alone leaves deferred deletions waiting for an event loop, so they are sent
    // explicitly. Those posted by the events run below wait for a later call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool Settle(int timeoutMs)
{
    const bool idle = hidusb::SimBus::waitIdle(timeoutMs);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return idle;
}

} // namespace kvtest
