// Start-up: from the update check to the first painted top window, with the home
// page and the device page's seven pages built. Runs on the simulated bus with
// private folders. A cold start: one construction per process, in per-user folders
// made fresh for it, as a user starts the program (a second construction in the same
// process would find warm caches and an existing Macro.ini); run the process again
// for more samples. bench_startup measures exec to first paint of the program itself.

#include "app/DialogMain.h"
#include "app/ProgramStart.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Notes the first paint of a top-level window.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->inherits("DialogMain"))
            painted = true;
        return false;
    }
    bool painted = false;
};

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
        start.reset();
        StopUsbChanged();
        UsbServer_Exit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(BM_StartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program writes goes to private folders.
    QTemporaryDir home;
    for (const char* name : {"data", "config", "run"})
        QDir(home.path()).mkpath(QLatin1String(name));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("run")));
    qputenv("HIDUSB_DATA", QFile::encodeName(home.filePath("simbus")));
    qunsetenv("HIDUSB_ROSTER");

    PrepareUserFolders();
    PrepareDisplay();
    QApplication app(argc, argv);
    platform::MemoryRegistryStore registry;
    platform::RegistryStore::setInstanceForTesting(&registry);
    hidusb::SimBus::reset(QString(), home.filePath("simbus"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::RegistryStore::setInstanceForTesting(nullptr);
    return 0;
}
