// Answer formats: NR3 with six significant digits, SCPI's not-a-number, NR1, strings and
// definite-length blocks (read back by the block parameter's reader).
#include "remote/ScpiFormat.h"
#include "remote/ScpiParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kamre::remote {
namespace {

TEST(FormatNR3, SixSignificantDigitsAndTwoDigitExponent)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e-8, "1.00000E-08"},        {10e6, "1.00000E+07"},   {123456.7, "1.23457E+05"},
        {-2.5, "-2.50000E+00"},       {0.0, "0.00000E+00"},    {-0.0, "0.00000E+00"},
        {9.999995e-1, "1.00000E+00"}, // rounds into the next decade
        {0.2, "2.00000E-01"},         {25e-12, "2.50000E-11"}, {1e100, "1.00000E+100"},
        {std::nan(""), "9.91E+37"},   {inf, "9.91E+37"},       {-inf, "9.91E+37"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNR3(c.value), QByteArray(c.text)) << c.text;
}

TEST(FormatNR1, WholeNumbers)
{
    EXPECT_EQ(formatNR1(0), "0");
    EXPECT_EQ(formatNR1(-12), "-12");
    EXPECT_EQ(formatNR1(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(FormatString, QuotesDoubled)
{
    EXPECT_EQ(formatString("No error"), "\"No error\"");
    EXPECT_EQ(formatString("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(formatString(""), "\"\"");
}

TEST(FormatBlock, LengthDigitsLengthBytesNewline)
{
    EXPECT_EQ(formatBlock(""), "#10\n");
    EXPECT_EQ(formatBlock("hello"), "#15hello\n");
    EXPECT_EQ(formatBlock("abcdefghij"), "#210abcdefghij\n");
    const QByteArray k(1000, 'x');
    EXPECT_EQ(formatBlock(k), "#41000" + k + "\n");
    const QByteArray binary("\0\n\xff", 3);
    EXPECT_EQ(formatBlock(binary), QByteArray("#13\0\n\xff\n", 7));
}

// IEEE 754 single precision, little-endian: 1.0 is 3F800000, -2.5 is C0200000, 1.5 is 3FC00000.
TEST(FormatFloatBlock, LittleEndianFloatsOfTheValuesOverTheDivisor)
{
    const double values[] = {1.0, -2.5};
    EXPECT_EQ(formatFloatBlock(values, 2), QByteArray("#18\x00\x00\x80\x3f\x00\x00\x20\xc0\n", 12));
    const double millivolts[] = {1500.0};
    EXPECT_EQ(formatFloatBlock(millivolts, 1, 1000.0), QByteArray("#14\x00\x00\xc0\x3f\n", 8));
    EXPECT_EQ(formatFloatBlock(values, 0), QByteArray("#10\n"));
}

TEST(FormatBlock, ReadsBackAsTheSameBytes)
{
    for (const qsizetype n : {0, 1, 9, 10, 99, 100, 65535, 100000}) {
        QByteArray bytes(n, '\0');
        for (qsizetype i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
        QByteArray answer = formatBlock(bytes);
        ASSERT_TRUE(answer.endsWith('\n'));
        answer.chop(1);
        const Converted<QByteArray> back = toBlock(answer, n);
        ASSERT_TRUE(back.ok()) << n;
        EXPECT_EQ(back.value, bytes) << n;
    }
}

} // namespace
} // namespace kamre::remote
