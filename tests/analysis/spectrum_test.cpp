// The spectrum against values worked out by hand (levels of tones and DC, the windows' loss
// between bins) and against a plain DFT of every bin.
#include "analysis/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <vector>

namespace kamre {
namespace {

constexpr int N = Spectrum::kPoints;
constexpr double kPi = std::numbers::pi;
// 100ns/div: 64 points per 100 ns, so the 640 points span 1 us and the bins are 1 MHz apart.
constexpr double kSecondsPerPoint = 100e-9 / 64;
constexpr double kBinHz = 1e6;

struct Tone {
    double bin; // frequency in bins, fractional between bins
    double amplitudeMv;
    double phase = 0.3;
};

std::vector<double> signal(std::initializer_list<Tone> tones, double dcMv = 0)
{
    std::vector<double> v(N, dcMv);
    for (const Tone& t : tones)
        for (int n = 0; n < N; ++n)
            v[std::size_t(n)] += t.amplitudeMv * std::cos(2 * kPi * t.bin * n / N + t.phase);
    return v;
}

double dbv(double volts)
{
    return 20 * std::log10(volts);
}

// The level a sine of amplitudeMv reads on its bin: its RMS in dBV.
double sineDbv(double amplitudeMv)
{
    return dbv(amplitudeMv / 1000 / std::numbers::sqrt2);
}

// Amplitude response half a bin off a tone, relative to on it, of the window of cosine terms
// a_k: with D(x) = sin(pi x) / (pi x) the response is a0 D(d) + sum a_k / 2 (D(d-k) + D(d+k)),
// which at d = 1/2 is (2 a0 + sum (-1)^k a_k / (2 (1/4 - k^2))) / pi, against a0 at d = 0.
double halfBinLossDb(const std::vector<double>& a)
{
    double sum = 2 * a[0];
    for (std::size_t k = 1; k < a.size(); ++k)
        sum += (k % 2 ? -1.0 : 1.0) * a[k] / (2 * (0.25 - double(k * k)));
    return dbv(sum / kPi / a[0]);
}

struct WindowCase {
    SpectrumWindow window;
    std::vector<double> a; // the published cosine terms: w[n] = sum (-1)^k a_k cos(2 pi k n / N)
    double scallopDb;      // worked out by hand
    double tolDb;          // besides the window's own loss, the mirror tone's leakage
};

const std::vector<double> kFlatTopTerms{0.21557895, 0.41663158, 0.277263158, 0.083578947,
                                        0.006947368};

// Rectangular: 2/pi (-3.92 dB); Hann: (2/pi) / (3/4) = 8 / (3 pi) (-1.42 dB); the five-term
// flat-top: -0.0098 dB.
const WindowCase kWindows[] = {
    {SpectrumWindow::Rectangular, {1.0}, dbv(2 / kPi), 0.02},
    {SpectrumWindow::Hann, {0.5, 0.5}, dbv(8 / (3 * kPi)), 0.005},
    {SpectrumWindow::FlatTop, kFlatTopTerms, halfBinLossDb(kFlatTopTerms), 0.002},
};

TEST(Spectrum, HandValuesOfTheWindowsLossBetweenBins)
{
    EXPECT_NEAR(kWindows[0].scallopDb, -3.92, 0.005);
    EXPECT_NEAR(kWindows[1].scallopDb, -1.42, 0.005);
    EXPECT_NEAR(kWindows[2].scallopDb, -0.01, 0.001);
}

TEST(Spectrum, ASineOnABinReadsItsRmsLevelAndFrequency)
{
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(spectrumWindowText(w.window).toStdString());
        Spectrum s;
        ASSERT_TRUE(s.compute(signal({{10, 500}}), kSecondsPerPoint, w.window));
        EXPECT_NEAR(s.binHz(), kBinHz, 1e-6);
        EXPECT_NEAR(s.nyquistHz(), 320e6, 1e-3);
        ASSERT_EQ(s.levelsDbv().size(), 321u);
        const SpectrumPeak p = s.peak();
        EXPECT_EQ(p.bin, 10);
        EXPECT_NEAR(p.frequencyHz, 10e6, 1e-3);
        EXPECT_NEAR(p.levelDbv, sineDbv(500), 1e-6); // -9.031 dBV
        EXPECT_NEAR(s.levelsDbv()[10], p.levelDbv, 1e-12);
    }
}

TEST(Spectrum, ASineBetweenBinsLosesWhatTheWindowScallops)
{
    // Half a bin above bin 100: far from 0 Hz, so that the mirror tone at -100.5 bins leaks little.
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(spectrumWindowText(w.window).toStdString());
        Spectrum s;
        ASSERT_TRUE(s.compute(signal({{100.5, 1000, 0.0}}), kSecondsPerPoint, w.window));
        const SpectrumPeak p = s.peak();
        EXPECT_TRUE(p.bin == 100 || p.bin == 101) << p.bin;
        // At the bin's centre, not at the tone.
        EXPECT_NEAR(p.frequencyHz, p.bin * kBinHz, 1e-3);
        EXPECT_NEAR(p.levelDbv - sineDbv(1000), w.scallopDb, w.tolDb);
        EXPECT_NEAR(s.levelsDbv()[100] - sineDbv(1000), w.scallopDb, w.tolDb);
        EXPECT_NEAR(s.levelsDbv()[101] - sineDbv(1000), w.scallopDb, w.tolDb);
    }
}

TEST(Spectrum, ADcLevelReadsAtZeroHertzAndLeaksOnlyIntoTheWindowsMainLobe)
{
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(spectrumWindowText(w.window).toStdString());
        Spectrum s;
        ASSERT_TRUE(s.compute(signal({}, -250), kSecondsPerPoint, w.window));
        EXPECT_NEAR(s.levelsDbv()[0], dbv(0.25), 1e-9); // -12.04 dBV
        // The window's term k moves a_k / 2 of the level to bin k, against a0 on bin 0; one-sided,
        // that reads sqrt 2 higher.
        const std::size_t K = w.a.size() - 1;
        for (std::size_t k = 1; k <= K; ++k)
            EXPECT_NEAR(s.levelsDbv()[k], dbv(0.25 * w.a[k] / (2 * w.a[0]) * std::numbers::sqrt2),
                        1e-6)
                << k;
        // Beyond it, only rounding: far below.
        for (std::size_t k = K + 1; k < 321; ++k) EXPECT_LT(s.levelsDbv()[k], -200) << k;
    }
}

TEST(Spectrum, ThePeakIsNeverZeroHertz)
{
    // A small sine on a large DC level (rectangular: DC stays on its bin).
    Spectrum s;
    ASSERT_TRUE(s.compute(signal({{37, 10}}, 800), kSecondsPerPoint, SpectrumWindow::Rectangular));
    EXPECT_EQ(s.peak().bin, 37);
    EXPECT_NEAR(s.peak().frequencyHz, 37e6, 1e-3);
    EXPECT_NEAR(s.peak().levelDbv, sineDbv(10), 1e-6);
    EXPECT_NEAR(s.levelsDbv()[0], dbv(0.8), 1e-6);
}

TEST(Spectrum, AToneAtTheNyquistFrequencyReadsItsRms)
{
    // +A, -A, +A, ...: RMS A, and no mirror image to add.
    Spectrum s;
    ASSERT_TRUE(
        s.compute(signal({{320, 300, 0.0}}), kSecondsPerPoint, SpectrumWindow::Rectangular));
    EXPECT_EQ(s.peak().bin, 320);
    EXPECT_NEAR(s.peak().frequencyHz, 320e6, 1e-3);
    EXPECT_NEAR(s.peak().levelDbv, dbv(0.3), 1e-9);
}

TEST(Spectrum, HannFindsAToneSixtyDecibelsBelowAnotherBetweenBins)
{
    // 1 V half a bin off bin 50 and 1 mV on bin 150.
    const std::vector<double> v = signal({{50.5, 1000}, {150, 1}});
    Spectrum s;
    ASSERT_TRUE(s.compute(v, kSecondsPerPoint, SpectrumWindow::Hann));
    const std::vector<double>& L = s.levelsDbv();
    EXPECT_TRUE(s.peak().bin == 50 || s.peak().bin == 51);
    EXPECT_NEAR(L[150], sineDbv(1), 0.05); // -63.01 dBV
    // It stands out of what the strong tone leaks there.
    EXPECT_LT(L[140], L[150] - 40);
    EXPECT_LT(L[160], L[150] - 40);

    // Through the rectangular window the strong tone's leakage (about 1/(pi 100) of it, some
    // -50 dB) buries it.
    ASSERT_TRUE(s.compute(v, kSecondsPerPoint, SpectrumWindow::Rectangular));
    EXPECT_GT(std::abs(s.levelsDbv()[150] - sineDbv(1)), 3.0);
    EXPECT_GT(s.levelsDbv()[140], sineDbv(1));
}

// A plain DFT of the windowed signal, bin by bin, with the windows written from their
// definitions.
std::vector<double> referenceDbv(const std::vector<double>& mv, SpectrumWindow window)
{
    std::vector<double> w(N);
    for (int n = 0; n < N; ++n) {
        const double x = 2 * kPi * n / N;
        switch (window) {
        case SpectrumWindow::Rectangular:
            w[std::size_t(n)] = 1;
            break;
        case SpectrumWindow::Hann:
            w[std::size_t(n)] = std::pow(std::sin(x / 2), 2);
            break;
        case SpectrumWindow::FlatTop:
            w[std::size_t(n)] = 0.21557895 - 0.41663158 * std::cos(x) +
                                0.277263158 * std::cos(2 * x) - 0.083578947 * std::cos(3 * x) +
                                0.006947368 * std::cos(4 * x);
            break;
        }
    }
    double gain = 0;
    for (double x : w) gain += x;
    std::vector<double> out;
    for (int k = 0; k <= N / 2; ++k) {
        std::complex<double> sum;
        for (int n = 0; n < N; ++n)
            sum += mv[std::size_t(n)] * w[std::size_t(n)] *
                   std::polar(1.0, -2 * kPi * double((long(k) * n) % N) / N);
        const double oneSided = (k == 0 || k == N / 2) ? 1.0 : std::numbers::sqrt2;
        out.push_back(dbv(std::abs(sum) / gain * oneSided / 1000));
    }
    return out;
}

TEST(Spectrum, EveryBinAgreesWithAPlainDft)
{
    // Tones on and between bins, DC and something at every bin (a ramp), all windows.
    std::vector<double> v = signal({{3.3, 200, 1.0}, {77, 50, 2.0}, {250.25, 5, 0.5}}, 40);
    for (int n = 0; n < N; ++n) v[std::size_t(n)] += 0.05 * n;
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(spectrumWindowText(w.window).toStdString());
        Spectrum s;
        ASSERT_TRUE(s.compute(v, kSecondsPerPoint, w.window));
        const std::vector<double> ref = referenceDbv(v, w.window);
        for (int k = 0; k <= N / 2; ++k)
            EXPECT_NEAR(s.levelsDbv()[std::size_t(k)], ref[std::size_t(k)], 1e-6) << "bin " << k;
    }
}

TEST(Spectrum, RefusesAWrongCountOrSpacingAndKeepsWhatItHad)
{
    Spectrum s;
    EXPECT_FALSE(s.valid());
    EXPECT_FALSE(s.compute(std::vector<double>(639, 1.0), kSecondsPerPoint, SpectrumWindow::Hann));
    EXPECT_FALSE(s.valid());
    ASSERT_TRUE(s.compute(signal({{10, 500}}), kSecondsPerPoint, SpectrumWindow::Hann));
    for (double spacing : {0.0, -1e-9, std::nan("")})
        EXPECT_FALSE(s.compute(signal({{20, 500}}), spacing, SpectrumWindow::Hann)) << spacing;
    EXPECT_EQ(s.peak().bin, 10);
    EXPECT_NEAR(s.binHz(), kBinHz, 1e-6);
}

TEST(Spectrum, SilenceReadsTheFloorAndNoLevelIsInfinite)
{
    Spectrum s;
    ASSERT_TRUE(s.compute(std::vector<double>(N, 0.0), kSecondsPerPoint, SpectrumWindow::Hann));
    for (double l : s.levelsDbv()) EXPECT_EQ(l, Spectrum::kFloorDbv);
    EXPECT_EQ(s.peak().bin, 1); // the lowest of equal bins
}

TEST(Spectrum, WindowWords)
{
    const struct {
        const char* word;
        std::optional<SpectrumWindow> window;
    } cases[] = {
        {"HANN", SpectrumWindow::Hann},
        {"hann", SpectrumWindow::Hann},
        {"RECT", SpectrumWindow::Rectangular},
        {"rectangular", SpectrumWindow::Rectangular},
        {"FLAT", SpectrumWindow::FlatTop},
        {"FlatTop", SpectrumWindow::FlatTop},
        {"RECTA", std::nullopt},
        {"FLA", std::nullopt},
        {"HAN", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spectrumWindowFromKey(QString::fromLatin1(c.word)), c.window) << c.word;
    for (SpectrumWindow w :
         {SpectrumWindow::Rectangular, SpectrumWindow::Hann, SpectrumWindow::FlatTop})
        EXPECT_EQ(spectrumWindowFromKey(spectrumWindowKey(w)), w);
}

} // namespace
} // namespace kamre
