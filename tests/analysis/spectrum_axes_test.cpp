// The spectrum plot's axes: grid steps, the level axis's top, the bin under a frequency.
#include "analysis/SpectrumAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kamre {
namespace {

TEST(SpectrumAxes, GridStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    const struct {
        double span;
        int maxLines;
        double step;
    } cases[] = {
        {320e6, 8, 50e6},  // 100ns/div: 0, 50, ..., 300 MHz
        {320e6, 10, 50e6}, // 32 MHz a line at most: the next step up is 50
        {320e6, 4, 100e6}, {1.28e12, 8, 200e9}, {100, 10, 10}, {100, 9, 20}, {3, 6, 0.5},
        {0.32e6, 8, 50e3}, {1, 1, 1},           {0, 8, 0},     {-5, 8, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(niceStep(c.span, c.maxLines), c.step) << c.span << " / " << c.maxLines;
}

TEST(SpectrumAxes, GridLinesFromLowToHigh)
{
    const std::vector<double> f = gridLines(0, 320e6, 8);
    ASSERT_EQ(f.size(), 7u);
    for (std::size_t i = 0; i < f.size(); ++i) EXPECT_DOUBLE_EQ(f[i], double(i) * 50e6);
    const std::vector<double> db = gridLines(-120, 0, 12);
    ASSERT_EQ(db.size(), 13u);
    EXPECT_DOUBLE_EQ(db.front(), -120);
    EXPECT_DOUBLE_EQ(db.back(), 0);
    const std::vector<double> odd = gridLines(-7, 13, 4); // step 5
    EXPECT_EQ(odd, (std::vector<double>{-5, 0, 5, 10}));
    EXPECT_TRUE(gridLines(1, 1, 8).empty());
}

TEST(SpectrumAxes, TheLevelAxisFollowsTheHighestLevelWithoutJumping)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double previous, highest, top;
    } cases[] = {
        {none, -9.03, 0}, // first: the next multiple of 10 above
        {none, -10, -10}, // on a multiple: itself
        {0, -9.2, 0},     // noise about -9 dB keeps the top
        {0, -19.9, 0},    // still within the upper 20 dB
        {0, -20, -20},    // 20 dB down: follows
        {0, 0.5, 10},     // above: follows
        {-10, -45, -40},  {none, none, 0}, {-30, none, -30},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(levelTop(c.previous, c.highest), c.top) << c.previous << " " << c.highest;
}

TEST(SpectrumAxes, TheNearestBin)
{
    EXPECT_EQ(nearestBin(10.4e6, 1e6, 321), 10);
    EXPECT_EQ(nearestBin(10.6e6, 1e6, 321), 11);
    EXPECT_EQ(nearestBin(-3e6, 1e6, 321), 0);
    EXPECT_EQ(nearestBin(400e6, 1e6, 321), 320);
    EXPECT_EQ(nearestBin(5e6, 0, 321), 0);
    EXPECT_EQ(nearestBin(std::nan(""), 1e6, 321), 0);
}

} // namespace
} // namespace kamre
