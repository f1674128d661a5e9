// The instrument's decoding of point-request delays, checked against a plain implementation of
// the program's encoding, and the sample a point request returns.
#include "SimBench.h"
#include "sim/DelayDecoding.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kamre::test {
namespace {

// The program's encoding of a delay d (ps) written out directly; rounding is to nearest with
// halves to even, which is what nearbyint does in the default rounding mode.
struct Encoded {
    std::int64_t count;
    std::int64_t range;
    std::int64_t fine;
    std::int64_t n;
};

std::int64_t roundEven(double x)
{
    return static_cast<std::int64_t>(std::nearbyint(x));
}

Encoded encodeDelay(std::int64_t d)
{
    if (d < 10501) return {d, 1, 240, 1};
    std::int64_t n = roundEven(double(d + 10500) / 10500.0);
    if (n % 2 == 0) n = n + 1;
    if (n < 3) n = 3;
    const std::int64_t count = roundEven(double(d) / double(n));
    if (n < 482) return {count, 1, 240 - (n - 1) / 2, n};
    const std::int64_t range = roundEven(double(n) / 16.0 - 16.0);
    const std::int64_t b = roundEven(double(n - 1) / 2.0) & 0xFF;
    const std::int64_t fine = b <= 240 ? 240 - b : 496 - b;
    return {count, range, fine, n};
}

TEST(DelayEncodingReference, MatchesTheWorkedExamples)
{
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    struct Case {
        std::int64_t d, count, range, fine, n;
    };
    const Case cases[] = {
        {2501, 2501, 1, 240, 1},
        {10501, 3500, 1, 239, 3},
        {1000002500, 10500, 5936, 237, 95239},
    };
    for (const Case& c : cases) {
        const Encoded e = encodeDelay(c.d);
        EXPECT_EQ(e.count, c.count) << c.d;
        EXPECT_EQ(e.range, c.range) << c.d;
        EXPECT_EQ(e.fine, c.fine) << c.d;
        EXPECT_EQ(e.n, c.n) << c.d;
    }
}

enum class Regime { Short, MidDivider, LongDivider };

struct RegimeCase {
    Regime regime;
    std::vector<std::int64_t> delays;
};

const RegimeCase kRegimes[] = {
    {Regime::Short, {0, 1, 2500, 2501, 3000, 4242, 5000, 7777, 9999, 10000, 10499, 10500}},
    {Regime::MidDivider,
     {10501, 10502, 15749, 20000, 31500, 52500, 100000, 777777, 1000000, 2500000, 5000000,
      5045249}},
    {Regime::LongDivider,
     {5045251, 5100000, 10000000, 12345678, 50000000, 99999999, 123456789, 250000000, 500000000,
      1000002500, 2000000000, 2147483647}},
};

TEST(DelayDecoding, InvertsTheEncodingInEveryRegimeForBothChannels)
{
    for (const RegimeCase& rc : kRegimes) {
        for (std::int64_t d : rc.delays) {
            const Encoded e = encodeDelay(d);
            SCOPED_TRACE(testing::Message() << "d=" << d << " n=" << e.n << " count=" << e.count
                                            << " range=" << e.range << " fine=" << e.fine);
            // The table really covers the regime it claims to.
            switch (rc.regime) {
            case Regime::Short:
                ASSERT_EQ(e.n, 1);
                break;
            case Regime::MidDivider:
                ASSERT_TRUE(e.n >= 3 && e.n < 482 && e.range == 1);
                break;
            case Regime::LongDivider:
                ASSERT_TRUE(e.n >= 482 && e.range >= 14);
                break;
            }
            ASSERT_LT(e.count, 32768);
            ASSERT_LT(e.range, 65536);
            for (int channel : {1, 2}) {
                const auto countWord = std::uint16_t(e.count + (channel == 2 ? 32768 : 0));
                const sim::DelayRequest r =
                    sim::decodeDelay(countWord, std::uint16_t(e.range), std::uint8_t(e.fine));
                EXPECT_EQ(r.channel, channel);
                EXPECT_EQ(r.delayPs, e.count * e.n);
                // Rounding the count loses at most half a divider.
                EXPECT_LE(std::llabs(r.delayPs - d), e.n / 2 + 1);
            }
        }
    }
}

TEST(DelayDecoding, RecoversEveryDividerFromRangeAndFine)
{
    // Every odd divider the encoding can produce for a 32-bit delay, and the short-delay one.
    EXPECT_EQ(sim::delayDivider(1, 240), 1);
    for (std::int64_t n = 3; n <= 204523 + 16; n += 2) {
        std::int64_t range = 1, fine = 240 - (n - 1) / 2;
        if (n >= 482) {
            range = roundEven(double(n) / 16.0 - 16.0);
            const std::int64_t b = ((n - 1) / 2) & 0xFF;
            fine = b <= 240 ? 240 - b : 496 - b;
        }
        ASSERT_EQ(sim::delayDivider(std::uint16_t(range), std::uint8_t(fine)), n)
            << "range " << range << " fine " << fine;
    }
}

// A point request samples the channel at (decoded delay - 2500 ps + that channel's delay). A
// ramp of 1 mV per 100 ps at 0.5 mV per code makes the code show the time.
TEST(PointRequest, SamplesTheChannelAtTheDecodedDelay)
{
    SimBench b;
    const auto ramp = [](double tPs) { return tPs / 100.0; };
    b.sim.setSignal(1, ramp);
    b.sim.setSignal(2, ramp);
    b.command(9, {2, 2, 0, 0, 0});
    // TRIG1 carries the CH1 ramp, which passes the 200 mV level.
    b.command(8, {0x08, 0xC8, 1, 0, 255});

    struct Case {
        int channel;
        std::int32_t channelDelayPs;
        std::int64_t d;
    };
    const Case cases[] = {
        {1, 0, 2500},  {1, 0, 2501},      {1, 0, 10500},     {1, 0, 10501},
        {1, 0, 77777}, {1, 12000, 52500}, {1, -2000, 10000}, {2, 0, 2600},
        {2, 0, 31500}, {2, 5000, 99000},  {2, -50, 4000},    {2, 30000, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "CH" << c.channel << " d=" << c.d << " channel delay=" << c.channelDelayPs);
        b.command(c.channel == 1 ? 30 : 35, SimBench::split32(c.channelDelayPs));
        const Encoded e = encodeDelay(c.d);
        const int code = b.point(std::uint16_t(e.count + (c.channel == 2 ? 32768 : 0)),
                                 std::uint16_t(e.range), std::uint8_t(e.fine));
        const double tPs = double(e.count * e.n - 2500 + c.channelDelayPs);
        const double expected = std::clamp(std::nearbyint(2048.0 + 2.0 * ramp(tPs)), 0.0, 4095.0);
        EXPECT_EQ(code, int(expected));
    }
}

} // namespace
} // namespace kamre::test
