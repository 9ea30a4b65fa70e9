// What a user waits for: exec of the real program to its first painted window,
// against a probe of plain Qt widgets (seven stacked pages of ordinary widgets,
// startup_probe), each launched afresh with fresh per-user folders, the two
// interleaved. Counters: medians of both and their ratios, for time and resident
// memory at the first paint. Arg 0 leaves the GL integration to the environment
// (the probe loads it, the program does not unless asked); arg 1 turns it off for both.
// Meaningful under X (Xvfb: bench/startup/run-xvfb.sh); the smoke run is offscreen.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int kLaunchTimeoutMs = 60000;

struct Launch {
    double ms = 0;
    double residentMb = 0;
    QString error;
};

qint64 MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs `exe` until its first window has painted (the plug-in reports and ends it).
Launch RunToFirstPaint(const QString& exe, bool noGl)
{
    Launch launch;
    QTemporaryDir home;
    for (const char* name : {"data", "config", "run", "simbus"})
        QDir(home.path()).mkpath(QLatin1String(name));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath("run"));
    env.insert(QStringLiteral("HIDUSB_DATA"), home.filePath("simbus"));
    env.remove(QStringLiteral("HIDUSB_ROSTER"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KV_FIRSTPAINT_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kvfirstpaint"));
    if (noGl)
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    else
        env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(exe);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 start = MonotonicNs();
    process.start();
    if (!process.waitForFinished(kLaunchTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        launch.error = QStringLiteral("%1 painted no window in time").arg(exe);
        return launch;
    }
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "kv-first-paint") {
            launch.ms = double(words.at(1).toLongLong() - start) / 1e6;
            launch.residentMb = double(words.at(2).toLongLong()) / 1024.0;
            return launch;
        }
    }
    // What it said last tells why: a failed connection to the display, an abort.
    const QString ending = process.exitStatus() == QProcess::CrashExit
                               ? QStringLiteral("signal %1").arg(process.exitCode())
                               : QStringLiteral("exit %1").arg(process.exitCode());
    launch.error = QStringLiteral("%1 ended without a first paint (%2): %3")
                       .arg(exe, ending, QString::fromLocal8Bit(lines.last()));
    return launch;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_ExecToFirstPaint(benchmark::State& state)
{
    const bool noGl = state.range(0) != 0;
    const QString program = QStringLiteral(KV_PROGRAM);
    const QString probe = QStringLiteral(KV_PROBE);
    std::vector<double> programMs, probeMs, programMb, probeMb;
    for (auto _ : state) {
        // Interleaved, each going first every other time.
        const bool probeFirst = programMs.size() % 2 == 1;
        Launch a = RunToFirstPaint(probeFirst ? probe : program, noGl);
        Launch b = RunToFirstPaint(probeFirst ? program : probe, noGl);
        if (probeFirst)
            std::swap(a, b);
        for (const Launch& l : {a, b})
            if (!l.error.isEmpty()) {
                state.SkipWithError(qPrintable(l.error));
                return;
            }
        state.SetIterationTime(a.ms / 1000.0);
        programMs.push_back(a.ms);
        programMb.push_back(a.residentMb);
        probeMs.push_back(b.ms);
        probeMb.push_back(b.residentMb);
    }
    if (programMs.empty())
        return;
    state.counters["program_ms"] = Median(programMs);
    state.counters["probe_ms"] = Median(probeMs);
    state.counters["time_ratio"] = Median(programMs) / Median(probeMs);
    state.counters["program_MB"] = Median(programMb);
    state.counters["probe_MB"] = Median(probeMb);
    state.counters["rss_ratio"] = Median(programMb) / Median(probeMb);
}
BENCHMARK(BM_ExecToFirstPaint)->ArgName("no_gl")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
