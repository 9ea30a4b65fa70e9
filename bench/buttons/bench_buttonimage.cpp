// A whole device image emitted on a report thread, through the hub's blocking connection,
// into the button page: the mirror, the sixteen row labels and the debounce controls. The
// report thread waits until the page has taken it, so this is the time it is held up.
#include "app/ApplicationTheme.h"
#include "device/ConfigIni.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/buttons/Buttoninterface.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include "SimBus.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

FlashDataMap SampleImage(int round)
{
    FlashDataMap image{};
    for (int k = 0; k < 16; ++k)
        image.KeyAssignments[k] = {quint8(k % 2 ? 1 : 2), quint8(k % 2 ? 1 << (k % 5) : 1 + k % 3), 0};
    image.KeyDebounce = quint8(round % 31);
    image.ReleaseDebounce = quint8(round % 31);
    image.WheelDebounce = quint8(10 * (1 + round % 10));
    return image;
}

void BM_ImageIntoButtonPage(benchmark::State& state)
{
    QCoreApplication& app = *QCoreApplication::instance();
    auto page = std::make_unique<Buttoninterface>(nullptr);
    if (g_onlineCheckTimer)
        g_onlineCheckTimer->stop();
    int round = 0;
    for (auto _ : state) {
        const FlashDataMap image = SampleImage(round++);
        std::atomic<bool> done{false};
        std::unique_ptr<QThread> report(
            QThread::create([&image] { PostMsg::Instance()->EmitSigUpDataLightUIButton(image); }));
        // The thread's end is posted to this thread, so the loop below wakes for it.
        QObject::connect(
            report.get(), &QThread::finished, &app, [&done] { done = true; }, Qt::QueuedConnection);
        report->start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        report->wait();
    }
    if (!g_buttonPageLoaded)
        state.SkipWithError("the page did not take the image");
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImageIntoButtonPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ApplyApplicationTheme(); // as the program does before it builds anything
    QTemporaryDir dir;       // per-user files stay here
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
