// Running statistics against a two-pass reference.
#include "analysis/RunningStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace kamre {
namespace {

struct TwoPass {
    double mean, sd, lo, hi;
};

// Mean first, then the squared differences from it: the textbook reference.
TwoPass twoPass(const std::vector<double>& v)
{
    const double n = double(v.size());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / n;
    double ss = 0.0;
    for (double x : v) ss += (x - mean) * (x - mean);
    return {mean, v.size() > 1 ? std::sqrt(ss / (n - 1.0)) : 0.0,
            *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

std::vector<double> offsetSequence(std::size_t n, double offset)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = offset + double((i * 7919) % 1000) * 1e-3;
    return v;
}

TEST(RunningStats, AgreesWithTheTwoPassReference)
{
    const struct {
        const char* name;
        std::vector<double> values;
        double relTol;
    } cases[] = {
        {"single value", {3.25}, 0.0},
        {"two values", {1.0, 2.0}, 1e-15},
        {"negative and positive", {-1e-9, 2e-9, -3e-9, 4e-9, 5e-9}, 1e-14},
        {"mixed magnitudes", {1e6, 1e-6, -1e3, 42.0, 7.5e2}, 1e-13},
        {"a million values offset by 1e9", offsetSequence(1000000, 1e9), 1e-6},
        {"a thousand values offset by 1e12", offsetSequence(1000, 1e12), 1e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningStats s;
        for (double x : c.values) s.add(x);
        const TwoPass r = twoPass(c.values);
        ASSERT_EQ(s.count(), c.values.size());
        EXPECT_NEAR(s.mean(), r.mean, std::abs(r.mean) * 1e-15 + 1e-300);
        EXPECT_EQ(s.min(), r.lo);
        EXPECT_EQ(s.max(), r.hi);
        EXPECT_EQ(s.current(), c.values.back());
        EXPECT_NEAR(s.deviation(), r.sd, r.sd * c.relTol);
    }
}

TEST(RunningStats, ConstantSequencesHaveExactlyZeroDeviation)
{
    for (double v : {0.0, 1.0, 0.1, -7.3e-9, 123456789.123, 1e300}) {
        RunningStats s;
        for (int i = 0; i < 1000; ++i) s.add(v);
        EXPECT_EQ(s.deviation(), 0.0) << v;
        EXPECT_EQ(s.mean(), v) << v;
    }
}

TEST(RunningStats, UnmeasurableValuesAreNotCountedAndResetEmpties)
{
    RunningStats s;
    EXPECT_TRUE(std::isnan(s.mean()));
    EXPECT_TRUE(std::isnan(s.deviation()));
    EXPECT_TRUE(std::isnan(s.current()));
    s.add(2.0);
    s.add(std::nan(""));
    s.add(INFINITY);
    s.add(4.0);
    EXPECT_EQ(s.count(), 2u);
    EXPECT_EQ(s.mean(), 3.0);
    EXPECT_EQ(s.current(), 4.0);
    s.reset();
    EXPECT_EQ(s.count(), 0u);
    EXPECT_TRUE(std::isnan(s.min()));
}

} // namespace
} // namespace kamre
