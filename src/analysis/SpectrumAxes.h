// The spectrum plot's axes as plain arithmetic: grid lines on 1-2-5 steps, the top of the level
// axis that follows the highest level without jumping, and the bin under a frequency.
#pragma once

#include <vector>

namespace kamre {

// The level axis spans this much below its top, in lines 10 dB apart.
inline constexpr double kSpectrumSpanDb = 120.0;

// The step 1, 2 or 5 times a power of ten, the smallest that divides span into at most maxLines
// parts (span > 0, maxLines >= 1); 0 for a span that is not positive.
double niceStep(double span, int maxLines);

// The multiples of niceStep(hi - lo, maxLines) from lo to hi, both included where they fall on one.
std::vector<double> gridLines(double lo, double hi, int maxLines);

// The top of the level axis in dBV, a multiple of 10: the previous top while the highest level
// stays within its upper 20 dB (so that noise does not make the axis jump), otherwise the
// first multiple of 10 at or above the highest level. A previous top that is not finite counts
// as none.
double levelTop(double previousTop, double highestDbv);

// The bin nearest to a frequency, within 0 .. bins - 1.
int nearestBin(double hz, double binHz, int bins);

} // namespace kamre
