// The nearest step on a logarithmic scale.
#include "remote/LogStep.h"

#include <cmath>

namespace kamre::remote {

NearestStep nearestLogStep(double value, std::span<const double> steps)
{
    NearestStep out;
    if (steps.empty() || !std::isfinite(value) || value <= 0.0) {
        out.error = ScpiError::DataOutOfRange;
        return out;
    }
    int lo = 0, hi = 0; // the smallest and the largest step
    for (int i = 1; i < static_cast<int>(steps.size()); ++i) {
        if (steps[i] < steps[lo]) lo = i;
        if (steps[i] > steps[hi]) hi = i;
    }
    constexpr double kSlack = 1e-9;
    if (value < steps[lo] * (1.0 - kSlack) || value > steps[hi] * (1.0 + kSlack)) {
        out.error = ScpiError::DataOutOfRange;
        return out;
    }
    // The steps on either side of the value: the largest not above it, the smallest above it.
    int below = -1, above = -1;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        if (steps[i] <= value) {
            if (below < 0 || steps[i] > steps[below]) below = i;
        } else if (above < 0 || steps[i] < steps[above]) {
            above = i;
        }
    }
    if (below < 0) {
        out.index = lo;
    } else if (above < 0 || steps[below] == value) {
        out.index = below;
    } else {
        // value < sqrt(a * b) as value / a < b / value: no product that could overflow.
        out.index = value / steps[below] < steps[above] / value ? below : above;
    }
    return out;
}

} // namespace kamre::remote
