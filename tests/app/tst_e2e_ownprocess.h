#pragma once

// The program in a process of its own, started as main starts it (RunProgram): the test program
// runs itself again with "--as-program <folder> <step>", keeps there the environment it was
// given ("given.env"), and once the start has shown the window runs the step its file
// registered (OwnProcessSteps()), writes what the step tells into "<folder>/result" and ends.
// The device library then starts at the program's own first call, as in a real start.

#include "app/ProgramStart.h"

#include "SimBus.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <optional>
#include <utility>

namespace ownprocess {

// A step: what the program does once its window shows; returns what it tells.
using Step = std::function<QByteArray(const QString& folder)>;

inline QHash<QByteArray, Step>& OwnProcessSteps()
{
    static QHash<QByteArray, Step> steps;
    return steps;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The entries of an environment block ("NAME=value" separated by NUL bytes), sorted.
inline QList<QByteArray> Entries(const QByteArray& block)
{
    QList<QByteArray> entries = block.split('\0');
    entries.removeAll(QByteArray());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What `actual` holds beyond `expected`, and what it lacks: empty when they are alike.
inline QByteArray Difference(const QList<QByteArray>& actual, const QList<QByteArray>& expected)
{
    QByteArray told;
    for (const QByteArray& entry : actual)
        if (!expected.contains(entry))
            told += "beyond: " + entry + '\n';
    for (const QByteArray& entry : expected)
        if (!actual.contains(entry))
            told += "lacking: " + entry + '\n';
    return told;
}

namespace detail {
inline QString& Folder()
{
    static QString folder;
    return folder;
}
inline QByteArray& StepName()
{
    static QByteArray name;
    return name;
}

// Runs the step once the top window shows: only then has the start done all it does first.
inline void RunStepOnceShown()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool shown = std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
            return window->inherits("DialogMain") && window->isVisible();
        });
        if (!shown)
            return;
        timer->stop();
        hidusb::SimBus::waitIdle(5000);
        const QByteArray told = OwnProcessSteps().value(StepName())(Folder());
        WriteAll(Folder() + QStringLiteral("/result"), told);
        QCoreApplication::quit();
    });
    timer->start(20);
}
} // namespace detail

// In main, first: true (and the program's exit code in `code`) when this is the program's run.
inline bool RunAsProgram(int argc, char** argv, int* code)
{
    if (argc < 4 || qstrcmp(argv[1], "--as-program") != 0)
        return false;
    detail::Folder() = QFile::decodeName(argv[2]);
    detail::StepName() = argv[3];
    WriteAll(detail::Folder() + QStringLiteral("/given.env"), ReadAll(QStringLiteral("/proc/self/environ")));
    qAddPreRoutine([] { QMetaObject::invokeMethod(qApp, &detail::RunStepOnceShown, Qt::QueuedConnection); });
    *code = RunProgram(argc, argv);
    return true;
}

// The test's own environment with `changes` made (a value, or unset), by the bytes of the values.
inline QProcessEnvironment EnvironmentWith(const QList<std::pair<QByteArray, std::optional<QByteArray>>>& changes)
{
    QList<std::pair<QByteArray, std::optional<QByteArray>>> before;
    for (const auto& change : changes) {
        const QByteArray& name = change.first;
        before.append(
            {name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        if (change.second)
            qputenv(name, *change.second);
        else
            qunsetenv(name);
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& was : before) {
        if (was.second)
            qputenv(was.first, *was.second);
        else
            qunsetenv(was.first);
    }
    return environment;
}

// Sets `name` to `value` in `environment` by its bytes: a value inserted as text is encoded, and
// bytes that are no text would be lost.
inline void SetByBytes(QProcessEnvironment* environment, const char* name, const QByteArray& value)
{
    QProcessEnvironment only = EnvironmentWith({{name, value}});
    for (const QString& other : only.keys()) {
        if (other != QLatin1String(name))
            only.remove(other);
    }
    environment->insert(only);
}

// The environment of the program as a user starts it, on the default bus (no HIDUSB_DATA, no
// roster), its folders below `base` (made here: home, config, run) but for XDG_DATA_HOME, the
// native path `dataHome`; with `more` changes.
inline QProcessEnvironment ProgramEnvironment(const QDir& base, const QByteArray& dataHome,
                                              QList<std::pair<QByteArray, std::optional<QByteArray>>> more = {})
{
    for (const char* folder : {"home", "config", "run"})
        base.mkpath(QLatin1String(folder));
    QFile::setPermissions(base.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    more += {
        {"HIDUSB_DATA", std::nullopt},
        {"HIDUSB_ROSTER", std::nullopt},
        {"HOME", QFile::encodeName(base.filePath(QStringLiteral("home")))},
        {"XDG_DATA_HOME", dataHome},
        {"XDG_CONFIG_HOME", QFile::encodeName(base.filePath(QStringLiteral("config")))},
        {"XDG_RUNTIME_DIR", QFile::encodeName(base.filePath(QStringLiteral("run")))},
    };
    return EnvironmentWith(more);
}

// Runs the program with `environment` and `step`, its records in `folder`; what the step told,
// or nothing when the program did not end well within a minute.
inline std::optional<QByteArray> RunProgramStep(const QString& folder, const QByteArray& step,
                                                const QProcessEnvironment& environment)
{
    QFile::remove(folder + QStringLiteral("/result"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--as-program"), folder, QString::fromLatin1(step)});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(10000);
        return std::nullopt;
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0
        || !QFile::exists(folder + QStringLiteral("/result")))
        return std::nullopt;
    return ReadAll(folder + QStringLiteral("/result"));
}

} // namespace ownprocess

// main of a test program whose test class `TestClass` runs the program in processes of its own.
#define OWN_PROCESS_TEST_MAIN(TestClass)                 \
    int main(int argc, char** argv)                      \
    {                                                    \
        int code = 0;                                    \
        if (ownprocess::RunAsProgram(argc, argv, &code)) \
            return code;                                 \
        QApplication app(argc, argv);                    \
        TestClass test;                                  \
        return QTest::qExec(&test, argc, argv);          \
    }
