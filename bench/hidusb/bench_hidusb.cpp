// One full-image request to its report callback, at zero latency, through the
// report thread of the simulated bus.
#include "HIDUsb.h"
#include "SimBus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

namespace {

// Times requests one at a time: the loop sends a request, then sleeps until the callback on the
// report thread has raised the shared count. The mutex guards the count and the payload length,
// and the condition variable carries the wake-up. main sets HIDUSB_DATA before the benchmarks run
// because the bus reset reads it.
std::mutex g_mutex;
std::condition_variable g_arrived;
int g_reports = 0;
// Overwritten by each report, so the check after the loop sees the last size.
int g_bytes = 0;

void onReport(const unsigned char*, int, const unsigned char*, int payloadLength)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_reports;
    g_bytes = payloadLength;
    g_arrived.notify_one();
}

void BM_FullImageRoundTrip(benchmark::State& state)
{
    hidusb::SimBus::reset(QString(), qEnvironmentVariable("HIDUSB_DATA"));
    hidusb::SimBus::setLatency(0);
    const QByteArray path = hidusb::SimBus::path(QStringLiteral("R4"));
    UsbServerC_Start(path.constData(), path.constData(), onReport);
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(g_mutex);
        const int before = g_reports;
        // Released before the request because the callback takes the same mutex. A report arriving
        // before the wait isn't lost: with before at 4 and g_reports already 5, the wait returns
        // at once.
        lock.unlock();
        if (UsbServer_ReadAllFlashData() != 1) {
            state.SkipWithError("request dropped");
            break;
        }
        lock.lock();
        g_arrived.wait(lock, [before] { return g_reports > before; });
    }
    UsbServer_Exit();
    if (g_bytes != 6988)
        state.SkipWithError("unexpected payload size");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullImageRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir; // the bus keeps its memory here, never in the per-user folder
    qputenv("HIDUSB_DATA", dir.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
