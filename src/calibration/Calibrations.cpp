// Gain, offset, time-base scale and software offset arithmetic.
#include "calibration/Calibrations.h"

#include "calibration/CalRecord.h"
#include "util/Rounding.h"

namespace kamre {

namespace {

// A computed word: rounded, and kept only when it is a flash word.
CalResult word(double value)
{
    // Rounding comes before the range check, so 65535.4 is accepted as 65535. The negated
    // comparison also turns away a NaN, which fails both tests.
    const double r = roundHalfEven(value);
    if (!(r >= 0.0 && r <= double(kCalWordMax)))
        return {CalOutcome::NotAWord, saturateTo<std::int32_t>(r)};
    return {CalOutcome::Ok, static_cast<std::int32_t>(r)};
}

constexpr double kQuietVppMv = 30.0;
constexpr std::int32_t kReferenceHz = 10000000;
constexpr std::int32_t kCentreCode = 2048;
constexpr std::size_t kFirstMeanPoint = 5;
constexpr std::size_t kLastMeanPoint = 505;
constexpr int kSoftOffsetLimit = 300;

} // namespace

CalResult gainCalibration(std::int32_t stored, double vppMv, double targetMv)
{
    // The zero test must follow the rounding, since 0.3 mV also becomes 0 and would be divided by.
    // Example: stored 20000, 610.4 mV measured, target 600: a = 610, the ratio is about 0.984 and
    // the new word 19672. An empty result means OutOfRange.
    const std::int32_t a = toInt32Even(vppMv);
    if (a == 0) return {};
    const double ratio = targetMv / double(a);
    if (!(ratio > 0.9 && ratio < 1.1)) return {};
    return word(double(stored) * ratio);
}

bool offsetSignalsQuiet(double vppCH1Mv, double vppCH2Mv)
{
    return vppCH1Mv < kQuietVppMv && vppCH2Mv < kQuietVppMv;
}

bool offsetRangesSelected(bool highGain, int vdivCH1, int vdivCH2)
{
    // Index 4 is the border between the two gains. A missing selection, -1, fails in either
    // branch.
    if (highGain) return vdivCH1 >= kVdivHighGain && vdivCH2 >= kVdivHighGain;
    return vdivCH1 >= 0 && vdivCH1 < kVdivHighGain && vdivCH2 >= 0 && vdivCH2 < kVdivHighGain;
}

int offsetStepsPerMv(bool highGain, bool viaTrigger)
{
    const int steps = highGain ? 6 : 2;
    return viaTrigger ? steps / 2 : steps;
}

CalResult offsetCalibration(std::int32_t stored, double meanMv, int stepsPerMv)
{
    // A positive mean lowers the word: 12.3 mV at 6 steps per mV is 73.8, rounded to 74, so a
    // stored 5000 becomes 4926.
    const std::int16_t d = toInt16Even(meanMv * stepsPerMv);
    return word(double(stored) - double(d));
}

std::int32_t measuredFrequencyHz(double cyclesPerPoint, double ptsPerSecond)
{
    return toInt32Even(cyclesPerPoint * ptsPerSecond);
}

CalResult timeBaseCalibration(std::int32_t stored, std::int32_t frequencyHz)
{
    if (!(frequencyHz > 9000000 && frequencyHz < 11000000)) return {};
    // The relative deviation from the reference, positive when the measured frequency is low.
    // Example: 10002000 Hz gives -0.0002, so a stored 30000 becomes 29994.
    const double d = double(kReferenceHz - frequencyHz) / double(kReferenceHz);
    return word(double(stored) * d + double(stored));
}

std::optional<std::int16_t> softwareOffset(const SampleArray& samples)
{
    std::int32_t sum = 0;
    // Both ends are included, so 501 points are summed and n below must count the same way.
    for (std::size_t i = kFirstMeanPoint; i <= kLastMeanPoint; ++i) sum += samples[i];
    const auto n = double(kLastMeanPoint - kFirstMeanPoint + 1);
    // A mean of 2100.5 rounds to 2100 and gives -52. The limit itself is refused: 299 passes, 300
    // does not.
    const std::int32_t d = kCentreCode - toInt32Even(double(sum) / n);
    if (d <= -kSoftOffsetLimit || d >= kSoftOffsetLimit) return std::nullopt;
    return static_cast<std::int16_t>(d);
}

} // namespace kamre
