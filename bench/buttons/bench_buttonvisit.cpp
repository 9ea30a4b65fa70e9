// A visit of the button page with a macro folder of 100 and of 10,000 macros: the
// device page's navigation button clicked while the sensor page or (from_summary) the
// summary page, the one the device page opens on, shows, until every event it posts
// (the macro list, its layout and the page's painting) has been handled. The first
// visit after the device page was built is made before the timing.
#include "app/Dialog.h"
#include "device/GlobalState.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

QString MacroFolder()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"));
}

// The folder holds exactly `count` saved macros and was last changed an hour ago, as a
// user's folder would be (a folder changed moments ago is listed again at every visit).
void FillMacroFolder(int count)
{
    QDir folder(MacroFolder());
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    for (int i = 0; i < count; ++i) {
        QFile file(folder.filePath(QStringLiteral("Macro %1.ini").arg(i, 5, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly))
            file.write("1\n0x04 1 0\n50ms\n0x04 1 1\n");
    }
    const timespec hourAgo{time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    utimensat(AT_FDCWD, QFile::encodeName(folder.path()).constData(), times, 0);
}

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_ButtonPageVisit(benchmark::State& state)
{
    FillMacroFolder(int(state.range(0)));
    auto page = std::make_unique<Dialog>(nullptr);
    if (g_onlineCheckTimer)
        g_onlineCheckTimer->stop();
    page->show();
    auto* buttons = page->findChild<QToolButton*>(QStringLiteral("ButtonMain"));
    auto* other = page->findChild<QToolButton*>(state.range(1) ? QStringLiteral("PreButton")
                                                               : QStringLiteral("SensorButton"));
    buttons->click();
    Settle();
    for (auto _ : state) {
        state.PauseTiming();
        other->click();
        Settle();
        state.ResumeTiming();
        buttons->click();
        Settle();
    }
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["macros"] = double(state.range(0));
}
BENCHMARK(BM_ButtonPageVisit)
    ->ArgNames({"macros", "from_summary"})
    ->ArgsProduct({{100, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
