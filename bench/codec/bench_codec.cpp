// Encode and decode of a full flash image: factory settings plus a macro store
// filled to its 882 events.
#include "FlashCodec.h"

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// Times the two directions of the flash codec separately on the same prepared record. The encoder
// gets the record itself, the decoder an image encoded from it before the loop starts, so neither
// timing includes the preparation.
FlashDataMap fullRecord()
{
    FlashDataMap rec = hidusb::factoryRecord();
    int left = hidusb::kMaxStoredEvents;
    for (int k = 0; k < 16; ++k) {
        MacroBlock& block = rec.MacroBlocks[k];
        block.NameLength = 6;
        std::copy_n("Macro", 5, block.Name);
        block.Name[5] = static_cast<uint8_t>('A' + k);
        // Keys are filled in order until the budget runs out, so later blocks may get fewer events
        // or zero. Taking the minimum with left keeps it from dropping below zero.
        block.EventCount = static_cast<uint8_t>(std::min(hidusb::kMaxEventsPerKey, left));
        left -= block.EventCount;
        for (int i = 0; i < block.EventCount; ++i)
            block.Events[i] = KeyEvent{uint8_t(i & 1), 1, uint16_t(4 + i % 26), uint32_t(10 + i)};
    }
    return rec;
}

void BM_Encode(benchmark::State& state)
{
    const FlashDataMap rec = fullRecord();
    for (auto _ : state) {
        hidusb::EncodeResult r = hidusb::encodeFlash(rec);
        benchmark::DoNotOptimize(r.flash.data());
    }
    state.SetBytesProcessed(state.iterations() * hidusb::kFlashSize);
}

void BM_Decode(benchmark::State& state)
{
    const QByteArray flash = hidusb::encodeFlash(fullRecord()).flash;
    FlashDataMap rec;
    for (auto _ : state) {
        hidusb::decodeFlash(reinterpret_cast<const unsigned char*>(flash.constData()), &rec);
        benchmark::DoNotOptimize(&rec);
        // Makes the decoder's writes to rec count as observed, so the compiler can't drop them.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * hidusb::kFlashSize);
}

} // namespace

BENCHMARK(BM_Encode);
BENCHMARK(BM_Decode);
BENCHMARK_MAIN();
