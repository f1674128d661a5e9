// Cost of converting one block of 650 samples as the block reader does after it has read the
// bytes: the stretch over the screen points, the sample codes, the stored codes and millivolts,
// and the single-point trace update of every point.
#include "acquisition/SampleCodec.h"
#include "display/TraceBuffers.h"
#include "state/InstrumentState.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kamre;

void BM_blockConversion(benchmark::State& state)
{
    auto st = std::make_unique<InstrumentState>();
    st->blockPoints = 650;
    st->stepFactor = 1.0016; // "20ns/div"
    st->centerCodeCH1 = 2048;
    st->pxPerCodeCH1 = 0.16;
    st->inputFactorCH1 = 1.0;
    st->rangeFactorCH1 = 0.25;
    for (std::size_t j = 0; j < 1300; j += 2) {
        const unsigned code = 1024 + (j * 7) % 2048;
        st->rxBuffer[j] = static_cast<std::uint8_t>(code >> 8);
        st->rxBuffer[j + 1] = static_cast<std::uint8_t>(code & 0xFF);
    }
    auto traces = std::make_unique<TraceBuffers>();
    for (auto _ : state) {
        const std::vector<int> sampleOf = stretchBlock(st->stepFactor, st->blockPoints);
        for (int k = 1; k <= st->blockPoints; ++k) {
            const auto j = static_cast<std::size_t>(2 * sampleOf[static_cast<std::size_t>(k)]);
            const StoredSample s =
                storeSample(sampleCode(st->rxBuffer[j], st->rxBuffer[j + 1], kBlockHighLimit),
                            false, st->softOffsetCH1, st->rangeFactorCH1, st->inputFactorCH1);
            st->samplesCH1[static_cast<std::size_t>(k)] = s.code;
            st->mvCH1[static_cast<std::size_t>(k)] = s.mv;
            traces->refreshCH1(*st, static_cast<std::int16_t>(k));
        }
        benchmark::DoNotOptimize(traces->traceCH1().data());
    }
}
BENCHMARK(BM_blockConversion)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
