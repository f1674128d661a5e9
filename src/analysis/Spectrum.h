// The magnitude spectrum of a sweep: a window function, FFTW's real-to-complex transform and
// the levels in dBV (RMS) from 0 Hz to the Nyquist frequency, with the highest peak.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kamre {

enum class SpectrumWindow { Rectangular, Hann, FlatTop };

// "RECTangular", "HANN", "FLATtop": the words settings and remote commands store.
QString spectrumWindowKey(SpectrumWindow w);
// The window of a word in its long form as spectrumWindowKey gives it or its short form (the
// capitals: "RECT", "FLAT"), case-insensitive; nothing for another word.
std::optional<SpectrumWindow> spectrumWindowFromKey(const QString& word);
// "Rectangular", "Hann", "Flat-top": what the view's list shows.
QString spectrumWindowText(SpectrumWindow w);

// The highest bin other than 0 Hz, at the bin's centre frequency.
struct SpectrumPeak {
    int bin = 0;
    double frequencyHz = 0;
    double levelDbv = 0;
};

class Spectrum {
public:
    // Points a spectrum is taken of: the 640 screen points of a sweep.
    static constexpr int kPoints = 640;
    // Levels below this (1 pV, and exact zeros) read as it, so that every level is finite.
    static constexpr double kFloorDbv = -240.0;

    // A spectrum of `points` samples (even, at least 2; another count is taken down to even):
    // bins 0 .. points / 2.
    explicit Spectrum(int points = kPoints);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    int points() const { return m_points; }
    int bins() const { return m_points / 2 + 1; }

    // Takes the spectrum of `millivolts` (exactly points() values, one per point, spaced
    // secondsPerPoint apart) through window w. A sine of amplitude A volts centred on a bin reads
    // 20 log10(A / sqrt 2) dBV there; a constant level D reads 20 log10 |D| at 0 Hz. False (and
    // nothing changed) for a wrong count or a spacing that is not positive.
    bool compute(std::span<const double> millivolts, double secondsPerPoint, SpectrumWindow w);

    // Whether a spectrum has been computed.
    bool valid() const { return m_valid; }
    // The levels of bins 0 .. bins() - 1 in dBV RMS.
    const std::vector<double>& levelsDbv() const { return m_levels; }
    // The spacing of the bins: 1 / (points x secondsPerPoint).
    double binHz() const { return m_binHz; }
    double nyquistHz() const { return m_binHz * (m_points / 2); }
    SpectrumPeak peak() const { return m_peak; }
    SpectrumWindow window() const { return m_window; }

private:
    struct Buffers;
    void makeWindow(SpectrumWindow w);

    int m_points;
    std::unique_ptr<Buffers> m_buf; // FFTW's aligned arrays and the plan of this length
    std::vector<double> m_windowValues;
    std::optional<SpectrumWindow> m_windowMade;
    double m_coherentGain = 1; // the window's sum
    std::vector<double> m_levels;
    double m_binHz = 0;
    SpectrumPeak m_peak;
    SpectrumWindow m_window = SpectrumWindow::Hann;
    bool m_valid = false;
};

} // namespace kamre
