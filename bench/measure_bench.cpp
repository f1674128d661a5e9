// Cost of the analysis of one sweep of both channels (makemeasurement), as run after every
// sweep: a 10 MHz-like sine with noise on CH1 and a square with sloped edges on CH2, with the
// levels of a settled earlier analysis.
#include "measure/Measurement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace kamre;

struct Sweeps {
    MvSweep ch1{}, ch2{};
    MeasurementState settled;

    Sweeps()
    {
        unsigned noise = 4711;
        for (int i = 0; i <= 650; ++i) {
            noise = noise * 1103515245u + 12345u;
            const double jitter = static_cast<double>((noise >> 16) % 11) - 5.0;
            ch1[static_cast<std::size_t>(i)] =
                500.0 * std::sin(2.0 * std::numbers::pi * i / 64.0) + jitter;
            const int t = i % 128;
            const double level = t < 56    ? 400.0
                                 : t < 64  ? 400.0 - (t - 56) * 50.0
                                 : t < 120 ? 0.0
                                           : (t - 120) * 50.0;
            ch2[static_cast<std::size_t>(i)] = level + jitter;
        }
        const QLocale c = QLocale::c();
        for (int n = 0; n < 3; ++n) makemeasurement(settled, true, ch1, ch2, 3.2e9, c);
    }
};

void BM_makemeasurement(benchmark::State& state)
{
    Sweeps s;
    const QLocale c = QLocale::c();
    for (auto _ : state) {
        MeasurementState meas = s.settled;
        const auto edges = makemeasurement(meas, true, s.ch1, s.ch2, 3.2e9, c);
        benchmark::DoNotOptimize(edges);
        benchmark::DoNotOptimize(meas);
    }
}
// The part of it that makes the 28 result texts of both channels.
void BM_formatResults(benchmark::State& state)
{
    Sweeps s;
    const QLocale c = QLocale::c();
    for (auto _ : state) {
        MeasurementState meas = s.settled;
        for (std::size_t ch = 0; ch < 2; ++ch)
            formatResults(meas.measText[ch], meas.measRec[ch], 3.2e9, c);
        benchmark::DoNotOptimize(meas);
    }
}
// Copying the settled state alone, which every iteration above includes.
void BM_copyState(benchmark::State& state)
{
    Sweeps s;
    for (auto _ : state) {
        MeasurementState meas = s.settled;
        benchmark::DoNotOptimize(meas);
    }
}
BENCHMARK(BM_makemeasurement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copyState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_formatResults)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
