// The instrument's time-base linearity calibration as the program counts it: one error byte per
// calibration point, points 2500 to 10499, each the point's error in picoseconds.
#pragma once

#include "state/CalibrationState.h"

#include <QString>
#include <cstdint>

namespace kamre {

inline constexpr std::int16_t kLinCalFirstPoint = 2500;
inline constexpr std::int16_t kLinCalEndPoint = 10500; // the run is complete at this point

// The error in picoseconds that an error byte reports: 1 and 255 count as no error; a byte above
// 128 is a negative error, counted by its size (256 - e); 128 stays 128.
std::int16_t linearityError(std::uint8_t e);

// Counters of a run that begins: first point, no errors yet.
void startLinearityRun(CalibrationState& cal);

// Takes one error byte of the current point: the point count goes on, an error is counted and
// the largest kept.
void countLinearityByte(CalibrationState& cal, std::uint8_t e);

// "Calibrating <point> of 10500 points", the progress of the current point.
QString linearityProgressText(std::int16_t point);
// What a run left before its end point says: how many of its 8000 points it counted, given the
// next point it would have taken.
QString linearityStoppedText(std::int16_t point);

} // namespace kamre
