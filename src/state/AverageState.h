// Averaging over sweeps as the screen shows it: whether it is on, and per channel the averaged
// sample codes by point (fractional), from which the traces are drawn while it is on.
#pragma once

#include "state/Sizes.h"

#include <array>

namespace kamre {

struct AverageState {
    // The codes of 0 V, as the samples have them before the first sweep.
    AverageState()
    {
        codeCH1.fill(2048.0);
        codeCH2.fill(2048.0);
    }

    // The engine averages every complete sweep, and the samples and millivolts of a channel
    // hold its average (the samples rounded to whole codes, halves to even).
    bool on = false;
    std::array<double, kMvSlots> codeCH1{}, codeCH2{};

    std::array<double, kMvSlots>& code(int ch) { return ch == 1 ? codeCH1 : codeCH2; }
    const std::array<double, kMvSlots>& code(int ch) const { return ch == 1 ? codeCH1 : codeCH2; }
};

} // namespace kamre
