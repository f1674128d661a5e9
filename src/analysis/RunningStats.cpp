// Running statistics by Welford's method.
#include "analysis/RunningStats.h"

#include <cmath>

namespace kamre {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

void RunningStats::add(double x)
{
    if (!std::isfinite(x)) return;
    m_current = x;
    ++m_count;
    if (m_count == 1) {
        m_mean = m_min = m_max = x;
        m_m2 = 0.0;
        return;
    }
    const double delta = x - m_mean;
    m_mean += delta / static_cast<double>(m_count);
    m_m2 += delta * (x - m_mean);
    if (x < m_min) m_min = x;
    if (x > m_max) m_max = x;
}

double RunningStats::mean() const
{
    return m_count ? m_mean : kNaN;
}
double RunningStats::min() const
{
    return m_count ? m_min : kNaN;
}
double RunningStats::max() const
{
    return m_count ? m_max : kNaN;
}

double RunningStats::deviation() const
{
    if (m_count == 0) return kNaN;
    if (m_count == 1) return 0.0;
    // Rounding can leave the sum a hair below 0 for equal values; it is 0 then.
    const double m2 = m_m2 > 0.0 ? m_m2 : 0.0;
    return std::sqrt(m2 / static_cast<double>(m_count - 1));
}

} // namespace kamre
