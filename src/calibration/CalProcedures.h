// The guided calibrations as tables: what each set-up tells the user and sets on the front
// panel, what each calibrate button checks, which word it computes, and the texts it shows.
// The calibration window runs them; the arithmetic is in Calibrations.h.
#pragma once

#include "calibration/CalRecord.h"
#include "calibration/Calibrations.h"

#include <QString>
#include <array>

namespace kamre {

// A set-up: the message that names the signal to connect, the front-panel settings, and the
// status text that names the button to press next.
struct SetupProcedure {
    const char* title;
    const char* connectLine;
    const char* channelLine; // nullptr: the message goes on with "Then press" at once
    bool softOffsetOff;      // switches the software offset off first
    const char* timeBase;
    bool viaTrigger; // ticks "Input Via Trigger" of both channels; false leaves them
    const char* vdiv;
    bool trigger1AtZero; // selects TRIG1 and sets its level to zero
    const char* readyBefore;
    const char* readyAfter;
};

enum SetupId : int {
    SetupGainCH1Low,
    SetupGainCH2Low,
    SetupGainCH1High,
    SetupGainCH2High,
    SetupOffsetLow,
    SetupOffsetHigh,
    SetupTimeBaseScale,
    SetupLinearity,
    kSetupCount
};
const SetupProcedure& setupProcedure(SetupId id);

// The set-up's question; calibrateCaption is the caption of the button it names.
QString setupMessage(const SetupProcedure& p, const QString& calibrateCaption);
QString readyText(const SetupProcedure& p, const QString& calibrateCaption);

// A gain calibration: one channel at one range against a reference of targetMv peak to peak.
struct GainProcedure {
    int channel; // 1 or 2: its volts/div list and its measurement record
    int vdivIndex;
    double targetMv;
    CalField field;
    const char* title;
    const char* channelLine;
    SetupId setup; // whose button the settings message names
    const char* completeBefore;
};
enum GainId : int { GainCH1Low, GainCH2Low, GainCH1High, GainCH2High, kGainCount };
const GainProcedure& gainProcedure(GainId id);

// An offset calibration of both channels at one range.
struct OffsetProcedure {
    bool highGain;
    CalField fieldCH1;
    CalField fieldCH2;
    const char* title;
    SetupId setup;
    const char* completeBefore;
};
const OffsetProcedure& offsetProcedure(bool highGain);

inline constexpr const char* kTimeBaseScaleTitle = "Calibrate Horizontal Scale";
inline constexpr const char* kTimeBaseScaleSetting = "100ns/div";

// "Scope settings are incorrect!" asking to press the set-up button first.
QString settingsIncorrectMessage(const QString& setupCaption);
// "Sampled data out of range!" ending with the line that names the inputs to check.
QString outOfRangeMessage(const char* inputLine);
inline constexpr const char* kOffsetInputLine = "Sampler inputs are disconnected or 0V";
QString frequencyOutOfRangeMessage();
// A result that is no flash word: names the word, the result and the stored word it came from.
QString notAWordMessage(std::size_t field, std::int32_t result, std::int32_t stored);

} // namespace kamre
