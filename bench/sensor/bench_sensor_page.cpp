// One whole device image through the hub into the sensor page: the fill that runs each
// time the mouse's image arrives (stage values decoded, every panel set). Private folders,
// offscreen, the shipped Config.ini and sensor definitions.

#include "app/ApplicationTheme.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "pages/sensor/Sensor.h"

#include "SimBus.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ImageIntoSensorPage(benchmark::State& state)
{
    Sensor page(nullptr);
    page.show();
    FlashDataMap image = hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
    int stage = 0;
    for (auto _ : state) {
        // A different current stage each time, so every fill changes what is shown.
        image.CurrentDpiStage = quint8(stage++ % 4);
        PostMsg::Instance()->EmitSigUpDataSensorUIB(image);
    }
}
BENCHMARK(BM_ImageIntoSensorPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* name : {"home", "data", "config", "run"})
        QDir(home.path()).mkpath(QLatin1String(name));
    qputenv("HOME", QFile::encodeName(home.filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("run")));
    qputenv("HIDUSB_DATA", QFile::encodeName(home.filePath("simbus")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyApplicationTheme(); // as the program does before it builds anything
    hidusb::SimBus::reset(QString(), home.filePath("simbus"));
    g_userEditEnabled = true;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
