// Parameter conversion: numbers with exponents and unit suffixes, booleans, character data,
// strings and blocks, and the error each malformed parameter gives.
#include "remote/ScpiParam.h"

#include <gtest/gtest.h>

namespace kamre::remote {
namespace {

struct NumberCase {
    const char* name;
    const char* text;
    Unit unit;
    double value;
    ScpiError error;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.text << ")";
}

class ToNumber : public ::testing::TestWithParam<NumberCase> {};

// The values are compared exactly: a decimal with a suffix is the double nearest to it, as the
// same decimal written as a C++ literal is.
TEST_P(ToNumber, GivesTheValueOrTheError)
{
    const NumberCase& c = GetParam();
    const Converted<double> r = toNumber(c.text, c.unit);
    EXPECT_EQ(r.error, c.error);
    if (c.error == ScpiError::None) {
        EXPECT_EQ(r.value, c.value);
    }
}

constexpr ScpiError kOk = ScpiError::None;

INSTANTIATE_TEST_SUITE_P(
    Values, ToNumber,
    ::testing::Values(NumberCase{"exponent", "1e-9", Unit::None, 1e-9, kOk},
                      NumberCase{"upper_exponent_with_sign", "+2.5E+3", Unit::None, 2500, kOk},
                      NumberCase{"point_first", ".5", Unit::None, 0.5, kOk},
                      NumberCase{"point_last", "5.", Unit::None, 5, kOk},
                      NumberCase{"negative", "-0.125", Unit::None, -0.125, kOk},
                      NumberCase{"leading_zeros", "000.0300", Unit::None, 0.03, kOk},
                      NumberCase{"zero", "0", Unit::None, 0, kOk},
                      NumberCase{"integer", "42", Unit::Second, 42, kOk},
                      NumberCase{"millivolts", "200mV", Unit::Volt, 0.2, kOk},
                      NumberCase{"millivolts_upper", "200MV", Unit::Volt, 0.2, kOk},
                      NumberCase{"megavolts", "2MAV", Unit::Volt, 2e6, kOk},
                      NumberCase{"volts", "1.5V", Unit::Volt, 1.5, kOk},
                      NumberCase{"nanoseconds", "5ns", Unit::Second, 5e-9, kOk},
                      NumberCase{"microseconds_blank", "2.5 us", Unit::Second, 2.5e-6, kOk},
                      NumberCase{"milliseconds_upper", "3MS", Unit::Second, 3e-3, kOk},
                      NumberCase{"picoseconds", "25PS", Unit::Second, 25e-12, kOk},
                      NumberCase{"hundred_microseconds", "100us", Unit::Second, 1e-4, kOk},
                      NumberCase{"exponent_and_suffix", "1.5e3ns", Unit::Second, 1.5e-6, kOk},
                      NumberCase{"femtoseconds", "7fs", Unit::Second, 7e-15, kOk},
                      NumberCase{"exa_seconds", "1EXS", Unit::Second, 1e18, kOk},
                      NumberCase{"megahertz", "1MHz", Unit::Hertz, 1e6, kOk},
                      NumberCase{"megahertz_lower", "10mhz", Unit::Hertz, 1e7, kOk},
                      NumberCase{"megahertz_ma", "1MAHZ", Unit::Hertz, 1e6, kOk},
                      NumberCase{"kilohertz", "10kHz", Unit::Hertz, 1e4, kOk},
                      NumberCase{"gigahertz", "2.5GHZ", Unit::Hertz, 2.5e9, kOk},
                      NumberCase{"percent", "50PCT", Unit::Percent, 50, kOk},
                      NumberCase{"many_digits", "0.1000000000000000000000000000000000001",
                                 Unit::None, 0.1, kOk}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Errors, ToNumber,
    ::testing::Values(
        NumberCase{"character_data", "abc", Unit::None, 0, ScpiError::IllegalParameterValue},
        NumberCase{"string", "\"1\"", Unit::None, 0, ScpiError::IllegalParameterValue},
        NumberCase{"block", "#11a", Unit::None, 0, ScpiError::IllegalParameterValue},
        NumberCase{"empty", "", Unit::None, 0, ScpiError::IllegalParameterValue},
        NumberCase{"two_points", "1.2.3", Unit::None, 0, ScpiError::SyntaxError},
        NumberCase{"exponent_without_digits", "1e", Unit::Volt, 0, ScpiError::SyntaxError},
        NumberCase{"exponent_sign_only", "1e+", Unit::None, 0, ScpiError::SyntaxError},
        NumberCase{"two_signs", "--1", Unit::None, 0, ScpiError::SyntaxError},
        NumberCase{"sign_only", "-", Unit::None, 0, ScpiError::SyntaxError},
        NumberCase{"point_only", ".", Unit::None, 0, ScpiError::SyntaxError},
        NumberCase{"two_numbers", "1 2", Unit::None, 0, ScpiError::SyntaxError},
        NumberCase{"junk_after_suffix", "5ns;", Unit::Second, 0, ScpiError::SyntaxError},
        NumberCase{"wrong_unit", "5V", Unit::Second, 0, ScpiError::InvalidSuffix},
        NumberCase{"millivolts_as_hertz", "5mV", Unit::Hertz, 0, ScpiError::InvalidSuffix},
        NumberCase{"unknown_multiplier", "5 XS", Unit::Second, 0, ScpiError::InvalidSuffix},
        NumberCase{"multiplier_without_unit", "5n", Unit::Second, 0, ScpiError::InvalidSuffix},
        NumberCase{"suffix_on_plain_number", "5s", Unit::None, 0, ScpiError::SuffixNotAllowed},
        NumberCase{"too_large", "1e400", Unit::None, 0, ScpiError::DataOutOfRange},
        NumberCase{"too_large_by_suffix", "1e300EXS", Unit::Second, 0, ScpiError::DataOutOfRange},
        NumberCase{"too_small", "1e-400", Unit::None, 0, ScpiError::DataOutOfRange},
        NumberCase{"huge_exponent", "1e99999999999999999999", Unit::None, 0,
                   ScpiError::DataOutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToBoolean, OnOffAndNumbers)
{
    const struct {
        const char* text;
        bool value;
        ScpiError error;
    } cases[] = {
        {"ON", true, kOk},
        {"on", true, kOk},
        {"oFf", false, kOk},
        {"1", true, kOk},
        {"0", false, kOk},
        {"0.4", false, kOk},
        {"2", true, kOk},
        {"-1", true, kOk},
        {"YES", false, ScpiError::IllegalParameterValue},
        {"ONN", false, ScpiError::IllegalParameterValue},
        {"\"ON\"", false, ScpiError::IllegalParameterValue},
        {"", false, ScpiError::IllegalParameterValue},
        {"1V", false, ScpiError::IllegalParameterValue},
    };
    for (const auto& c : cases) {
        const Converted<bool> r = toBoolean(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (c.error == kOk) {
            EXPECT_EQ(r.value, c.value) << c.text;
        }
    }
}

TEST(ToChoice, ShortOrLongFormOnly)
{
    const struct {
        const char* text;
        int index; // -1: -224
    } cases[] = {
        {"POS", 0}, {"positive", 0},   {"NEG", 1}, {"Negative", 1}, {"TRIG2", 2}, {"POSI", -1},
        {"PO", -1}, {"NEGATIVES", -1}, {"1", -1},  {"\"POS\"", -1}, {"", -1},     {"TRIG", -1},
    };
    for (const auto& c : cases) {
        const Converted<int> r = toChoice(c.text, {"POSitive", "NEGative", "TRIG2"});
        if (c.index < 0) {
            EXPECT_EQ(r.error, ScpiError::IllegalParameterValue) << c.text;
        } else {
            EXPECT_TRUE(r.ok()) << c.text;
            EXPECT_EQ(r.value, c.index) << c.text;
        }
    }
}

TEST(ToText, QuotesAndDoubledQuotes)
{
    const struct {
        const char* text;
        const char* value; // nullptr: -224
    } cases[] = {
        {"\"abc\"", "abc"},  {"'a''b'", "a'b"},  {"\"a\"\"b\"", "a\"b"}, {"\"\"", ""},
        {"'a\"b'", "a\"b"},  {"\"abc", nullptr}, {"abc", nullptr},       {"\"a\"b\"", nullptr},
        {"'abc\"", nullptr}, {"\"", nullptr},    {"'''", nullptr},
    };
    for (const auto& c : cases) {
        const Converted<QByteArray> r = toText(c.text);
        if (!c.value) {
            EXPECT_EQ(r.error, ScpiError::IllegalParameterValue) << c.text;
        } else {
            EXPECT_TRUE(r.ok()) << c.text;
            EXPECT_EQ(r.value, QByteArray(c.value)) << c.text;
        }
    }
}

TEST(ToBlock, DefiniteLengthBlocks)
{
    const struct {
        const char* text;
        qsizetype limit;
        const char* value;
        ScpiError error;
    } cases[] = {
        {"#15hello", 100, "hello", kOk},
        {"#10", 100, "", kOk},
        {"#210abcdefghij", 100, "abcdefghij", kOk},
        {"#15hello", 5, "hello", kOk},
        {"#15hello", 4, nullptr, ScpiError::TooMuchData},
        {"#0", 100, nullptr, ScpiError::InvalidBlockData},
        {"#15hell", 100, nullptr, ScpiError::InvalidBlockData},
        {"#15hello!", 100, nullptr, ScpiError::InvalidBlockData},
        {"#2x5hello", 100, nullptr, ScpiError::InvalidBlockData},
        {"#9", 100, nullptr, ScpiError::InvalidBlockData},
        {"", 100, nullptr, ScpiError::InvalidBlockData},
        {"\"hello\"", 100, nullptr, ScpiError::InvalidBlockData},
    };
    for (const auto& c : cases) {
        const Converted<QByteArray> r = toBlock(c.text, c.limit);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (c.error == kOk) {
            EXPECT_EQ(r.value, QByteArray(c.value)) << c.text;
        }
    }
    // Binary bytes, NUL and newlines among them, are data.
    const QByteArray binary("#16a\0\n\r\xff;", 9);
    const Converted<QByteArray> r = toBlock(binary, 6);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, QByteArray("a\0\n\r\xff;", 6));
}

} // namespace
} // namespace kamre::remote
