// Start-up: from the update check to the first painted top window, with the home
// page and the device page's seven pages built, the application's theme set first as
// the program sets it. Runs on the simulated bus with private folders. A cold start:
// one construction per process, in per-user folders made fresh for it, as a user
// starts the program (a second construction in the same process would find warm
// caches and an existing Macro.ini); run the process again for more samples.
// bench_startup measures exec to first paint of the program itself. Then the device
// page that every start builds after the first paint (with an empty macro folder and
// with 10,000 macros), the first visit of the macro page (100 and 10,000 macros), and
// the cost of a page switch to and from the summary page against any other page switch.
// Last, the file of the macros whose send is owed (MacroUnsent.txt) at two million names,
// as another program may leave it, and with one mark of tens of thousands of fields: its
// reading with the look-ups a device image makes, and the tile click from the home page to
// the filled device page over it. And the start, the device page's build and a Save at
// 10,000 macros of 0664 with 24 and with 100,000 accounts in account databases of the
// benchmark's own: the process runs itself again under the account wrapper. A Save of a bound
// macro and the bind of a marked save, each with its read-back, are in bench_macroreadback.cpp.

#include "BenchMacroFolder.h"
#include "BenchProgramStart.h"
#include "MarkFileShapes.h"
#include "TestAccounts.h"
#include "ThreadCpuTime.h"
#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using bench::EndProgram;
using bench::PaintWatch;
using bench::StartPainted;

void BM_StartToFirstPaint(benchmark::State& state)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        auto start = std::make_unique<ProgramStart>();
        if (start->Start() != ProgramStart::Outcome::WindowShown) {
            state.SkipWithError("the top window was not shown");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        while (!watch.painted && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!watch.painted) {
            state.SkipWithError("the top window was never painted");
            break;
        }
        state.PauseTiming();
        EndProgram(std::move(start));
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(BM_StartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory of the process, in MB.
double ResidentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Memory the program holds from the heap (small blocks and the large ones mapped apart,
// pictures among them), in MB: unlike the resident memory, it leaves out what the
// allocator keeps after a burst of short-lived blocks.
double HeapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The timing paused, the program started and painted with no picture decoded before it:
// pictures decoded by an earlier case would make this one look cheap.
std::unique_ptr<ProgramStart> PausedStart(benchmark::State& state)
{
    state.PauseTiming();
    QPixmapCache::clear();
    return StartPainted(state);
}

// Built and polished, with every widget inside it: the polish Qt queues for the widgets of
// the last slices runs in the passes after them.
bool DevicePageReady(DialogMain* window)
{
    const Dialog* page = window->findChild<Dialog*>();
    if (!page || !page->IsBuilt() || !page->testAttribute(Qt::WA_WState_Polished))
        return false;
    const QList<QWidget*> widgets = page->findChildren<QWidget*>();
    // A hidden dialog of a page, or a combo box's pop-up, is a window of its own, polished
    // when it first shows.
    return std::all_of(widgets.cbegin(), widgets.cend(), [page](const QWidget* widget) {
        return widget->window() != page->window() || widget->testAttribute(Qt::WA_WState_Polished);
    });
}

struct LongestSlice {
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
};

// Runs the event passes until the device page is built and polished (at most 300 s, for a
// run under a profiler on a busy machine); the longest pass, by the clock and by the main
// thread's processor time. Its own function, so that a profiler can count just these passes:
// valgrind --tool=callgrind --toggle-collect='*SlicesUntilReady*' bench_shell
// --benchmark_filter=DevicePageAfterStart
[[gnu::noinline]] LongestSlice SlicesUntilReady(DialogMain* window)
{
    QElapsedTimer clock;
    clock.start();
    LongestSlice longest;
    while (!DevicePageReady(window) && clock.elapsed() < 300000) {
        QElapsedTimer slice;
        slice.start();
        const qint64 cpu = ThreadCpuNs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest.cpuNs = std::max(longest.cpuNs, ThreadCpuNs() - cpu);
        longest.wallNs = std::max(longest.wallNs, slice.nsecsElapsed());
    }
    return longest;
}

// The device page that every start builds in idle slices after the home page has painted:
// the time of the slices (the event passes until the page is ready), the longest slice,
// which a click landing in it waits for (by the clock and in processor time), the memory
// the page takes (resident, and held from the heap) and the macros its macro page lists.
// The macro files are 0644, or with group_write 0664 in the user's private group, as files
// copied under a umask of 002 are.
void TimeDevicePageBuild(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<ProgramStart> start = PausedStart(state);
        if (!start)
            break;
        const double residentBefore = ResidentMb();
        const double heapBefore = HeapMb();
        state.ResumeTiming();
        const LongestSlice longest = SlicesUntilReady(start->Window());
        state.PauseTiming();
        if (!DevicePageReady(start->Window())) {
            state.SkipWithError("the device page was never readied");
            EndProgram(std::move(start));
            break;
        }
        state.counters["longest_slice_ms"] = double(longest.wallNs) / 1e6;
        state.counters["longest_slice_cpu_ms"] = double(longest.cpuNs) / 1e6;
        state.counters["page_mb"] = ResidentMb() - residentBefore;
        state.counters["heap_mb"] = HeapMb() - heapBefore;
        // The macros the built page shows: the folder as it is, whatever an earlier case left.
        const auto* macros = start->Window()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
        state.counters["macros_listed"] = macros ? macros->count() : -1;
        EndProgram(std::move(start));
        state.ResumeTiming();
    }
}

void BM_DevicePageAfterStart(benchmark::State& state)
{
    bench::FillMacroFolder(int(state.range(0)), state.range(1) ? 0664 : 0644);
    TimeDevicePageBuild(state);
}
BENCHMARK(BM_DevicePageAfterStart)
    ->ArgNames({"macros", "group_write"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The first visit of the macro page from the summary page, the one the device page opens on:
// the click, the events it posts (the macro list's layout among them) and the drawn page. Its
// own function, so that a profiler can count just the visit:
// valgrind --tool=callgrind --toggle-collect='*FirstVisitOfMacroPage*' bench_shell
// --benchmark_filter=MacroPageFirstVisit/macros:10000
[[gnu::noinline]] void FirstVisitOfMacroPage(Dialog* page)
{
    page->findChild<QToolButton*>(QStringLiteral("MacroButton"))->click();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    page->repaint();
    QCoreApplication::processEvents();
}

void BM_MacroPageFirstVisit(benchmark::State& state)
{
    bench::FillMacroFolder(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<ProgramStart> start = PausedStart(state);
        if (!start)
            break;
        Dialog* page = start->Window()->ReadyDevicePage();
        PostMsg::Instance()->EmitSigChangeMainDialog(1);
        // The device page drawn, and what it does in its first idle moments done.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 1000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        state.ResumeTiming();
        FirstVisitOfMacroPage(page);
        state.PauseTiming();
        EndProgram(std::move(start));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MacroPageFirstVisit)
    ->ArgName("macros")
    ->Arg(100)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Time of `rounds` there-and-back switches between two pages of the shown device page,
// each drawn before the next.
double SwitchSeconds(Dialog* page, const char* from, const char* to, int rounds)
{
    auto* a = page->findChild<QToolButton*>(QLatin1String(from));
    auto* b = page->findChild<QToolButton*>(QLatin1String(to));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        for (QToolButton* button : {b, a}) {
            button->click();
            page->repaint();
            QCoreApplication::processEvents();
        }
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// A switch to and from the summary page against a switch between two other pages
// (sensor and macro); the counter `summary_ratio` is the first over the second.
void BM_SummaryPageSwitch(benchmark::State& state)
{
    std::unique_ptr<ProgramStart> start = StartPainted(state);
    if (!start)
        return;
    Dialog* page = start->Window()->ReadyDevicePage();
    PostMsg::Instance()->EmitSigChangeMainDialog(1);
    QCoreApplication::processEvents();
    constexpr int Rounds = 5;
    // Every page shown once first: the first show of a page lays it out.
    SwitchSeconds(page, "PreButton", "FormSetting", 1);
    SwitchSeconds(page, "SensorButton", "MacroButton", 1);
    SwitchSeconds(page, "ButtonMain", "PreButton", 1);
    double summary = 0;
    double other = 0;
    for (auto _ : state) {
        summary += SwitchSeconds(page, "SensorButton", "PreButton", Rounds);
        other += SwitchSeconds(page, "SensorButton", "MacroButton", Rounds);
    }
    state.counters["summary_ms"] = summary * 1e3 / double(2 * Rounds * state.iterations());
    state.counters["other_ms"] = other * 1e3 / double(2 * Rounds * state.iterations());
    state.counters["summary_ratio"] = other > 0 ? summary / other : 0;
    EndProgram(std::move(start));
}
BENCHMARK(BM_SummaryPageSwitch)->Iterations(3)->Unit(benchmark::kMillisecond);

// How the lines of a mark file are laid out.
enum class MarkShape {
    Sorted,    // each line a name of its own, sorted as the program writes them
    Scrambled, // the same names in another program's order
    Renamed,   // a hundred names, each on many lines with a former name of its own each time
    // One macro's mark with many fields (MarkFields, tests/support/MarkFileShapes.h): digests on
    // its line, a digest on each of many lines of it, former names of one hash on its line, one
    // on each of many lines of it.
    DigestsOnOneLine,
    LinesWithADigest,
    NamesOfOneHashOnOneLine,
    LinesWithANameOfOneHash,
};

// A mark file of `count` lines of twelve bytes (24 MB at two million: the program reads its
// first 16 MB), or of `count` fields of one macro's mark.
void WriteMarkFile(int count, MarkShape shape)
{
    const bool oneMark = shape >= MarkShape::DigestsOnOneLine;
    QByteArray bytes = oneMark ? MarkFileOf(MarkFields(int(shape) - int(MarkShape::DigestsOnOneLine)), count)
                               : QByteArray();
    bytes.reserve(count * 12);
    // 1,000,003 is a prime other than 2 and 5, the factors of the counts used: i -> i * it mod
    // count visits every name once.
    const qint64 step = shape == MarkShape::Scrambled ? 1000003 : 1;
    for (qint64 i = 0; !oneMark && i < count; ++i) {
        if (shape == MarkShape::Renamed)
            bytes += "m" + QByteArray::number(i % 100).rightJustified(2, '0') + "\tf"
                     + QByteArray::number(i).rightJustified(7, '0') + '\n';
        else
            bytes += "mark" + QByteArray::number(i * step % count).rightJustified(7, '0') + '\n';
    }
    QDir().mkpath(QFileInfo(UnsentMacros::Path()).absolutePath());
    QFile file(UnsentMacros::Path());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The lines of the mark file of a case: its first argument, or a twentieth of it in the smoke
// run (KV_SMOKE=1), which only shows that the case runs.
int MarkFileLines(const benchmark::State& state)
{
    const int lines = int(state.range(0));
    return qEnvironmentVariable("KV_SMOKE") == QLatin1String("1") ? lines / 20 : lines;
}

// The marks as the macro page reads them when it is built, and the look-ups a device image
// makes of them for each of its sixteen keys (marked? its former names? renamed from it?).
[[gnu::noinline]] int ReadMarksAsThePageDoes()
{
    UnsentMacros marks;
    marks.Load();
    int found = 0;
    for (int key = 0; key < 16; ++key) {
        const QString held = QStringLiteral("mark%1").arg(key * 1000, 7, 10, QLatin1Char('0'));
        const QString former = QStringLiteral("f%1").arg(key * 1000, 7, 10, QLatin1Char('0'));
        found += marks.Contains(held) + marks.FormerNames(held).size() + !marks.RenamedFrom(former).isEmpty();
    }
    return found;
}

void BM_MarkFileRead(benchmark::State& state)
{
    WriteMarkFile(MarkFileLines(state), MarkShape(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadMarksAsThePageDoes());
    UnsentMacros marks;
    marks.Load();
    state.counters["marks_read"] = marks.Names().size();
    QFile::remove(UnsentMacros::Path());
}
// shape: 0 sorted, 1 scrambled, 2 renamed (MarkShape).
BENCHMARK(BM_MarkFileRead)
    ->ArgNames({"lines", "shape"})
    ->ArgsProduct({{250000, 1000000, 2000000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
// The fields of one mark: 3 digests on its line, 4 a digest on each of its lines, 5 former names
// of one hash on its line, 6 one on each of its lines (MarkShape).
BENCHMARK(BM_MarkFileRead)
    ->ArgNames({"fields", "shape"})
    ->ArgsProduct({{10000, 40000}, {3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);

// From the click on the mouse's tile, the program started and its home page painted, to the
// device page filled from the mouse: its pages built (the macro page reads the marks), the
// session opened, the device image taken in (SigForm) and what the macro page does once it
// is (the marked macros sent or unmarked), the page drawn. Its own function, so that a
// profiler can count just that: valgrind --tool=callgrind
// --toggle-collect='*TileClickToFilledPage*' bench_shell --benchmark_filter=TileClickWithMarks
[[gnu::noinline]] bool TileClickToFilledPage(DialogMain* window)
{
    int forms = 0;
    QObject receiver;
    PostMsg::Connect(&PostMsg::SigForm, &receiver, [&forms] { ++forms; });
    g_homeTileButtons.first()->click();
    QElapsedTimer clock;
    clock.start();
    while (forms == 0 && clock.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The macro page's work after the image is queued behind it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window->repaint();
    return forms > 0;
}

void BM_TileClickWithMarks(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        WriteMarkFile(MarkFileLines(state), MarkShape(state.range(1)));
        std::unique_ptr<ProgramStart> start = StartPainted(state);
        if (!start || g_homeTileButtons.isEmpty()) {
            state.SkipWithError("no tile to click");
            break;
        }
        const qint64 cpu = ThreadCpuNs();
        state.ResumeTiming();
        const bool filled = TileClickToFilledPage(start->Window());
        state.PauseTiming();
        state.counters["cpu_ms"] = double(ThreadCpuNs() - cpu) / 1e6;
        EndProgram(std::move(start));
        if (!filled) {
            state.SkipWithError("the device image never came");
            break;
        }
        // The marks of macros without a file are gone once the image is in: the file is empty.
        state.counters["file_bytes_after"] = double(QFileInfo(UnsentMacros::Path()).size());
        QFile::remove(UnsentMacros::Path());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TileClickWithMarks)
    ->ArgNames({"lines", "shape"})
    ->Args({0, 0})
    ->Args({2000000, 0})
    ->Args({2000000, 1})
    ->Args({100000, 3}) // one mark of 100,000 digests on its line (7 MB)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The program over 10,000 saved macros of 0664 in the user's private group, with the system's
// accounts those of databases of the benchmark's own: 24 accounts, or 100,000 (1,000 in the
// smoke run), each case laying them afresh, as a start finds them. The start to the first paint,
// the device page's build after it (ten links in the macro folder among the macros, each judged by
// the whole way it leads) and a Save of a macro on the macro page, each with the passes through
// the account database it made (`account_passes`) and the main thread's processor time.
constexpr int kAccountsMacros = 10000;

int AccountCount(const benchmark::State& state)
{
    const int accounts = int(state.range(0));
    return qEnvironmentVariable("KV_SMOKE") == QLatin1String("1") ? std::min(accounts, 1000) : accounts;
}

// The user, in a group of its name that is its primary group and lists no one, and `count` - 1
// other accounts, each the only one of a group of its own.
bool LayAccounts(benchmark::State& state)
{
    static const QByteArray user = kvtest::TestAccounts::UserName();
    QList<kvtest::TestAccount> accounts{{user, ::geteuid(), ::getegid()}};
    QList<kvtest::TestGroup> groups{{user, ::getegid(), {}}};
    for (int i = 1; i < AccountCount(state); ++i) {
        const QByteArray name = "kvbench" + QByteArray::number(i);
        const unsigned id = 200000 + unsigned(i);
        accounts.append({name, id, id});
        groups.append({name, id, {}});
    }
    if (kvtest::TestAccounts::InUse() && !user.isEmpty() && kvtest::TestAccounts::Lay(accounts, groups)) {
        // The heap as a start finds it: the many small blocks of the lists given back, not left
        // for the program's next large block to gather.
        accounts.clear();
        groups.clear();
        malloc_trim(0);
        return true;
    }
    state.SkipWithError("no account databases of the benchmark's own (libnss-wrapper)");
    return false;
}

void BM_StartWithAccounts(benchmark::State& state)
{
    bench::FillMacroFolder(kAccountsMacros, 0664);
    for (auto _ : state) {
        state.PauseTiming();
        QPixmapCache::clear();
        if (!LayAccounts(state))
            break;
        const int passes = kvtest::TestAccounts::AccountPasses();
        const qint64 cpu = ThreadCpuNs();
        state.ResumeTiming();
        std::unique_ptr<ProgramStart> start = StartPainted(state);
        state.PauseTiming();
        state.counters["first_paint_cpu_ms"] = double(ThreadCpuNs() - cpu) / 1e6;
        state.counters["account_passes"] = kvtest::TestAccounts::AccountPasses() - passes;
        if (start)
            EndProgram(std::move(start));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartWithAccounts)
    ->ArgName("accounts")
    ->Arg(24)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_DevicePageWithAccounts(benchmark::State& state)
{
    bench::FillMacroFolder(kAccountsMacros, 0664, 10);
    if (!LayAccounts(state))
        return;
    const int passes = kvtest::TestAccounts::AccountPasses();
    TimeDevicePageBuild(state);
    state.counters["account_passes"] = kvtest::TestAccounts::AccountPasses() - passes;
}
BENCHMARK(BM_DevicePageWithAccounts)
    ->ArgName("accounts")
    ->Arg(24)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A Save on the macro page of the built device page, its first macro saved with the other repeat
// mode each time, as a user saves. Its own function, so that a profiler can count just the save:
// valgrind --tool=callgrind --toggle-collect='*SaveOnMacroPage*' bench_shell
// --benchmark_filter=SaveWithAccounts/accounts:100000
[[gnu::noinline]] void SaveOnMacroPage(QToolButton* save)
{
    save->click();
}

void BM_SaveWithAccounts(benchmark::State& state)
{
    bench::FillMacroFolder(kAccountsMacros, 0664);
    if (!LayAccounts(state))
        return;
    std::unique_ptr<ProgramStart> start = StartPainted(state);
    if (!start)
        return;
    Dialog* page = start->Window()->ReadyDevicePage();
    SlicesUntilReady(start->Window());
    PostMsg::Instance()->EmitSigChangeMainDialog(1);
    page->findChild<QToolButton*>(QStringLiteral("MacroButton"))->click();
    QCoreApplication::processEvents();
    const auto* macroPage = page->findChild<Macro*>();
    auto* save = macroPage->findChild<QToolButton*>(QStringLiteral("Save"));
    const std::array<QCheckBox*, 2> repeatModes = {macroPage->findChild<QCheckBox*>(QStringLiteral("ReUntilClick")),
                                                   macroPage->findChild<QCheckBox*>(QStringLiteral("ReNumber"))};
    auto* list = macroPage->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    list->setCurrentRow(0);
    emit list->clicked(list->currentIndex());
    const int passes = kvtest::TestAccounts::AccountPasses();
    int saves = 0;
    for (auto _ : state) {
        repeatModes[size_t(saves++ % 2)]->click();
        const qint64 cpu = ThreadCpuNs();
        SaveOnMacroPage(save);
        state.SetIterationTime(double(ThreadCpuNs() - cpu) / 1e9);
        // The repeat code the file starts with: 255 for until any key, else the cycle count.
        if (!MacroStore::Read(list->item(0)->text()).value_or("").startsWith(saves % 2 ? "255\n" : "1\n")) {
            state.SkipWithError("the macro was not saved");
            break;
        }
        QCoreApplication::processEvents();
    }
    state.counters["account_passes"] = benchmark::Counter(kvtest::TestAccounts::AccountPasses() - passes,
                                                          benchmark::Counter::kAvgIterations);
    EndProgram(std::move(start));
}
BENCHMARK(BM_SaveWithAccounts)
    ->ArgName("accounts")
    ->Arg(24)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The system's accounts are those of databases of the benchmark's own.
    kvtest::TestAccounts::RunUnderWrapper(argv);
    // Everything the program writes goes to private folders.
    QTemporaryDir home;
    for (const char* name : {"home", "data", "config", "run"})
        QDir(home.path()).mkpath(QLatin1String(name));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("run")));
    qputenv("HIDUSB_DATA", QFile::encodeName(home.filePath("simbus")));
    qunsetenv("HIDUSB_ROSTER");

    PrepareUserFolders();
    PrepareDisplay();
    QApplication app(argc, argv);
    ApplyApplicationTheme(); // as the program does before it builds anything
    platform::MemoryRegistryStore registry;
    platform::RegistryStore::setInstanceForTesting(&registry);
    hidusb::SimBus::reset(QString(), home.filePath("simbus"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::RegistryStore::setInstanceForTesting(nullptr);
    return 0;
}
