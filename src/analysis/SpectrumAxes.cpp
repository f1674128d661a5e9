// The spectrum plot's axis arithmetic.
#include "analysis/SpectrumAxes.h"

#include <algorithm>
#include <cmath>

namespace kamre {

double niceStep(double span, int maxLines)
{
    if (!(span > 0) || !std::isfinite(span) || maxLines < 1) return 0;
    const double raw = span / maxLines;
    double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (const double m : {1.0, 2.0, 5.0})
            // A little slack, so that 320 / 8 takes 50 and not 100 through rounding of 40.
            if (m * decade >= raw * (1 - 1e-9)) return m * decade;
        decade *= 10;
    }
}

std::vector<double> gridLines(double lo, double hi, int maxLines)
{
    std::vector<double> lines;
    const double step = niceStep(hi - lo, maxLines);
    if (step <= 0) return lines;
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1)
        lines.push_back(k * step);
    return lines;
}

double levelTop(double previousTop, double highestDbv)
{
    if (!std::isfinite(highestDbv)) return std::isfinite(previousTop) ? previousTop : 0.0;
    if (std::isfinite(previousTop) && highestDbv <= previousTop && highestDbv > previousTop - 20)
        return previousTop;
    return 10 * std::ceil(highestDbv / 10);
}

int nearestBin(double hz, double binHz, int bins)
{
    if (!(binHz > 0) || bins < 1 || !std::isfinite(hz)) return 0;
    const double k = std::round(hz / binHz);
    return int(std::clamp(k, 0.0, double(bins - 1)));
}

} // namespace kamre
