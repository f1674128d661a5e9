// Rounding halves to even, saturation, and the leading number of a typed text.
#include "util/Rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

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

TEST(Rounding, LeadingNumberOutOfRange)
{
    // Too large gives an infinity of its sign, too small a zero of its sign. Which of the two
    // depends on the whole number, not on the exponent's sign alone.
    const std::string zeros(400, '0');
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string text;
        double value;
    } cases[] = {{"1e400", inf},
                 {"-1e400", -inf},
                 {"1e-400", 0.0},
                 {"-1e-400", -0.0},
                 {"1" + zeros + "e-10", inf},  // 1e390
                 {"0." + zeros + "1e10", 0.0}, // 1e-391
                 {"1" + zeros + "e-395", 1e5}, // long digits, in range
                 {"1.7976931348623157e308", std::numeric_limits<double>::max()},
                 {"1e-310", 1e-310}}; // subnormal, still representable
    for (const auto& c : cases) {
        const double v = leadingNumber(c.text.c_str());
        EXPECT_EQ(v, c.value) << c.text.substr(0, 30);
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text.substr(0, 30);
    }
}
