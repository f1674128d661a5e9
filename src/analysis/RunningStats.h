// Running statistics of a measured value (count, mean, minimum, maximum, sample standard
// deviation), updated one value at a time without keeping the values.
#pragma once

#include <cstdint>
#include <limits>

namespace kamre {

class RunningStats {
public:
    // Adds one value; a value that is not finite is not counted.
    void add(double x);
    void reset() { *this = RunningStats{}; }

    std::uint64_t count() const { return m_count; }
    // The last value added (NaN before the first).
    double current() const { return m_current; }
    // NaN while nothing is counted.
    double mean() const;
    double min() const;
    double max() const;
    // The sample standard deviation (divided by n - 1); 0 for a single value, NaN for none.
    double deviation() const;

private:
    // Welford's update: the mean and the sum of squared differences from it, so that values
    // with a large common offset keep their digits.
    std::uint64_t m_count = 0;
    double m_mean = 0.0;
    double m_m2 = 0.0;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_current = std::numeric_limits<double>::quiet_NaN();
};

} // namespace kamre
