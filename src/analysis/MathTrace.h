// The math trace: one operation per screen point on the two channels' millivolts of the same
// sweep, with its own scale (the seven volts/div steps, or volts squared per division for the
// product) and position.
#pragma once

#include "state/Sizes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace kamre {

enum class MathOp : int { Add = 0, Subtract, RSubtract, Multiply, Neg1, Neg2 };
inline constexpr int kMathOpCount = 6;

// "CH1+CH2", "CH1-CH2", "CH2-CH1", "CH1xCH2", "-CH1", "-CH2": the Math list's entries.
QString mathOpLabel(MathOp op);
// "ADD", "SUBTract", "RSUBtract", "MULTiply", "NEG1", "NEG2": the remote control's words.
const char* mathOpScpi(MathOp op);
// The operation of a list index 0..5; nothing outside.
std::optional<MathOp> mathOpFromIndex(int index);

bool mathUsesCh1(MathOp op);
bool mathUsesCh2(MathOp op);

// Why the math trace cannot be made from the channels that are on ("MATH: CH2 is off",
// "MATH: CH1 and CH2 are off"); empty when it can.
QString mathUnavailable(MathOp op, bool ch1On, bool ch2On);

// The values of points 0..650: millivolts for the sums, differences and negations; for the
// product thousandths of a volt squared (mV x mV / 1000), so that one scale of thousandths
// serves every operation.
MvArray mathValues(MathOp op, const MvArray& mvCH1, const MvArray& mvCH2);

// The math trace's own scale: index 0..6 of the channels' steps, 1 .. 0.01 units per division.
inline constexpr int kMathScaleCount = 7;
inline constexpr int kMathScaleStartIndex = 2; // 0.2 per division
// Units (volts, or volts squared) per division of scale index i, limited to 0..6.
double mathScaleUnits(int index);
// "0.2V", "50mV" (the channels' texts), or for the product "0.2V²", "50mV²".
QString mathScaleText(int index, MathOp op);
// The index nearest to units per division on a logarithmic scale (an exact step takes itself).
int nearestMathScale(double unitsPerDiv);

// The settings of the math trace.
struct MathSettings {
    bool shown = false;
    MathOp op = MathOp::Subtract;
    int scaleIndex = kMathScaleStartIndex;
    int position = 512; // 0..1024 as a channel's: 512 the centre, 128 a division, larger higher
    friend bool operator==(const MathSettings&, const MathSettings&) = default;
};

// The screen row (1..511, halves to even) of a math value (thousandths of the unit).
std::int32_t mathRow(const MathSettings& m, double value);

} // namespace kamre
