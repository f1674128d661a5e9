// Synthetic sweeps for the analysis tests: points 1..640 in millivolts from a rule per point.
#pragma once

#include "measure/Measurement.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace kamre::test {

// Point 0 and points 641..650 are never analysed; they get values far outside every sweep
// so that reading them shows in the extremes.
inline MvSweep sweep(const std::function<double(int)>& pointMv)
{
    MvSweep mv{};
    mv[0] = 5000;
    for (int i = 1; i <= measPoints; ++i) mv[i] = pointMv(i);
    for (std::size_t i = measPoints + 1; i < mv.size(); ++i) mv[i] = -5000;
    return mv;
}

// Square wave between low and high mV: `lowLen` points low, then `highLen` points high, and so on
// with the period lowLen + highLen from point 1; high first when startLow is false.
inline MvSweep square(double low, double high, int lowLen, int highLen, bool startLow = true)
{
    const int period = lowLen + highLen;
    return sweep([=](int i) {
        const int phase = (i - 1) % period;
        if (startLow) return phase < lowLen ? low : high;
        return phase < highLen ? high : low;
    });
}

inline MvSweep flat(double mv)
{
    return sweep([=](int) { return mv; });
}

// amplitude * sin(2 pi i / period)
inline MvSweep sine(double amplitude, int period)
{
    return sweep([=](int i) { return amplitude * std::sin(2 * std::numbers::pi * i / period); });
}

// A steady level with uniform noise of +-noise mV, the same in every run.
inline MvSweep noisy(double level, double noise)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> offset(-noise, noise);
    return sweep([&](int) { return level + offset(random); });
}

// Levels as an earlier analysis would have left them.
inline void setLevels(MeasRecord& rec, double vmin, double vmax, double base, double top)
{
    rec[MeasVMin] = vmin;
    rec[MeasVMax] = vmax;
    rec[MeasPeakToPeak] = vmax - vmin;
    rec[MeasBase] = base;
    rec[MeasTop] = top;
}

} // namespace kamre::test
