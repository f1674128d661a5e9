// The magnitude spectrum over FFTW. Plans are made in one place, once per length, under a lock:
// FFTW's planner is not thread-safe, its execution on new arrays is.
#include "analysis/Spectrum.h"

#include <fftw3.h>

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace kamre {

namespace {

// The plans of every length used so far, destroyed when the program ends.
class PlanCache {
public:
    ~PlanCache()
    {
        for (auto& [n, plan] : m_plans) fftw_destroy_plan(plan);
    }

    // The real-to-complex plan of length n, made on first use. It runs on any arrays from
    // fftw_malloc (they share its alignment) through fftw_execute_dft_r2c.
    fftw_plan plan(int n)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_plans.find(n); it != m_plans.end()) return it->second;
        double* in = fftw_alloc_real(std::size_t(n));
        fftw_complex* out = fftw_alloc_complex(std::size_t(n / 2 + 1));
        // Estimated rather than measured: the same plan (and the same rounding) on every run.
        const fftw_plan p = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
        fftw_free(in);
        fftw_free(out);
        m_plans.emplace(n, p);
        return p;
    }

private:
    std::mutex m_mutex;
    std::map<int, fftw_plan> m_plans;
};

fftw_plan planFor(int n)
{
    static PlanCache cache;
    return cache.plan(n);
}

// Cosine-sum windows, w[n] = sum_k (-1)^k a_k cos(2 pi k n / N), periodic (the form whose DFT
// is exact on the bins). The flat-top's five terms keep a tone between bins within 0.01 dB.
constexpr std::array<double, 1> kRectangular{1.0};
constexpr std::array<double, 2> kHann{0.5, 0.5};
constexpr std::array<double, 5> kFlatTop{0.21557895, 0.41663158, 0.277263158, 0.083578947,
                                         0.006947368};

std::span<const double> coefficients(SpectrumWindow w)
{
    switch (w) {
    case SpectrumWindow::Rectangular:
        return kRectangular;
    case SpectrumWindow::Hann:
        return kHann;
    case SpectrumWindow::FlatTop:
        return kFlatTop;
    }
    return kRectangular;
}

struct WindowName {
    SpectrumWindow window;
    const char* key; // long form, the short form in capitals
    const char* text;
};
constexpr std::array<WindowName, 3> kWindowNames{{
    {SpectrumWindow::Rectangular, "RECTangular", "Rectangular"},
    {SpectrumWindow::Hann, "HANN", "Hann"},
    {SpectrumWindow::FlatTop, "FLATtop", "Flat-top"},
}};

const WindowName& nameOf(SpectrumWindow w)
{
    for (const WindowName& n : kWindowNames)
        if (n.window == w) return n;
    return kWindowNames[1];
}

} // namespace

QString spectrumWindowKey(SpectrumWindow w)
{
    return QString::fromLatin1(nameOf(w).key);
}

QString spectrumWindowText(SpectrumWindow w)
{
    return QString::fromLatin1(nameOf(w).text);
}

std::optional<SpectrumWindow> spectrumWindowFromKey(const QString& word)
{
    const QString upper = word.toUpper();
    for (const WindowName& n : kWindowNames) {
        const QString key = QString::fromLatin1(n.key);
        qsizetype shortLength = 0;
        while (shortLength < key.size() && key[shortLength].isUpper()) ++shortLength;
        if (upper == key.left(shortLength) || upper == key.toUpper()) return n.window;
    }
    return std::nullopt;
}

struct Spectrum::Buffers {
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;
};

Spectrum::Spectrum(int points)
    : m_points(points < 2 ? 2 : points - points % 2), m_buf(std::make_unique<Buffers>()),
      m_levels(std::size_t(bins()), kFloorDbv)
{
    m_buf->in = fftw_alloc_real(std::size_t(m_points));
    m_buf->out = fftw_alloc_complex(std::size_t(bins()));
    m_buf->plan = planFor(m_points);
}

Spectrum::~Spectrum()
{
    fftw_free(m_buf->in);
    fftw_free(m_buf->out);
}

void Spectrum::makeWindow(SpectrumWindow w)
{
    if (m_windowMade == w) return;
    const std::span<const double> a = coefficients(w);
    m_windowValues.assign(std::size_t(m_points), 0.0);
    m_coherentGain = 0;
    for (int n = 0; n < m_points; ++n) {
        double v = 0;
        for (std::size_t k = 0; k < a.size(); ++k) {
            const double sign = k % 2 == 0 ? 1.0 : -1.0;
            v += sign * a[k] * std::cos(2.0 * std::numbers::pi * double(k) * n / m_points);
        }
        m_windowValues[std::size_t(n)] = v;
        m_coherentGain += v;
    }
    m_windowMade = w;
}

bool Spectrum::compute(std::span<const double> millivolts, double secondsPerPoint, SpectrumWindow w)
{
    if (millivolts.size() != std::size_t(m_points) || !(secondsPerPoint > 0) ||
        !std::isfinite(secondsPerPoint))
        return false;
    makeWindow(w);
    for (std::size_t n = 0; n < millivolts.size(); ++n)
        m_buf->in[n] = millivolts[n] * m_windowValues[n];
    fftw_execute_dft_r2c(m_buf->plan, m_buf->in, m_buf->out);

    // |X_k| / sum(w) is the amplitude of a tone on bin k split over k and -k: the one-sided RMS
    // is twice that over sqrt 2. 0 Hz and the Nyquist bin have no mirror image. Millivolts to
    // volts.
    const double toVolts = 1e-3 / m_coherentGain;
    const double floorVolts = std::pow(10.0, kFloorDbv / 20.0);
    const int last = m_points / 2;
    m_peak = SpectrumPeak{};
    for (int k = 0; k <= last; ++k) {
        const double re = m_buf->out[k][0];
        const double im = m_buf->out[k][1];
        double rms = std::hypot(re, im) * toVolts;
        if (k != 0 && k != last) rms *= std::numbers::sqrt2;
        const double dbv = rms > floorVolts ? 20.0 * std::log10(rms) : kFloorDbv;
        m_levels[std::size_t(k)] = dbv;
        if (k > 0 && (m_peak.bin == 0 || dbv > m_peak.levelDbv)) m_peak = {k, 0.0, dbv};
    }
    m_binHz = 1.0 / (m_points * secondsPerPoint);
    m_peak.frequencyHz = m_peak.bin * m_binHz;
    m_window = w;
    m_valid = true;
    return true;
}

} // namespace kamre
