// A full image from the device library's report thread to SigForm on the GUI thread:
// the request, the report callback's conversion into g_flashData and its blocking
// emits of the three page images and SigForm, received on this (GUI) thread as the
// pages receive them.
#include "device/DeviceEnumeration.h"
#include "device/GlobalState.h"
#include "device/HidReportCallback.h"
#include "device/PostMsg.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include "HIDUsb.h"
#include "SimBus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Takes the images and SigForm as the pages do, on the GUI thread.
class Pages : public QObject {
public:
    Pages()
    {
        for (auto signal :
             {&PostMsg::SigUpDataLightUIButton, &PostMsg::SigUpDataLightLight, &PostMsg::SigUpDataLightSensor})
            PostMsg::Connect(signal, this, [this](FlashDataMap image) { lastImage = image; });
        PostMsg::Connect(&PostMsg::SigForm, this, [this] { ++forms; });
    }
    FlashDataMap lastImage{};
    int forms = 0;
};

// The default bus without writing the device memory through to disk, so that the
// program's side is measured, not the disk.
const char* const kRoster =
    "[Bus]\nDevices = R4, M1\nPersist = 0\n"
    "[R4]\nKind = receiver\nClass = 4\nPort = 1\n"
    "[M1]\nKind = mouse\nPort = 3\nPairedTo = R4\nBattery = 80\n";

void BM_FullImageToSigForm(benchmark::State& state)
{
    hidusb::SimBus::reset(QString::fromLatin1(kRoster), qEnvironmentVariable("HIDUSB_DATA"));
    hidusb::SimBus::setLatency(0);
    const QByteArray path = hidusb::SimBus::path(QStringLiteral("R4"));
    DeviceAllInfo selected;
    selected.Path = QString::fromLatin1(path);
    IdentifyDevice(&selected, path.constData());
    SetSelectedDevice(selected);
    SetDevicePath(path);
    Pages pages;
    UsbServerC_Start(g_devicePath, g_devicePath, HidReportCallback);

    for (auto _ : state) {
        const int before = pages.forms;
        if (UsbServer_ReadAllFlashData() != 1) {
            state.SkipWithError("request dropped");
            break;
        }
        while (pages.forms == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        hidusb::SimBus::waitIdle(2000); // the follow-up reads of each image
        state.ResumeTiming();
    }
    UsbServer_Exit();
    hidusb::SimBus::waitIdle(2000);
    if (pages.lastImage.DpiStageCount == 0)
        state.SkipWithError("no image reached the pages");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullImageToSigForm)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir; // bus memory and per-user files stay here
    qputenv("HIDUSB_DATA", dir.filePath(QStringLiteral("simbus")).toLocal8Bit());
    platform::AppPaths::setUserRootForTesting(dir.filePath(QStringLiteral("user")));
    platform::MemoryRegistryStore registry;
    platform::RegistryStore::setInstanceForTesting(&registry);
    PostMsg::Instance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::RegistryStore::setInstanceForTesting(nullptr);
    return 0;
}
