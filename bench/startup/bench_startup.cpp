// What a user waits for: exec of the real program to its first painted window,
// against a probe of plain Qt widgets (seven stacked pages of ordinary widgets,
// startup_probe), each launched afresh with fresh per-user folders, the two
// interleaved. Counters: medians of both and their ratios, for time and resident
// memory at the first paint. Arg 0 leaves the GL integration to the environment
// (the probe loads it, the program does not unless asked); arg 1 turns it off for both.
// Meaningful under X (Xvfb: bench/startup/run-xvfb.sh); the smoke run is offscreen.
//
// A second case clicks the mouse's tile on the painted home page through the X test
// extension, as a user's mouse would, and takes the time from the click to the drawn
// device page, beside the same launch's exec to first paint. Its counter
// click_ratio is (click to drawn - the pause the program makes after a tile click) /
// (exec to first paint). It needs an X server (Xvfb: run-xvfb.sh) and says so elsewhere.
// Its arg macros fills the macro folder first: page_MB is then the resident memory with
// the device page built over that many saved macros.
//
// A third case launches the program with 10,000 saved macros and with an empty macro
// folder, interleaved: exec to first paint and resident memory at it, and their ratios.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "XTestPointer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kLaunchTimeoutMs = 60000;
// The pause, without events, that the program makes after a tile click before the
// device session starts; the program asks for it, so it is not counted.
constexpr double kTileClickPauseMs = 150;
// A user's time from the window showing to a click on its tile: the pointer rests
// on the tile that long before it presses.
constexpr unsigned long kUserReachMs = 1000;
constexpr int kManyMacros = 10000;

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

// `count` saved macros in the macro folder of the per-user folders under `dataHome`.
void FillMacroFolder(const QString& dataHome, int count)
{
    const QDir folder(dataHome + QStringLiteral("/KV390X/usersetting/MacroPage"));
    QDir().mkpath(folder.path());
    for (int i = 0; i < count; ++i) {
        QFile file(folder.filePath(QStringLiteral("Macro %1.ini").arg(i, 5, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly))
            file.write("1\n0x04 1 0\n50ms\n0x04 1 1\n");
    }
}

// A launch of `exe` with fresh per-user folders (holding `macros` saved macros), the
// first-paint plug-in loaded, and the GL integration left to the environment or turned off.
class PaintWatchedLaunch {
public:
    PaintWatchedLaunch(const QString& exe, bool noGl, const QByteArray& click = {}, int macros = 0)
        : exe_(exe)
    {
        for (const char* name : {"home", "data", "config", "run", "simbus"})
            QDir(home_.path()).mkpath(QLatin1String(name));
        FillMacroFolder(home_.filePath("data"), macros);
        QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.filePath("home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath("data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath("config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath("run"));
        env.insert(QStringLiteral("HIDUSB_DATA"), home_.filePath("simbus"));
        env.remove(QStringLiteral("HIDUSB_ROSTER"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KV_FIRSTPAINT_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kvfirstpaint"));
        if (noGl)
            env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        else
            env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
        if (click.isEmpty())
            env.remove(QStringLiteral("KV_FIRSTPAINT_CLICK"));
        else
            env.insert(QStringLiteral("KV_FIRSTPAINT_CLICK"), QString::fromLatin1(click));

        process_.setProcessEnvironment(env);
        process_.setProgram(exe);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setReadChannel(QProcess::StandardError);
        start_ = MonotonicNs();
        process_.start();
    }

    ~PaintWatchedLaunch()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    qint64 StartNs() const { return start_; }

    // The words of the next plug-in line that starts with `tag`, waiting for it
    // (blocked on the pipe, no polling); empty when the program ended or timed out.
    QList<QByteArray> Next(const QByteArray& tag)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                lastLine_ = line;
                const QList<QByteArray> words = line.split(' ');
                if (words.first() == tag)
                    return words;
            }
            const qint64 left = kLaunchTimeoutMs - waited.elapsed();
            if (left <= 0 || !process_.waitForReadyRead(int(left)))
                return {};
        }
    }

    // Why no line came: a timeout, the signal or exit code and the program's last words.
    QString Failure(const char* what)
    {
        if (process_.state() != QProcess::NotRunning)
            return QStringLiteral("%1: no %2 in time").arg(exe_, QLatin1String(what));
        const QString ending = process_.exitStatus() == QProcess::CrashExit
                                   ? QStringLiteral("signal %1").arg(process_.exitCode())
                                   : QStringLiteral("exit %1").arg(process_.exitCode());
        const QByteArray rest = process_.readAllStandardError().trimmed();
        const QByteArray last = rest.isEmpty() ? lastLine_ : rest.split('\n').last();
        return QStringLiteral("%1 ended without a %2 (%3): %4")
            .arg(exe_, QLatin1String(what), ending, QString::fromLocal8Bit(last));
    }

private:
    QString exe_;
    QTemporaryDir home_;
    QProcess process_;
    qint64 start_ = 0;
    QByteArray lastLine_;
};

// Milliseconds from `startNs` and resident MB of a "<tag> <ns> <kB>" line.
Launch Measured(const QList<QByteArray>& words, qint64 startNs)
{
    Launch launch;
    launch.ms = double(words.at(1).toLongLong() - startNs) / 1e6;
    launch.residentMb = double(words.at(2).toLongLong()) / 1024.0;
    return launch;
}

// Runs `exe` until its first window has painted (the plug-in reports and ends it).
Launch RunToFirstPaint(const QString& exe, bool noGl, int macros = 0)
{
    PaintWatchedLaunch launch(exe, noGl, {}, macros);
    const QList<QByteArray> words = launch.Next("kv-first-paint");
    if (words.size() != 3) {
        Launch failed;
        failed.error = launch.Failure("first paint");
        return failed;
    }
    return Measured(words, launch.StartNs());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One of two programs (or folders) whose first paints are compared.
struct Contender {
    const char* name; // of its counters
    QString exe;
    int macros;
};

// Launches `a` and `b` to their first paint in turn, each going first every other time.
// Counters: the medians <name>_ms and <name>_MB of both and a's over b's (time_ratio, rss_ratio).
void CompareFirstPaints(benchmark::State& state, bool noGl, const Contender& a, const Contender& b)
{
    std::vector<double> aMs, bMs, aMb, bMb;
    for (auto _ : state) {
        const bool bFirst = aMs.size() % 2 == 1;
        Launch first = RunToFirstPaint(bFirst ? b.exe : a.exe, noGl, bFirst ? b.macros : a.macros);
        Launch second = RunToFirstPaint(bFirst ? a.exe : b.exe, noGl, bFirst ? a.macros : b.macros);
        if (bFirst)
            std::swap(first, second);
        for (const Launch& l : {first, second})
            if (!l.error.isEmpty()) {
                state.SkipWithError(qPrintable(l.error));
                return;
            }
        state.SetIterationTime(first.ms / 1000.0);
        aMs.push_back(first.ms);
        aMb.push_back(first.residentMb);
        bMs.push_back(second.ms);
        bMb.push_back(second.residentMb);
    }
    if (aMs.empty())
        return;
    state.counters[std::string(a.name) + "_ms"] = Median(aMs);
    state.counters[std::string(b.name) + "_ms"] = Median(bMs);
    state.counters["time_ratio"] = Median(aMs) / Median(bMs);
    state.counters[std::string(a.name) + "_MB"] = Median(aMb);
    state.counters[std::string(b.name) + "_MB"] = Median(bMb);
    state.counters["rss_ratio"] = Median(aMb) / Median(bMb);
}

void BM_ExecToFirstPaint(benchmark::State& state)
{
    CompareFirstPaints(state, state.range(0) != 0, {"program", QStringLiteral(KV_PROGRAM), 0},
                       {"probe", QStringLiteral(KV_PROBE), 0});
}
BENCHMARK(BM_ExecToFirstPaint)->ArgName("no_gl")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program with kManyMacros saved macros against the program with none.
void BM_ExecToFirstPaintWithMacros(benchmark::State& state)
{
    CompareFirstPaints(state, true, {"macros", QStringLiteral(KV_PROGRAM), kManyMacros},
                       {"empty", QStringLiteral(KV_PROGRAM), 0});
}
BENCHMARK(BM_ExecToFirstPaintWithMacros)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TileClickToDevicePage(benchmark::State& state)
{
    const bool noGl = state.range(0) != 0;
    const int macros = int(state.range(1));
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")) {
        state.SkipWithError("needs an X server with the XTEST extension (bench/startup/run-xvfb.sh)");
        return;
    }
    XTestPointer pointer;
    if (!pointer.Usable()) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 (bench/startup/run-xvfb.sh)").arg(pointer.Problem())));
        return;
    }
    std::vector<double> paintMs, clickMs, pageMb;
    for (auto _ : state) {
        PaintWatchedLaunch launch(QStringLiteral(KV_PROGRAM), noGl, "btn0,Dialog", macros);
        const QList<QByteArray> painted = launch.Next("kv-first-paint");
        const QList<QByteArray> at = painted.size() == 3 ? launch.Next("kv-click-at") : QList<QByteArray>();
        if (at.size() != 3) {
            state.SkipWithError(qPrintable(launch.Failure(painted.size() == 3 ? "tile to click" : "first paint")));
            return;
        }
        pointer.MoveTo(at.at(1).toInt(), at.at(2).toInt());
        QThread::msleep(kUserReachMs);
        const qint64 clicked = pointer.Click();
        const QList<QByteArray> drawn = launch.Next("kv-page-drawn");
        if (drawn.size() != 3) {
            state.SkipWithError(qPrintable(launch.Failure("drawn device page")));
            return;
        }
        const Launch page = Measured(drawn, clicked);
        state.SetIterationTime(page.ms / 1000.0);
        paintMs.push_back(Measured(painted, launch.StartNs()).ms);
        clickMs.push_back(page.ms);
        pageMb.push_back(page.residentMb);
    }
    if (clickMs.empty())
        return;
    state.counters["program_ms"] = Median(paintMs);
    state.counters["click_ms"] = Median(clickMs);
    state.counters["click_ratio"] = (Median(clickMs) - kTileClickPauseMs) / Median(paintMs);
    state.counters["page_MB"] = Median(pageMb);
}
BENCHMARK(BM_TileClickToDevicePage)
    ->ArgNames({"no_gl", "macros"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, kManyMacros})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
