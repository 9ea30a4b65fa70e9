// A visit of the button page with a macro folder of 100 and of 10,000 macros: the
// device page's navigation button clicked while the sensor page or (from_summary) the
// summary page, the one the device page opens on, shows, until every event it posts
// (the macro list, its layout and the page's painting) has been handled. The first
// visit after the device page was built is made before the timing.
#include "app/Dialog.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString MacroFolder()
{
    return platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage"));
}

// The folder holds exactly `count` saved macros.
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir; // per-user files stay here
    platform::AppPaths::setUserRootForTesting(dir.filePath(QStringLiteral("user")));
    hidusb::SimBus::reset(QString(), dir.filePath(QStringLiteral("simbus")));
    platform::MemoryRegistryStore registry;
    platform::RegistryStore::setInstanceForTesting(&registry);
    PostMsg::Instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::RegistryStore::setInstanceForTesting(nullptr);
    return 0;
}
