// Rounding halves to even, saturation, and the leading number of a typed text.
#include "util/Rounding.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kamre;

TEST(Rounding, HalvesToEven)
{
    const struct {
        double in, out;
    } cases[] = {{0.5, 0},     {1.5, 2},     {2.5, 2},    {-0.5, 0},   {-1.5, -2}, {-2.5, -2},
                 {300.5, 300}, {301.5, 302}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(Rounding, SaturatesInsteadOfWrapping)
{
    EXPECT_EQ(toInt16Even(40000.0), 32767);
    EXPECT_EQ(toInt16Even(-40000.0), -32768);
    EXPECT_EQ(toInt16Even(32767.4), 32767);
    EXPECT_EQ(toInt16Even(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(toInt32Even(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(toInt32Even(-std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(wrap16(32768), -32768);
    EXPECT_EQ(wrap16(-32769), 32767);
}

TEST(Rounding, LeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"65000", 65000}, {"  12.5ps", 12.5}, {"-300", -300}, {"abc", 0},
                 {"", 0},          {"1e3x", 1000},     {"7e", 7},      {".5", 0.5},
                 {"-", 0},         {"inf", 0},         {"0x10", 0},    {"+4", 4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}
