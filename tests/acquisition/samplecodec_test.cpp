// Delay settings of slow-sweep points, reply decoding, and the stretching of block samples.
#include "acquisition/SampleCodec.h"

#include <gtest/gtest.h>

using namespace kamre;

TEST(PointDelay, Encoding)
{
    const struct {
        int point;
        double stepPs;
        std::int32_t count, range, fine;
    } cases[] = {
        // 2501 ps: below the long-delay limit.
        {1, 1.0, 2501, 1, 240},
        // 10501 ps: n = 2 is made odd, 3; 10501 / 3 = 3500.3.
        {8001, 1.0, 3500, 1, 239},
        // 10500 ps is still a short delay.
        {8000, 1.0, 10500, 1, 240},
        // Point 640 at 100 us/div: d = 1000002500, n = 95239.
        {640, 1562500.0, 10500, 5936, 237},
        // d = 1002500 (point 640, step 1562.5): n = round(96.48) = 96 -> 97; fine = 240 - 48.
        {640, 1562.5, 10335, 1, 192},
        // d = 2502500: n = 239 (odd), count 10471, fine 240 - 119.
        {640, 3906.25, 10471, 1, 121},
        // d = 6252500: n = round(596.48) = 596 -> 597; range = round(21.31) = 21;
        // b = 298 & 255 = 42 -> fine 198.
        {640, 9765.625, 10473, 21, 198},
    };
    for (const auto& c : cases) {
        const PointDelay d = pointDelay(c.point, c.stepPs);
        EXPECT_EQ(d.count, c.count) << c.point << " @ " << c.stepPs;
        EXPECT_EQ(d.range, c.range) << c.point << " @ " << c.stepPs;
        EXPECT_EQ(d.fine, c.fine) << c.point << " @ " << c.stepPs;
    }
}

TEST(PointDelay, FineAboveTwoForty)
{
    // n = 993: b = 496 & 255 = 240 -> fine 0; n = 995: b = 497 & 255 = 241 -> fine 255.
    // d = 10426500 gives n = round(994.0) = 994 -> 995.
    const PointDelay d = pointDelay(1, 10426500.0 - 2500.0);
    EXPECT_EQ(d.range, 46); // round(995 / 16 - 16) = round(46.19)
    EXPECT_EQ(d.fine, 255);
}

TEST(PointDelay, Slots)
{
    using Slots = std::array<std::int16_t, 6>;
    const struct {
        int point;
        double stepPs;
        int channel;
        Slots slot;
    } cases[] = {
        // Point 640 at 100 us/div: count 10500 = 0x2904, range 5936 = 0x1730, fine 237.
        {640, 1562500.0, 1, {0, 41, 4, 23, 48, 237}},
        // Channel 2 sets bit 15 of the count: 10500 + 32768 = 0xA904.
        {640, 1562500.0, 2, {0, 169, 4, 23, 48, 237}},
        // d = 2600 = 0x0A28, range 1, fine 240.
        {1, 100.0, 1, {0, 10, 40, 0, 1, 240}},
        // d = 2501 = 0x09C5; for channel 2 0x89C5.
        {1, 1.0, 1, {0, 9, 197, 0, 1, 240}},
        {1, 1.0, 2, {0, 137, 197, 0, 1, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point) + " @ " + std::to_string(c.stepPs) + " CH" +
                     std::to_string(c.channel));
        const CommandSlots s = pointDelaySlots(pointDelay(c.point, c.stepPs), c.channel);
        EXPECT_EQ(s.command, 26);
        EXPECT_EQ(s.slot, c.slot);
        EXPECT_EQ(s.written, 5);
    }
}

TEST(SampleCodecReply, HighByteLimits)
{
    EXPECT_EQ(sampleCode(0x11, 0x00, kPointHighLimit), 4096);
    EXPECT_EQ(sampleCode(0x10, 0x0A, kPointHighLimit), kNoTriggerPoint);
    EXPECT_EQ(sampleCode(0xFF, 0xFF, kPointHighLimit), 16 * 256 + 255);
    EXPECT_EQ(sampleCode(0x1A, 0x0A, kBlockHighLimit), kNoTriggerBlock);
    EXPECT_EQ(sampleCode(0x21, 0x05, kBlockHighLimit), 32 * 256 + 5);
    EXPECT_EQ(sampleCode(0x08, 0x00, kBlockHighLimit), 2048);
}

TEST(SampleCodecReply, StoredCodeAndMillivolts)
{
    // Inverted, no offset: 1000 -> 3096.
    StoredSample s = storeSample(1000, true, 0, 0.5, 2.0);
    EXPECT_EQ(s.code, 3096);
    EXPECT_DOUBLE_EQ(s.mv, (3096 - 2048) * 0.5 * 2.0);
    // Offset is added before the inversion.
    s = storeSample(1000, true, 10, 0.5, 1.0);
    EXPECT_EQ(s.code, 4096 - 1010);
    s = storeSample(2148, false, -100, 1.0 / 6.0, 1.0);
    EXPECT_EQ(s.code, 2048);
    EXPECT_DOUBLE_EQ(s.mv, 0.0);
}

TEST(StretchBlock, SamplesPerPoint)
{
    const auto one = stretchBlock(1.0, 650);
    for (int k = 1; k <= 650; ++k) ASSERT_EQ(one[std::size_t(k)], k - 1);
    const auto s = stretchBlock(2.56, 650);
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 2}; // points 1..7 (index 0 unused)
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(s[std::size_t(k)], expected[k]) << k;
    // 650 points of 2.56 use about 650 / 2.56 samples, and never run past the block.
    EXPECT_EQ(s[650], 253);
}
