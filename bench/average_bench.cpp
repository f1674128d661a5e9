// Cost of one sweep's averaging of one channel (640 points staged as they arrive, then the
// commit), at the counts 16 and 256, beside the plain loop that sums the last N sweeps in
// double and divides, run on the same data in the same program.
#include "analysis/SweepAverage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace kamre;

constexpr int kPts = SweepAverage::kPoints;

struct Sweeps {
    std::vector<std::vector<std::int16_t>> code;
    std::vector<std::vector<double>> mv;

    explicit Sweeps(int n)
    {
        unsigned noise = 4711;
        for (int k = 0; k < n; ++k) {
            code.emplace_back(kPts, 2048);
            mv.emplace_back(kPts, 0.0);
            for (int i = 1; i < kPts; ++i) {
                noise = noise * 1103515245u + 12345u;
                const int c =
                    2048 + int(1500.0 * std::sin(i / 40.0)) + int((noise >> 16) % 61) - 30;
                code.back()[std::size_t(i)] = std::int16_t(c);
                mv.back()[std::size_t(i)] = (double(c) - 2048.0) * (1.0 / 6.0);
            }
        }
    }
};

void BM_SweepAverage(benchmark::State& state, AverageMode mode)
{
    const int n = int(state.range(0));
    const Sweeps s(n);
    SweepAverage a;
    a.configure(n, mode);
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& code = s.code[k];
        const auto& mv = s.mv[k];
        double last = 0.0;
        for (int i = 1; i <= SweepAverage::kLastPoint; ++i)
            last += a.stage(i, code[std::size_t(i)], mv[std::size_t(i)]).mv;
        a.commit();
        benchmark::DoNotOptimize(last);
        k = (k + 1) % std::size_t(n);
    }
}

void BM_SweepAverageRunning(benchmark::State& state)
{
    BM_SweepAverage(state, AverageMode::Running);
}

void BM_SweepAverageExponential(benchmark::State& state)
{
    BM_SweepAverage(state, AverageMode::Exponential);
}

// The plain loop: per point, the sum of the last N sweeps in double, divided by N.
void BM_PlainMeanLoop(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Sweeps s(n);
    std::vector<double> out(kPts, 0.0);
    for (auto _ : state) {
        for (int i = 1; i < kPts; ++i) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += s.mv[std::size_t(k)][std::size_t(i)];
            out[std::size_t(i)] = sum / n;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SweepAverageRunning)->Arg(16)->Arg(256);
BENCHMARK(BM_SweepAverageExponential)->Arg(16)->Arg(256);
BENCHMARK(BM_PlainMeanLoop)->Arg(16)->Arg(256);

} // namespace

BENCHMARK_MAIN();
