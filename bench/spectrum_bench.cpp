// Cost of one spectrum of a sweep (window, transform, levels in dBV and the peak) for the 640
// points, beside FFTW's own real-to-complex transform of the same length in the same run.
#include "analysis/Spectrum.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace kamre;

// A 10 MHz sine of 1 Vpp at 100ns/div with a little deterministic noise, in millivolts.
std::vector<double> sweep()
{
    std::vector<double> mv(Spectrum::kPoints);
    unsigned noise = 4711;
    for (std::size_t i = 0; i < mv.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        mv[i] = 500.0 * std::sin(2.0 * std::numbers::pi * double(i) / 64.0) +
                double((noise >> 16) % 11) - 5.0;
    }
    return mv;
}

void spectrumOf(benchmark::State& state, SpectrumWindow window)
{
    const std::vector<double> mv = sweep();
    Spectrum s;
    for (auto _ : state) {
        s.compute(mv, 1.0 / 640e6, window);
        benchmark::DoNotOptimize(s.levelsDbv().data());
        benchmark::DoNotOptimize(s.peak());
    }
}

void BM_spectrumHann(benchmark::State& state)
{
    spectrumOf(state, SpectrumWindow::Hann);
}
void BM_spectrumFlatTop(benchmark::State& state)
{
    spectrumOf(state, SpectrumWindow::FlatTop);
}

// The reference: FFTW alone, the same plan kind on the same length, input copied in as the
// spectrum copies its windowed input.
void BM_fftwR2c640(benchmark::State& state)
{
    const std::vector<double> mv = sweep();
    const int n = Spectrum::kPoints;
    double* in = fftw_alloc_real(std::size_t(n));
    fftw_complex* out = fftw_alloc_complex(std::size_t(n / 2 + 1));
    const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) in[i] = mv[std::size_t(i)];
        fftw_execute(plan);
        benchmark::DoNotOptimize(out[1][0]);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

BENCHMARK(BM_spectrumHann);
BENCHMARK(BM_spectrumFlatTop);
BENCHMARK(BM_fftwR2c640);

} // namespace

BENCHMARK_MAIN();
