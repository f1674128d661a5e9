// The average over sweeps: exact integer sums for the running mean, the plain recurrence for the
// exponential one.
#include "analysis/SweepAverage.h"

#include <algorithm>
#include <cmath>

namespace kamre {

namespace {

constexpr std::size_t kPts = SweepAverage::kPoints;
// x + kSplitter lies in [2^32, 2^33), where doubles are 2^-20 apart: adding and taking it away
// again rounds x to that grid.
constexpr double kSplitter = 6442450944.0;        // 1.5 * 2^32
constexpr double kHiUnit = 1048576.0;             // 2^20
constexpr double kLoUnit = 1152921504606846976.0; // 2^60

} // namespace

SweepAverage::SweepAverage()
{
    m_stagedCode.fill(2048);
    configure(kAverageCountDefault, AverageMode::Running);
}

void SweepAverage::configure(int count, AverageMode mode)
{
    m_count = isAverageCount(count) ? count : kAverageCountDefault;
    m_mode = mode;
    if (m_mode == AverageMode::Running) {
        m_ringCode.assign(std::size_t(m_count) * kPts, 0);
        m_ringMv.assign(std::size_t(m_count) * kPts, 0.0);
    } else {
        m_ringCode.clear();
        m_ringCode.shrink_to_fit();
        m_ringMv.clear();
        m_ringMv.shrink_to_fit();
    }
    restart();
}

void SweepAverage::restart()
{
    m_reached = 0;
    m_oldest = 0;
    m_codeSum.fill(0);
    m_mvSum.fill(Split{});
    m_value.fill(AveragedPoint{2048.0, 0.0});
    // A sweep in progress keeps the points it gave: they are taken anew, into the empty
    // average, when it is committed.
    ++m_sweep;
}

inline SweepAverage::Split SweepAverage::split(double mv)
{
    if (std::isnan(mv)) mv = 0.0;
    mv = std::clamp(mv, -kMvLimit, kMvLimit);
    const double hi = (mv + kSplitter) - kSplitter;
    const double lo = mv - hi; // exact: |lo| <= 2^-21, on mv's own grid
    return {static_cast<std::int64_t>(hi * kHiUnit), static_cast<std::int64_t>(lo * kLoUnit)};
}

// Both parts convert exactly (at most 2^52 and 2^47 in magnitude for 256 sweeps): the one
// addition rounds the exact sum once.
inline double SweepAverage::sumToMv(std::int64_t hi, std::int64_t lo)
{
    return double(hi) / kHiUnit + double(lo) / kLoUnit;
}

AveragedPoint SweepAverage::stage(int index, std::int16_t code, double mv)
{
    if (index < 1 || index > kLastPoint) return {double(code), mv};
    const auto i = std::size_t(index);
    m_stagedCode[i] = code;
    m_stagedMv[i] = mv;
    m_stagedIn[i] = m_sweep;
    AveragedPoint next;
    if (m_mode == AverageMode::Running) {
        std::int32_t codeSum = m_codeSum[i] + code;
        const Split s = split(mv);
        Split mvSum{m_mvSum[i].hi + s.hi, m_mvSum[i].lo + s.lo};
        int n = m_reached + 1;
        if (m_reached == m_count) {
            const std::size_t old = m_oldest * kPts + i;
            codeSum -= m_ringCode[old];
            const Split o = split(m_ringMv[old]);
            mvSum.hi -= o.hi;
            mvSum.lo -= o.lo;
            n = m_count;
        }
        m_nextCodeSum[i] = codeSum;
        m_nextMvSum[i] = mvSum;
        const double sum = sumToMv(mvSum.hi, mvSum.lo);
        // Multiplying by 1/n is the division itself when n is a power of two (1/n is exact).
        if ((n & (n - 1)) == 0) {
            const double inv = 1.0 / n;
            next = {double(codeSum) * inv, sum * inv};
        } else {
            next = {double(codeSum) / n, sum / n};
        }
    } else if (m_reached == 0) {
        next = {double(code), mv};
    } else {
        const double w = std::min(m_reached + 1, m_count);
        const AveragedPoint& e = m_value[i];
        next = {e.code + (double(code) - e.code) / w, e.mv + (mv - e.mv) / w};
    }
    m_next[i] = next;
    return next;
}

void SweepAverage::commit()
{
    for (int k = 1; k <= kLastPoint; ++k) {
        const auto i = std::size_t(k);
        if (m_stagedIn[i] != m_sweep) stage(k, m_stagedCode[i], m_stagedMv[i]);
    }
    if (m_mode == AverageMode::Running) {
        const std::size_t slot = m_reached < m_count ? std::size_t(m_reached) : m_oldest;
        std::copy_n(m_stagedCode.begin(), kPts, m_ringCode.begin() + std::ptrdiff_t(slot * kPts));
        std::copy_n(m_stagedMv.begin(), kPts, m_ringMv.begin() + std::ptrdiff_t(slot * kPts));
        if (m_reached == m_count) m_oldest = (m_oldest + 1) % std::size_t(m_count);
        m_codeSum = m_nextCodeSum;
        m_mvSum = m_nextMvSum;
    }
    for (std::size_t i = 1; i < kPts; ++i) m_value[i] = m_next[i];
    if (m_reached < m_count) ++m_reached;
    ++m_sweep;
}

AveragedPoint SweepAverage::value(int index) const
{
    if (index < 1 || index > kLastPoint) return {2048.0, 0.0};
    return m_value[std::size_t(index)];
}

} // namespace kamre
