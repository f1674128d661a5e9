// The calibration arithmetic: accepted windows and worked results of the gain, offset and
// time-base calibrations, the software offset, and the entry rule of a flash word.
#include "calibration/CalRecord.h"
#include "calibration/Calibrations.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kamre {

// Lets a failed comparison print the outcome by name. It has to be in the enum's namespace,
// outside the anonymous one, for GoogleTest to find it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, CalOutcome o)
{
    return os << (o == CalOutcome::Ok           ? "Ok"
                  : o == CalOutcome::OutOfRange ? "OutOfRange"
                                                : "NotAWord");
}

namespace {

struct Expect {
    CalOutcome outcome;
    std::int32_t value;
};

// The value is compared for Ok and for NotAWord, since a result that does not fit a flash word
// still carries the computed number. For OutOfRange the 0 in the tables is only a filler and is
// not checked.
void expectResult(const CalResult& r, const Expect& e, const std::string& what)
{
    EXPECT_EQ(r.outcome, e.outcome) << what;
    if (e.outcome != CalOutcome::OutOfRange) {
        EXPECT_EQ(r.value, e.value) << what;
    }
}

// Vpp is rounded before the ratio is tested, and this decides cases at the edge: 1000 / 909.4 =
// 1.0996 would be accepted, but 909.4 becomes 909 and 1000 / 909 = 1.1001 is refused. The cases
// with a target of 200 show that the window is relative to the target, not a fixed number of
// millivolts.
TEST(GainCalibration, AcceptedWindowAndWorkedResults)
{
    struct Case {
        std::int32_t stored;
        double vppMv;
        double targetMv;
        Expect expect;
    };
    // a = Vpp rounded (halves to even); accepted for 0.9 < target / a < 1.1; new = stored x
    // target / a, rounded.
    const Case cases[] = {
        {10000, 952.6, 1000, {CalOutcome::Ok, 10493}},     // a = 953: 10493.18
        {10000, 952.5, 1000, {CalOutcome::Ok, 10504}},     // a = 952 (even): 10504.20
        {10000, 909.5, 1000, {CalOutcome::Ok, 10989}},     // a = 910: 10989.01
        {10000, 909.4, 1000, {CalOutcome::OutOfRange, 0}}, // a = 909: ratio 1.1001
        {10000, 1111, 1000, {CalOutcome::Ok, 9001}},       // 9000.90
        {10000, 1112, 1000, {CalOutcome::OutOfRange, 0}},  // ratio 0.8993
        {10000, 0.4, 1000, {CalOutcome::OutOfRange, 0}},   // a = 0
        {10000, -1000, 1000, {CalOutcome::OutOfRange, 0}},
        {10000, 182, 200, {CalOutcome::Ok, 10989}}, // 10989.01
        {10000, 181, 200, {CalOutcome::OutOfRange, 0}},
        {10000, 222, 200, {CalOutcome::Ok, 9009}}, // 9009.01
        {10000, 223, 200, {CalOutcome::OutOfRange, 0}},
        {9893, 200, 200, {CalOutcome::Ok, 9893}},
        {60000, 910, 1000, {CalOutcome::NotAWord, 65934}}, // 65934.07 is no flash word
    };
    for (const Case& c : cases)
        expectResult(gainCalibration(c.stored, c.vppMv, c.targetMv), c.expect,
                     "stored " + std::to_string(c.stored) + ", Vpp " + std::to_string(c.vppMv));
}

TEST(OffsetCalibration, ChecksAndWorkedResults)
{
    // The limit is exclusive and holds for each argument separately: 30 in either place is enough
    // to refuse.
    EXPECT_TRUE(offsetSignalsQuiet(29.9, 0));
    EXPECT_FALSE(offsetSignalsQuiet(30, 0));
    EXPECT_FALSE(offsetSignalsQuiet(0, 30));

    // Indexes: 3 "0.1V", 4 "50mV", 6 "10mV".
    EXPECT_TRUE(offsetRangesSelected(true, 4, 6));
    EXPECT_FALSE(offsetRangesSelected(true, 4, 3));
    EXPECT_TRUE(offsetRangesSelected(false, 0, 3));
    EXPECT_FALSE(offsetRangesSelected(false, 2, 4));

    // The first flag triples the steps per millivolt and the second halves them.
    EXPECT_EQ(offsetStepsPerMv(true, false), 6);
    EXPECT_EQ(offsetStepsPerMv(true, true), 3);
    EXPECT_EQ(offsetStepsPerMv(false, false), 2);
    EXPECT_EQ(offsetStepsPerMv(false, true), 1);

    struct Case {
        std::int32_t stored;
        double meanMv;
        int steps;
        Expect expect;
    };
    // New = stored - d, where d = mean x steps rounded with halves to even: 2.4 x 3 = 7.2 gives 7,
    // and 2048 - 7 = 2041. A negative mean raises the word. In the last case 5 - 7 = -2 is below
    // the smallest word but is still returned as the value.
    const Case cases[] = {
        {2048, 2.4, 3, {CalOutcome::Ok, 2041}},  // d = 7.2 -> 7
        {2048, -1.5, 6, {CalOutcome::Ok, 2057}}, // d = -9
        {2048, 0.25, 2, {CalOutcome::Ok, 2048}}, // d = 0.5 -> 0 (even)
        {2048, 0.75, 2, {CalOutcome::Ok, 2046}}, // d = 1.5 -> 2 (even)
        {5, 2.4, 3, {CalOutcome::NotAWord, -2}},
    };
    for (const Case& c : cases)
        expectResult(offsetCalibration(c.stored, c.meanMv, c.steps), c.expect,
                     "mean " + std::to_string(c.meanMv));
}

TEST(TimeBaseCalibration, FrequencyWindowAndWorkedResults)
{
    // 10.05 MHz measured at 100 ns/div, 640 million points per second.
    EXPECT_EQ(measuredFrequencyHz(10.05e6 / 640e6, 640e6), 10050000);

    struct Case {
        std::int32_t stored;
        std::int32_t hz;
        Expect expect;
    };
    // With d = (10 MHz - measured) / 10 MHz, the new word is stored x (1 + d), rounded: 10.05 MHz
    // gives d = -0.005 and 10000 x 0.995 = 9950. Deviations of exactly 10 % are refused, while
    // those 1 Hz inside are accepted. 65000 x 1.05 = 68250 exceeds 65535.
    const Case cases[] = {
        {10000, 10050000, {CalOutcome::Ok, 9950}}, // d = -0.005
        {10000, 9000000, {CalOutcome::OutOfRange, 0}},
        {10000, 11000000, {CalOutcome::OutOfRange, 0}},
        {10000, 9000001, {CalOutcome::Ok, 11000}},  // 10999.999
        {10000, 10999999, {CalOutcome::Ok, 9000}},  // 9000.001
        {10018, 10000000, {CalOutcome::Ok, 10018}}, // on frequency: unchanged
        {65000, 9500000, {CalOutcome::NotAWord, 68250}},
    };
    for (const Case& c : cases)
        expectResult(timeBaseCalibration(c.stored, c.hz), c.expect, std::to_string(c.hz) + " Hz");
}

TEST(SoftwareOffset, MeanOfPointsFiveTo505)
{
    struct Case {
        std::int16_t code;
        std::optional<std::int16_t> offset;
    };
    // The offset is 2048 minus the mean, accepted up to 299 either way: 2048 - 1749 = 299 passes,
    // while 1748 would give 300 and yields no offset.
    const Case cases[] = {
        {2040, 8},           {2048, 0}, {1749, 299}, {2347, -299}, {1748, std::nullopt},
        {2348, std::nullopt}};
    for (const Case& c : cases) {
        SampleArray s{};
        // Only points 5..505 count: the others are far off.
        s.fill(0);
        // One point too many would show: a single extra zero at code 2048 lowers the mean to 2048
        // x 501 / 502 = 2043.9, an offset of 4 instead of 0.
        for (std::size_t i = 5; i <= 505; ++i) s[i] = c.code;
        EXPECT_EQ(softwareOffset(s), c.offset) << "code " << c.code;
    }
    // 250 points at 2040 and 251 at 2041: the mean 2040.50 rounds to 2041.
    SampleArray s{};
    // 501 is odd, so two neighbouring codes can never average to an exact half. The result
    // therefore does not depend on how ties are rounded.
    for (std::size_t i = 5; i <= 505; ++i) s[i] = i < 255 ? 2040 : 2041;
    EXPECT_EQ(softwareOffset(s), 7);
}

TEST(CalRecord, AnEntryIsAWholeNumberFrom0To65535)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> word;
    };
    // Blanks around the number and leading zeros are accepted; a sign, a blank inside, a fraction
    // or an exponent is not. The last case shows that only ASCII digits count, although Unicode
    // classes that character as a digit too.
    const Case cases[] = {
        {"0", 0},         {"65535", 65535},
        {" 42 ", 42},     {"000042", 42},
        {"", {}},         {"   ", {}},
        {"-1", {}},       {"+5", {}},
        {"65536", {}},    {"12.5", {}},
        {"1e3", {}},      {"abc", {}},
        {"4 2", {}},      {"99999999999999999", {}},
        {"\xd9\xa3", {}}, // an Arabic-Indic digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(calWordFromText(QString::fromUtf8(c.text)), c.word) << '"' << c.text << '"';
}

TEST(CalRecord, DefaultsAndAddresses)
{
    const CalRecord expected = {2048, 2048, 2048, 2048, 10000, 10000, 10000, 10000, 10000, 100, 70};
    EXPECT_EQ(calDefaults(), expected);
    // A word's address is 0xA400 plus its index in the record, so index 10, the last of the
    // eleven, is at 0xA40A. Reordering the record would move words in flash.
    EXPECT_EQ(calWordAddress(0), 0xA400);
    EXPECT_EQ(calWordAddress(10), 0xA40A);
    EXPECT_EQ(calFieldName(4), QStringLiteral("Gain CH1 200mV"));
    EXPECT_EQ(calFieldName(1), QStringLiteral("Offset CH1 50mV"));
}

} // namespace
} // namespace kamre
