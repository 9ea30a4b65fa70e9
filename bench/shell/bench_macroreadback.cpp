// With 10,000 saved macros, the program started, the mouse's tile clicked and the device page
// filled from the simulated mouse: a Save of a macro bound to a key, and the bind of a macro
// whose save is marked to a key on the button page, each up to the mouse's data read back after
// the send and taken in, which ends the save's mark. The click and the read-back are in a function
// of their own, so that a profiler can count just them:
// valgrind --tool=callgrind --toggle-collect='*ClickReadBack*' bench_shell
// --benchmark_filter=SaveOfBoundMacro (or BindOfMarkedSave)

#include "BenchMacroFolder.h"
#include "BenchProgramStart.h"
#include "MacroChooser.h"
#include "app/Dialog.h"
#include "app/DialogMain.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"

#include "SimBus.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using bench::EndProgram;
using bench::StartPainted;

constexpr int kMacros = 10000;
const QString kBound = QStringLiteral("Macro 00000");  // bound to the key at the start
const QString kMarked = QStringLiteral("Macro 00001"); // saved on no key, then bound
constexpr char kRow[] = "StartPause";

// The folder of each case: 10,000 macros, or 100 in the smoke run.
int MacroCount()
{
    return qEnvironmentVariable("KV_SMOKE") == QLatin1String("1") ? 100 : kMacros;
}

int Marks()
{
    UnsentMacros marks;
    marks.Load();
    return int(marks.Names().size());
}

// The mouse's data taken in (SigForm), counted.
class Reads : public QObject {
public:
    Reads()
    {
        PostMsg::Connect(&PostMsg::SigForm, this, [this] { ++count_; });
    }
    // Runs the event loop until a read of the mouse after `before` has been taken in and has
    // ended the marks (at most 60 s, for a run under a profiler).
    bool Await(int before) const
    {
        QTimer wake; // the loop looks again at least this often
        wake.start(50);
        QElapsedTimer clock;
        clock.start();
        while ((count_ == before || !NoMarks()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return count_ > before && NoMarks();
    }
    int Count() const { return count_; }

private:
    static bool NoMarks() { return QFileInfo(UnsentMacros::Path()).size() == 0; }

    int count_ = 0;
};

// The program over the folder, started, the tile clicked and the device page filled from the
// mouse, with kBound bound to the key of kRow on the button page, as a user binds it.
struct Session {
    std::unique_ptr<ProgramStart> start;
    Dialog* page = nullptr;
    Macro* macros = nullptr;
    Buttoninterface* buttons = nullptr;
    Reads reads;

    bool Open(benchmark::State& state)
    {
        bench::FillMacroFolder(MacroCount());
        start = StartPainted(state);
        if (!start)
            return false; // StartPainted told why
        if (!g_homeTileButtons.isEmpty())
            g_homeTileButtons.first()->click();
        if (g_homeTileButtons.isEmpty() || !reads.Await(0)) {
            state.SkipWithError("the device page was not filled from the mouse");
            return false;
        }
        page = start->Window()->DevicePage();
        macros = page->findChild<Macro*>();
        buttons = page->findChild<Buttoninterface*>();
        if (macros && buttons && Bind(kBound))
            return true;
        state.SkipWithError("the device page was not filled from the mouse, or the macro not bound");
        return false;
    }
    QToolButton* Button(QWidget* in, const char* name) const
    {
        return in->findChild<QToolButton*>(QLatin1String(name));
    }
    // The key row checked and the chooser's macro list open at the macro's button.
    QToolButton* ChooserButton(const QString& macro) const
    {
        Button(page, "ButtonMain")->click();
        Button(buttons, kRow)->click();
        QCoreApplication::processEvents();
        return MacroChooserButton(buttons, macro);
    }
    // A macro whose save is not marked: its send asks for no read-back.
    bool Bind(const QString& macro) const
    {
        QToolButton* button = ChooserButton(macro);
        if (!button)
            return false;
        button->click();
        Settle();
        return true;
    }
    static void Settle()
    {
        hidusb::SimBus::waitIdle(3000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The macro page shown with the macro opened; changed by a pause and a key's press added
    // (`events`), or by the other repeat mode of the two each time (`change`), as a user changes
    // a macro before saving it.
    QToolButton* Changed(const QString& name, bool events, int change) const
    {
        Button(page, "MacroButton")->click();
        auto* list = macros->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            return nullptr;
        list->setCurrentItem(found.first());
        emit list->clicked(list->currentIndex());
        if (events) {
            macros->AddDelayItem(800);
            macros->AddKeyEventItem(QStringLiteral("B"), true);
        } else {
            const std::array<QCheckBox*, 2> repeatModes = {
                macros->findChild<QCheckBox*>(QStringLiteral("ReUntilClick")),
                macros->findChild<QCheckBox*>(QStringLiteral("ReNumber"))};
            repeatModes[size_t(change % 2)]->click();
        }
        return Button(macros, "Save");
    }
    void End()
    {
        EndProgram(std::move(start));
        hidusb::SimBus::waitIdle(3000);
    }
};

// A click (the Save, which returns once the button page has sent the events after its 1.5 s wait,
// idle; or the macro's button in the chooser, whose bind sends the macro at once) and the read-back.
[[gnu::noinline]] bool ClickReadBack(QToolButton* button, const Reads& reads)
{
    const int before = reads.Count();
    button->click();
    return reads.Await(before);
}

// The timing resumed for the click on `button` and its read-back; false, the case told why, when
// there is no such button or no read-back came.
bool TimedClick(benchmark::State& state, const Session& session, QToolButton* button, const char* failure)
{
    state.ResumeTiming();
    if (button && ClickReadBack(button, session.reads))
        return true;
    state.SkipWithError(failure);
    return false;
}

void BM_SaveOfBoundMacro(benchmark::State& state)
{
    Session session;
    if (!session.Open(state))
        return;
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!TimedClick(state, session, session.Changed(kBound, true, saves++), "the save was not read back"))
            break;
    }
    session.End();
}
BENCHMARK(BM_SaveOfBoundMacro)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_BindOfMarkedSave(benchmark::State& state)
{
    Session session;
    if (!session.Open(state))
        return;
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Saved on no key: marked, nothing sent. The key then given back its macro.
        QToolButton* save = session.Changed(kMarked, false, saves++);
        if (save)
            save->click();
        Session::Settle();
        QToolButton* macro = session.ChooserButton(kMarked);
        if (!TimedClick(state, session, save && Marks() == 1 ? macro : nullptr,
                        "the marked save was not bound and read back"))
            break;
        state.PauseTiming();
        const bool back = session.Bind(kBound);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError("the key was not given back its macro");
            break;
        }
    }
    session.End();
}
BENCHMARK(BM_BindOfMarkedSave)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
