// Packet bytes and checksums, and the splitting of 32-bit values into parameter bytes.
#include "device/Packets.h"

#include <gtest/gtest.h>

using namespace kamre;

namespace {

// Fills the five slots that are sent; slot 0 and those beyond 5 stay 0.
CmdParams slots(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t e)
{
    CmdParams p{};
    p[1] = a;
    p[2] = b;
    p[3] = c;
    p[4] = d;
    p[5] = e;
    return p;
}

struct PacketCase {
    std::int16_t command;
    CmdParams params;
    Packet expected;
};

TEST(Packets, BytesAndChecksum)
{
    // The checksum covers the command and slots 1 to 5 but not the leading 0x04: in the first case
    // 8 + 1 + 255 = 264, which leaves 8.
    const PacketCase cases[] = {
        // The link test's trigger set-up.
        {8, slots(0, 0, 1, 0, 255), {0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08}},
        // (26 + 10 + 40 + 0 + 1 + 240) mod 256 = 61.
        {26, slots(0x0A, 0x28, 0, 1, 240), {0x04, 0x1A, 0x0A, 0x28, 0x00, 0x01, 0xF0, 0x3D}},
        // Largest possible sum, 6 * 255 = 1530 = 5 * 256 + 250.
        {255, slots(255, 255, 255, 255, 255), {0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA}},
        {0, slots(0, 0, 0, 0, 0), {0x04, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto p = buildPacket(c.command, c.params);
        ASSERT_TRUE(p.has_value()) << c.command;
        EXPECT_EQ(*p, c.expected) << "command " << c.command;
    }
}

TEST(Packets, OutOfByteRangeCannotBePacked)
{
    // The limit of 0 to 255 holds for the command as well as the slots, and a value outside it
    // gives an empty result.
    EXPECT_FALSE(buildPacket(256, slots(0, 0, 0, 0, 0)));
    EXPECT_FALSE(buildPacket(-1, slots(0, 0, 0, 0, 0)));
    EXPECT_FALSE(buildPacket(8, slots(0, 0, 0, 0, 256)));
    EXPECT_FALSE(buildPacket(8, slots(-1, 0, 0, 0, 0)));
}

TEST(Packets, SlotsBeyondFiveAreNotSent)
{
    CmdParams p = slots(1, 2, 3, 4, 5);
    // Neither 999 nor -7 fits a byte, so the packet could not be built if slots 6 and 0 were
    // checked or summed.
    p[6] = 999;
    p[0] = -7;
    const auto packet = buildPacket(9, p);
    ASSERT_TRUE(packet);
    EXPECT_EQ((*packet)[7], 9 + 1 + 2 + 3 + 4 + 5);
}

TEST(Packets, SplitLong)
{
    // b3 is the highest byte. 65000 = 253 * 256 + 232, and negative values split by their two's
    // complement bits.
    struct Case {
        std::int32_t value;
        std::int16_t b3, b2, b1, b0;
    } cases[] = {
        {0, 0, 0, 0, 0},           {-1, 255, 255, 255, 255},
        {650, 0, 0, 2, 138},       {0x12345678, 0x12, 0x34, 0x56, 0x78},
        {INT32_MIN, 128, 0, 0, 0}, {65000, 0, 0, 253, 232},
    };
    for (const auto& c : cases) {
        // -1 can never be a byte result, so an output left unset would show.
        std::int16_t b3 = -1, b2 = -1, b1 = -1, b0 = -1;
        splitLong(c.value, b3, b2, b1, b0);
        EXPECT_EQ(b3, c.b3) << c.value;
        EXPECT_EQ(b2, c.b2) << c.value;
        EXPECT_EQ(b1, c.b1) << c.value;
        EXPECT_EQ(b0, c.b0) << c.value;
    }
}

TEST(Packets, SplitWordDropsHighBits)
{
    std::int16_t hi = 0, lo = 0;
    // Just the low 16 bits count: 0x1234 is dropped, and -2 ends in 0xFFFE, giving 255 and 254.
    splitWord(0x1234ABCD, hi, lo);
    EXPECT_EQ(hi, 0xAB);
    EXPECT_EQ(lo, 0xCD);
    splitWord(-2, hi, lo);
    EXPECT_EQ(hi, 255);
    EXPECT_EQ(lo, 254);
}

} // namespace
