// The measurement records of the instrument state: per channel 15 results, their texts and the
// positions of the two annotation marks of each result, as the analysis of a sweep leaves them.
#pragma once

#include <QString>
#include <array>

namespace kamre {

// Field order shared by measRec, measText, markPosA and markPosB. Levels are in millivolts,
// times in points (fractional point indices); MeasFrequency is in 1/points.
enum MeasField : int {
    MeasVMax = 0,
    MeasVMin = 1,
    MeasTop = 2,
    MeasBase = 3,
    MeasAmplitude = 4, // top - base
    MeasMid = 5,       // the 50 % level the sweep was analysed with
    MeasPeakToPeak = 6,
    MeasRms = 7,
    MeasMean = 8,
    MeasFrequency = 9,
    MeasPeriod = 10,
    MeasRiseTime = 11,
    MeasFallTime = 12,
    MeasPulsePos = 13,
    MeasPulseNeg = 14,
};

inline constexpr int measFieldCount = 15;
inline constexpr int measCH1 = 0; // record index of CH1
inline constexpr int measCH2 = 1; // record index of CH2

using MeasRecord = std::array<double, measFieldCount>;
using MeasTextRecord = std::array<QString, measFieldCount>;

// Indexed by record index (measCH1, measCH2) and then by MeasField:
// measRec[measCH1][MeasPeakToPeak] is the CH1 peak-to-peak voltage in mV.
// Zero and empty at start; each analysis overwrites them, and the next analysis takes its
// levels from what the previous one left in measRec.
struct MeasurementState {
    std::array<MeasRecord, 2> measRec{};
    std::array<MeasTextRecord, 2> measText{}; // MeasMid stays empty
    std::array<MeasRecord, 2> markPosA{};     // first mark: mV for fields 0..8, points for 10..14
    std::array<MeasRecord, 2> markPosB{};     // second mark, same units
    // Per record index: the last analysis found the channel's top and base less than half a
    // division apart, so its time results (fields 9..14) are not measurable whatever numbers
    // measRec holds for them; their texts read "---".
    std::array<bool, 2> timesUnmeasurable{};
};

} // namespace kamre
