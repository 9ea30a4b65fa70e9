// The programs the program starts (the desktop's mouse settings, the web link's opener, the
// self-update's installer) get the environment the program was given, byte for byte: nothing of
// what its own start set for itself (the device library's folder, a path through one of its
// descriptors, the display settings, the runtime folder handed to Qt), under an XDG_DATA_HOME
// named by bytes that are no text as under a UTF-8 one, under such an XDG_RUNTIME_DIR, and on a
// Wayland desktop, where the program runs itself on X11. The program runs in a process of its own,
// started as main starts it; each starter is asked once the window shows, and a stand-in program
// records its environment.

#include "NativeNames.h"
#include "tst_e2e_ownprocess.h"

#include "platform/DesktopCommands.h"
#include "platform/InstallerFile.h"
#include "platform/InstallerLauncher.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QString StandIn(const QString& folder, const char* name)
{
    return folder + QStringLiteral("/bin/") + QLatin1String(name);
}

// What the program's run tells: whether the starter said it started the program.
const bool Registered = [] {
    ownprocess::OwnProcessSteps().insert("mouse-settings", [](const QString&) {
        return QByteArray(platform::DesktopCommands::instance().openMouseSettings() ? "started" : "not started");
    });
    ownprocess::OwnProcessSteps().insert("web-link", [](const QString&) {
        return QByteArray(platform::OpenWebLink(QStringLiteral("https://www.example.com/kv")) ? "started"
                                                                                              : "not started");
    });
    ownprocess::OwnProcessSteps().insert("installer", [](const QString& folder) {
        const platform::InstallerFile installer(StandIn(folder, "setup"));
        const platform::LaunchResult result = platform::InstallerLauncher::instance().runAndWait(installer);
        return QByteArray(result.started && result.exitCode == 0 ? "started" : "not started");
    });
    return true;
}();

// A stand-in that records the environment it was started with in <folder>/<name>.env.
bool WriteStandIn(const QString& folder, const char* name)
{
    const QString record = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".env");
    const QByteArray script = "#!/bin/sh\ncat /proc/$$/environ > '" + QFile::encodeName(record) + ".part' && mv '"
                              + QFile::encodeName(record) + ".part' '" + QFile::encodeName(record) + "'\n";
    const QString path = StandIn(folder, name);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && ownprocess::WriteAll(path, script)
           && ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

} // namespace

class TstE2eStartedPrograms : public QObject {
    Q_OBJECT
private slots:
    void startedProgramsGetTheGivenEnvironment_data();
    void startedProgramsGetTheGivenEnvironment();
};

void TstE2eStartedPrograms::startedProgramsGetTheGivenEnvironment_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QByteArray>("standIn");
    QTest::addColumn<QByteArray>("variable"); // names the folder of the name below: XDG_DATA_HOME or XDG_RUNTIME_DIR
    QTest::addColumn<QByteArray>("name");     // the name of that folder
    QTest::addColumn<bool>("wayland");        // a Wayland desktop, no platform named: the program asks for X11
    const QList<std::pair<const char*, QByteArray>> names{{"Latin-1", kvtest::Latin1Cafe()}, {"UTF-8", "caf\xc3\xa9"}};
    const QList<std::pair<const char*, QByteArray>> starters{
        {"mouse settings", "gnome-control-center"}, {"web link", "xdg-open"}, {"installer", "setup"}};
    for (const auto& starter : starters) {
        const QByteArray step = QByteArray(starter.first).replace(' ', '-');
        for (const auto& name : names)
            QTest::addRow("%s, %s XDG_DATA_HOME", starter.first, name.first)
                << step << starter.second << QByteArray("XDG_DATA_HOME") << name.second << false;
        // The program hands Qt the folder it reaches by the name's bytes.
        QTest::addRow("%s, Latin-1 XDG_RUNTIME_DIR", starter.first)
            << step << starter.second << QByteArray("XDG_RUNTIME_DIR") << names.first().second << false;
        QTest::addRow("%s, a Wayland desktop", starter.first)
            << step << starter.second << QByteArray("XDG_DATA_HOME") << names.last().second << true;
    }
}

void TstE2eStartedPrograms::startedProgramsGetTheGivenEnvironment()
{
    QFETCH(QByteArray, step);
    QFETCH(QByteArray, standIn);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, name);
    QFETCH(bool, wayland);
    if ((step == "web-link" || wayland) && QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("only a desktop platform hands links on and runs the program on X11 (the X server pass runs this row)");
    QTemporaryDir temporary;
    const kvtest::RemovedByBytes removed(QFile::encodeName(temporary.path()));
    const QDir base(temporary.path());
    const QByteArray named = QFile::encodeName(temporary.path()) + '/' + name;
    QVERIFY(::mkdir(named.constData(), 0700) == 0);
    const QByteArray data = variable == "XDG_DATA_HOME" ? named
                                                        : QFile::encodeName(base.filePath(QStringLiteral("data")));
    QVERIFY(WriteStandIn(temporary.path(), standIn.constData()));
    QList<std::pair<QByteArray, std::optional<QByteArray>>> desktop{
        {"XDG_CURRENT_DESKTOP", QByteArray("GNOME")},
        {"PATH", QFile::encodeName(base.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH")}};
    if (wayland)
        desktop += {{"WAYLAND_DISPLAY", QByteArray("wayland-kv")}, {"QT_QPA_PLATFORM", std::nullopt}};
    QProcessEnvironment environment = ownprocess::ProgramEnvironment(base, data, desktop);
    ownprocess::SetByBytes(&environment, variable.constData(), named);

    QCOMPARE(ownprocess::RunProgramStep(temporary.path(), step, environment), std::optional<QByteArray>("started"));
    const QString record = base.filePath(QString::fromLatin1(standIn + ".env"));
    QVERIFY2(QTest::qWaitFor([&record] { return QFile::exists(record); }, 20000), "the stand-in did not run");
    const QList<QByteArray> given = ownprocess::Entries(
        ownprocess::ReadAll(base.filePath(QStringLiteral("given.env"))));
    QVERIFY(given.contains(variable + '=' + named));
    const QByteArray difference = ownprocess::Difference(ownprocess::Entries(ownprocess::ReadAll(record)), given);
    QVERIFY2(difference.isEmpty(), difference.constData());
}

OWN_PROCESS_TEST_MAIN(TstE2eStartedPrograms)
#include "tst_e2e_startedprograms.moc"
