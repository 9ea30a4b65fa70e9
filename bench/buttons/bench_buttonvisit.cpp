// A visit of the button page with a macro folder of 100 and of 10,000 macros: the
// device page's navigation button clicked while the sensor page or (from_summary) the
// summary page, the one the device page opens on, shows, until every event it posts
// (the macro list, its layout and the page's painting) has been handled. The first
// visit after the device page was built is made before the timing. Then a visit of the
// macro page and of the button page right after the macro page saved a macro, with
// 10,000 macros: the first visit after the save, or a second one. Last, a visit of the macro
// page after its own New, Rename or Delete, with 10,000 macros.
#include "BenchMacroFolder.h"
#include "app/Dialog.h"
#include "device/GlobalState.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "widgets/SmallDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The device page shown, with a macro folder of `macros` macros.
std::unique_ptr<Dialog> ShownDevicePage(int macros)
{
    bench::FillMacroFolder(macros);
    auto page = std::make_unique<Dialog>(nullptr);
    if (g_onlineCheckTimer)
        g_onlineCheckTimer->stop();
    page->show();
    return page;
}

void BM_ButtonPageVisit(benchmark::State& state)
{
    std::unique_ptr<Dialog> page = ShownDevicePage(int(state.range(0)));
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

// The visit timed after a save or another change of the macro list, in a function of its own,
// so that a profiler can count just the visit:
// valgrind --tool=callgrind --toggle-collect='*VisitOfPageAfterChange*' bench_buttons
// --benchmark_filter='PageVisitAfterSave/macros:10000/visit:1/page:0'
[[gnu::noinline]] void VisitOfPageAfterChange(QToolButton* page)
{
    page->click();
    Settle();
}

// From the sensor page to the macro page (page 0) or the button page (page 1) after the macro
// page saved its first macro with another repeat mode, as a user saves: the first visit after
// the save (visit 1), or the second, the page left for the sensor page in between.
void BM_PageVisitAfterSave(benchmark::State& state)
{
    std::unique_ptr<Dialog> page = ShownDevicePage(int(state.range(0)));
    const auto button = [&page](const char* name) { return page->findChild<QToolButton*>(QLatin1String(name)); };
    QToolButton* macros = button("MacroButton");
    QToolButton* sensor = button("SensorButton");
    QToolButton* visited = state.range(2) ? button("ButtonMain") : macros;
    // Other pages have widgets of these names too.
    const Macro* macroPage = page->findChild<Macro*>();
    auto* save = macroPage->findChild<QToolButton*>(QStringLiteral("Save"));
    const std::array<QCheckBox*, 2> repeatModes = {macroPage->findChild<QCheckBox*>(QStringLiteral("ReUntilClick")),
                                                   macroPage->findChild<QCheckBox*>(QStringLiteral("ReNumber"))};
    button("ButtonMain")->click();
    Settle();
    macros->click();
    Settle();
    auto* list = macroPage->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    list->setCurrentRow(0);
    emit list->clicked(list->currentIndex());
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        macros->click();
        Settle();
        repeatModes[size_t(saves++ % 2)]->click();
        save->click();
        // The repeat code the file starts with: 255 for until any key, else the cycle count.
        if (!MacroStore::Read(list->item(0)->text()).value_or("").startsWith(saves % 2 ? "255\n" : "1\n")) {
            state.ResumeTiming();
            state.SkipWithError("the macro was not saved");
            break;
        }
        for (int visit = 1; visit < state.range(1); ++visit) {
            sensor->click();
            Settle();
            visited->click();
            Settle();
        }
        sensor->click();
        Settle();
        state.ResumeTiming();
        VisitOfPageAfterChange(visited);
    }
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["macros"] = double(state.range(0));
}
BENCHMARK(BM_PageVisitAfterSave)
    ->ArgNames({"macros", "visit", "page"})
    ->ArgsProduct({{10000}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The next small dialog (the name dialog, or the question before a delete) takes `name`, when
// given, and is answered with OK.
void AnswerWith(const QString& name)
{
    SmallDialog::QueueAnswerForTesting([name](SmallDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")))
            edit->setText(name);
        dialog.findChild<QAbstractButton*>(QStringLiteral("NewHong"))->click();
    });
}

enum class ListChange { New, Rename, Delete };

// From the sensor page to the macro page after the macro page made a new macro (change 0),
// renamed its first macro (1) or deleted it (2), as a user does through its buttons.
void BM_MacroPageVisitAfterChange(benchmark::State& state)
{
    std::unique_ptr<Dialog> page = ShownDevicePage(int(state.range(0)));
    const auto button = [&page](const char* name) { return page->findChild<QToolButton*>(QLatin1String(name)); };
    QToolButton* macros = button("MacroButton");
    QToolButton* sensor = button("SensorButton");
    auto* macroPage = page->findChild<Macro*>();
    auto* list = macroPage->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    const auto change = ListChange(state.range(1));
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        macros->click();
        Settle();
        const int rows = list->count();
        const QString name = QStringLiteral("Changed %1").arg(++changes);
        if (change != ListChange::New) {
            list->setCurrentRow(0);
            emit list->clicked(list->currentIndex());
        }
        AnswerWith(name);
        // Rename is an entry of the list's context menu.
        switch (change) {
        case ListChange::New: macroPage->findChild<QAbstractButton*>(QStringLiteral("NewHong"))->click(); break;
        case ListChange::Rename: QMetaObject::invokeMethod(macroPage, "RenameMacro", Qt::DirectConnection); break;
        case ListChange::Delete: macroPage->findChild<QAbstractButton*>(QStringLiteral("DeleteHong"))->click(); break;
        }
        const bool done = change == ListChange::Rename
                              ? MacroStore::Read(name).has_value() && list->item(0)->text() == name
                              : list->count() == rows + (change == ListChange::New ? 1 : -1);
        if (!done) {
            state.ResumeTiming();
            state.SkipWithError("the macro list was not changed");
            break;
        }
        sensor->click();
        Settle();
        state.ResumeTiming();
        VisitOfPageAfterChange(macros);
    }
    SmallDialog::ClearAnswersForTesting();
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["macros"] = double(state.range(0));
}
BENCHMARK(BM_MacroPageVisitAfterChange)
    ->ArgNames({"macros", "change"})
    ->ArgsProduct({{10000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

} // namespace
