// The nearest step on a logarithmic scale, on the 21 time bases and the 7 volts per division:
// exact steps, both sides of the geometric middle, the ends, and a sweep against a plain
// reference (the least distance of the logarithms).
#include "remote/LogStep.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kamre::remote {
namespace {

// Seconds per division in the selector's order, 100us/div .. 25ps/div.
constexpr std::array<double, 21> kTimeBases = {
    100e-6, 50e-6, 20e-6, 10e-6, 5e-6, 2e-6,    1e-6,    500e-9,  200e-9, 100e-9, 50e-9,
    20e-9,  10e-9, 5e-9,  2e-9,  1e-9, 500e-12, 200e-12, 100e-12, 50e-12, 25e-12};
// Volts per division, 1V .. 10mV.
constexpr std::array<double, 7> kVolts = {1.0, 0.5, 0.2, 0.1, 50e-3, 20e-3, 10e-3};

int nearest(double v, std::span<const double> steps)
{
    const NearestStep r = nearestLogStep(v, steps);
    return r.error == ScpiError::None ? r.index : static_cast<int>(r.error);
}

TEST(NearestLogStep, ExactStepTakesItself)
{
    for (int i = 0; i < int(kTimeBases.size()); ++i)
        EXPECT_EQ(nearest(kTimeBases[i], kTimeBases), i);
    for (int i = 0; i < int(kVolts.size()); ++i) EXPECT_EQ(nearest(kVolts[i], kVolts), i);
}

TEST(NearestLogStep, GeometricMiddleIsTheBoundary)
{
    const struct {
        double value;
        int timeBase;
    } cases[] = {
        {140e-9, 9}, // below sqrt(100n * 200n) = 141.42ns: 100ns/div
        {150e-9, 8}, // above it: 200ns/div, though 150 is nearer 100 than 200 on a line
        {70e-6, 1},  // sqrt(50u * 100u) = 70.71us
        {71e-6, 0},   {35e-12, 20}, // sqrt(25p * 50p) = 35.36ps
        {36e-12, 19}, {3.1e-6, 5},  // sqrt(2u * 5u) = 3.162us
        {3.2e-6, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(nearest(c.value, kTimeBases), c.timeBase) << c.value;
    EXPECT_EQ(nearest(0.3, kVolts), 2); // sqrt(0.2 * 0.5) = 0.3162
    EXPECT_EQ(nearest(0.32, kVolts), 1);
    EXPECT_EQ(nearest(14e-3, kVolts), 6); // sqrt(10m * 20m) = 14.14mV
    EXPECT_EQ(nearest(15e-3, kVolts), 5);
    // On the middle itself (exact in binary) the larger step.
    const std::array<double, 3> powers = {1.0, 4.0, 16.0};
    EXPECT_EQ(nearest(2.0, powers), 1);
    EXPECT_EQ(nearest(8.0, powers), 2);
    EXPECT_EQ(nearest(std::nextafter(2.0, 0.0), powers), 0);
}

TEST(NearestLogStep, OutsideTheRangeIsDataOutOfRange)
{
    const int outOfRange = static_cast<int>(ScpiError::DataOutOfRange);
    EXPECT_EQ(nearest(100e-6 * (1 + 1e-10), kTimeBases), 0); // a computed step's rounding
    EXPECT_EQ(nearest(25e-12 * (1 - 1e-10), kTimeBases), 20);
    EXPECT_EQ(nearest(101e-6, kTimeBases), outOfRange);
    EXPECT_EQ(nearest(24e-12, kTimeBases), outOfRange);
    EXPECT_EQ(nearest(0.0, kTimeBases), outOfRange);
    EXPECT_EQ(nearest(-1e-9, kTimeBases), outOfRange);
    EXPECT_EQ(nearest(std::nan(""), kTimeBases), outOfRange);
    EXPECT_EQ(nearest(INFINITY, kTimeBases), outOfRange);
    EXPECT_EQ(nearest(1.0, std::span<const double>()), outOfRange);
}

TEST(NearestLogStep, AgreesWithTheLeastLogDistance)
{
    int compared = 0;
    for (int k = 0; k <= 4000; ++k) {
        const double v = 25e-12 * std::pow(100e-6 / 25e-12, k / 4000.0);
        int best = 0;
        double bestDistance = INFINITY, secondDistance = INFINITY;
        for (int i = 0; i < int(kTimeBases.size()); ++i) {
            const double d = std::fabs(std::log(v) - std::log(kTimeBases[i]));
            if (d < bestDistance) {
                secondDistance = bestDistance;
                bestDistance = d;
                best = i;
            } else if (d < secondDistance) {
                secondDistance = d;
            }
        }
        if (secondDistance - bestDistance < 1e-9) continue; // on a boundary: rounding decides
        EXPECT_EQ(nearest(v, kTimeBases), best) << v;
        ++compared;
    }
    EXPECT_GT(compared, 3900);
}

} // namespace
} // namespace kamre::remote
