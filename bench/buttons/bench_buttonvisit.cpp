// A visit of the button page with a macro folder of 100 and of 10,000 macros: the
// device page's navigation button clicked while the sensor page or (from_summary) the
// summary page, the one the device page opens on, shows, until every event it posts
// (the macro list, its layout and the page's painting) has been handled. The first
// visit after the device page was built is made before the timing.
#include "BenchMacroFolder.h"
#include "app/Dialog.h"
#include "device/GlobalState.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_ButtonPageVisit(benchmark::State& state)
{
    bench::FillMacroFolder(int(state.range(0)));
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
