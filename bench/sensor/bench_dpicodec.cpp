// Encoding and decoding every DPI step of a model: the shipped formula model over its
// whole grid, and a 16-bit model through its definitions table.

#include "pages/sensor/DpiCodec.h"

#include <benchmark/benchmark.h>

namespace {

// Times each grid value of a model being encoded to a stage code and decoded back. Both models
// share one loop: the first carries an empty definitions table, the second a table parsed from
// generated text. Building the model and its grid stays outside the timing.
struct Model {
    QString Name;
    DpiRanges Ranges;
    SensorDefinitions Table;
};

Model Formula3950()
{
    return {QStringLiteral("3950"), ParseDpiRanges(QString("50,30000,50,0x00").split(',')), {}};
}

Model Table3955()
{
    QByteArray bytes;
    // Writes 520 definitions, each valued one below its DPI: 800 gives the name
    // SENSOR_3955_DPI_800, a tab and 799.
    for (int dpi = 50; dpi <= 26000; dpi += 50)
        bytes += "#define SENSOR_3955_DPI_" + QByteArray::number(dpi) + "\t" + QByteArray::number(dpi - 1) + "\n";
    return {QStringLiteral("3955"), ParseDpiRanges(QString("50,26000,50,26100,52000,100,0x22").split(',')),
            ParseSensorDefinitions(bytes)};
}

void RoundTrip(benchmark::State& state, const Model& model)
{
    const QVector<int> grid = DpiGridValues(model.Ranges);
    for (auto _ : state) {
        int sum = 0;
        for (int dpi : grid) {
            const StageCode code = EncodeDpi(model.Name, dpi, 0, model.Ranges, model.Table.View());
            sum += DecodeDpi(code.Code, code.Nibbles, model.Name, model.Table.View());
        }
        benchmark::DoNotOptimize(sum);
    }
    // An item is one value encoded and decoded, which keeps rates comparable between grids of
    // different lengths.
    state.SetItemsProcessed(state.iterations() * grid.size());
}

void BM_RoundTrip3950Formula(benchmark::State& state)
{
    RoundTrip(state, Formula3950());
}
BENCHMARK(BM_RoundTrip3950Formula);

void BM_RoundTrip3955Table(benchmark::State& state)
{
    RoundTrip(state, Table3955());
}
BENCHMARK(BM_RoundTrip3955Table);

} // namespace

BENCHMARK_MAIN();
