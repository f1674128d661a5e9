// Counting the linearity calibration's error bytes.
#include "calibration/LinearityRun.h"

#include <gtest/gtest.h>

namespace kamre {
namespace {

TEST(Linearity, ErrorOfAByte)
{
    struct Case {
        int byte;
        int ps;
    };
    // 1 and 255 are no error; above 128 the size of a negative error; 128 stays 128.
    const Case cases[] = {{0, 0},     {1, 0},     {255, 0},   {2, 2},    {254, 2},
                          {127, 127}, {128, 128}, {129, 127}, {200, 56}, {3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(linearityError(static_cast<std::uint8_t>(c.byte)), c.ps) << "byte " << c.byte;
}

TEST(Linearity, RunCountsPointsErrorsAndTheLargest)
{
    CalibrationState cal;
    cal.linCalPoint = 7000; // what a run left early leaves behind
    cal.linCalErrors = 9;
    cal.linCalMaxError = 90;
    startLinearityRun(cal);
    EXPECT_TRUE(cal.linCalActive);
    EXPECT_EQ(cal.linCalPoint, 2500);
    EXPECT_EQ(cal.linCalErrors, 0);
    EXPECT_EQ(cal.linCalMaxError, 0);

    for (int e : {0, 1, 255, 2, 254, 129, 5}) countLinearityByte(cal, std::uint8_t(e));
    EXPECT_EQ(cal.linCalPoint, 2507);
    EXPECT_EQ(cal.linCalErrors, 4); // 2, 254, 129 and 5
    EXPECT_EQ(cal.linCalMaxError, 127);
}

TEST(Linearity, ProgressText)
{
    EXPECT_EQ(linearityProgressText(2500), QStringLiteral("Calibrating 2500 of 10500 points"));
    EXPECT_EQ(linearityProgressText(10499), QStringLiteral("Calibrating 10499 of 10500 points"));
}

} // namespace
} // namespace kamre
