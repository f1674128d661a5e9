// The arithmetic of the guided calibrations: new gain, offset and time-base scale words from
// the measured reference signals, the checks that accept a measurement, and the software
// offset of a channel from its sample codes. Every result is computed from the word last read
// from the instrument, so repeating a calibration does not compound it.
#pragma once

#include "state/Sizes.h"

#include <cstdint>
#include <optional>

namespace kamre {

enum class CalOutcome {
    Ok,
    OutOfRange, // the measurement lies outside the accepted window
    NotAWord,   // the result does not fit a flash word (0..65535): the stored word is off
};

struct CalResult {
    CalOutcome outcome = CalOutcome::OutOfRange;
    std::int32_t value = 0; // the new word when Ok; the result that did not fit when NotAWord
};

// The volts/div list indexes: 0 "1V", 1 "0.5V", 2 "0.2V", 3 "0.1V", 4 "50mV", 5 "20mV",
// 6 "10mV". Low gain is calibrated at "0.2V", high gain at "50mV".
inline constexpr int kVdivLowGain = 2;
inline constexpr int kVdivHighGain = 4;

// Gain: a = the measured peak-to-peak voltage rounded to whole millivolts (halves to even);
// accepted when targetMv / a lies strictly between 0.9 and 1.1 (a = 0 never is); the new word
// is stored x targetMv / a, rounded.
CalResult gainCalibration(std::int32_t stored, double vppMv, double targetMv);

// Offset: accepted only while both channels are quiet, peak-to-peak below 30 mV.
bool offsetSignalsQuiet(double vppCH1Mv, double vppCH2Mv);
// High gain ("50mV" and finer) accepts indexes 4..6 on both channels, low gain 0..3.
bool offsetRangesSelected(bool highGain, int vdivCH1, int vdivCH2);
// Offset-word steps per millivolt: 6 at high gain, 2 at low gain, half as many when the input
// comes through the trigger path.
int offsetStepsPerMv(bool highGain, bool viaTrigger);
// The new word: stored - (mean x stepsPerMv, rounded to a signed 16-bit whole number).
CalResult offsetCalibration(std::int32_t stored, double meanMv, int stepsPerMv);

// Time-base scale: the reference's frequency in whole hertz from the measured frequency in
// cycles per point and the time base's points per second (halves to even).
std::int32_t measuredFrequencyHz(double cyclesPerPoint, double ptsPerSecond);
// Accepted for 9 MHz < f < 11 MHz; the new word is stored x (1 + (10 MHz - f) / 10 MHz),
// rounded.
CalResult timeBaseCalibration(std::int32_t stored, std::int32_t frequencyHz);

// Software offset of a channel: the ADC codes that move the mean of points 5..505 to 2048
// (the mean rounded, halves to even). Empty when that is 300 codes or more either way.
std::optional<std::int16_t> softwareOffset(const SampleArray& samples);

} // namespace kamre
