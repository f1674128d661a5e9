// The link's command builders byte for byte, and how a command's slots reach the shared
// parameter slots and the wire (slots a command does not set keep the previous values).
#include "device/CommandSlots.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace kamre {

void PrintTo(const CommandSlots& c, std::ostream* os)
{
    *os << "command " << c.command << " slots";
    for (int i = 1; i <= 5; ++i) *os << ' ' << c.slot[static_cast<std::size_t>(i)];
    *os << " written " << c.written;
}

} // namespace kamre

using namespace kamre;

namespace {

CommandSlots slots(std::int16_t command, std::array<std::int16_t, 5> s, int written = 5)
{
    return {command, {0, s[0], s[1], s[2], s[3], s[4]}, written};
}

TEST(CommandSlots, BuildersByteForByte)
{
    const struct {
        const char* name;
        CommandSlots built, expected;
    } cases[] = {
        {"ping: level 0, TRIG1 rising, hysteresis 0", pingSlots(), slots(8, {0, 0, 1, 0, 255})},

        // Delays: b3..b0 in slots 1..4, slot 5 not set.
        {"CH1 delay 0", timeBaseOffsetSlots(1, 0), slots(30, {0, 0, 0, 0, 0}, 4)},
        {"CH2 delay 0", timeBaseOffsetSlots(2, 0), slots(35, {0, 0, 0, 0, 0}, 4)},
        {"CH1 delay -1", timeBaseOffsetSlots(1, -1), slots(30, {255, 255, 255, 255, 0}, 4)},
        // -2500 = 0xFFFFF63C.
        {"CH2 delay -2500", timeBaseOffsetSlots(2, -2500), slots(35, {255, 255, 246, 60, 0}, 4)},
        // 1000002500 = 0x3B9AD3C4.
        {"CH1 delay 1000002500", timeBaseOffsetSlots(1, 1000002500),
         slots(30, {59, 154, 211, 196, 0}, 4)},
        {"CH2 delay INT32_MIN", timeBaseOffsetSlots(2, INT32_MIN), slots(35, {128, 0, 0, 0, 0}, 4)},
        {"CH2 delay INT32_MAX", timeBaseOffsetSlots(2, INT32_MAX),
         slots(35, {127, 255, 255, 255, 0}, 4)},

        // Time step: 313 = 0x139, 1562500 = 0x17D784.
        {"step 313", resolutionSlots(313), slots(31, {0, 0, 1, 57, 0}, 4)},
        {"step 1", resolutionSlots(1), slots(31, {0, 0, 0, 1, 0}, 4)},
        {"step 1562500", resolutionSlots(1562500), slots(31, {0, 23, 215, 132, 0}, 4)},

        // Block request: 650 = 0x28A; only the low 16 bits of the count go out.
        {"block 650 CH1", blockRequestSlots({.points = 650, .channel = 1}),
         slots(32, {2, 138, 0, 0, 1})},
        {"block 650 averaged, fast, CH2",
         blockRequestSlots({.points = 650, .average = true, .fastConversion = true, .channel = 2}),
         slots(32, {2, 138, 1, 1, 2})},
        {"block fast only", blockRequestSlots({.points = 650, .fastConversion = true}),
         slots(32, {2, 138, 0, 1, 1})},
        {"block 65535", blockRequestSlots({.points = 65535, .average = true}),
         slots(32, {255, 255, 1, 0, 1})},
        {"block 65536", blockRequestSlots({.points = 65536, .channel = 2}),
         slots(32, {0, 0, 0, 0, 2})},
        {"block 65537", blockRequestSlots({.points = 65537}), slots(32, {0, 1, 0, 0, 1})},

        // Flash words: 0xA400.. 0xA40A the record, 0xA43D/0xA43E the IDs, 0xA43F the closing
        // word.
        {"read word 0", flashReadSlots(0xA400), slots(33, {164, 0, 0, 0, 0})},
        {"read firmware ID", flashReadSlots(0xA43E), slots(33, {164, 62, 0, 0, 0})},
        {"write 2048 to word 0", flashWriteSlots(0xA400, 2048), slots(34, {164, 0, 8, 0, 0})},
        // 10000 = 0x2710.
        {"write 10000 to word 4", flashWriteSlots(0xA404, 10000), slots(34, {164, 4, 39, 16, 0})},
        {"write 55 to the closing word", flashWriteSlots(0xA43F, 55),
         slots(34, {164, 63, 0, 55, 0})},
        {"write -1 as 0xFFFF", flashWriteSlots(0xA40A, -1), slots(34, {164, 10, 255, 255, 0})},
        {"write 65541 as its low 16 bits", flashWriteSlots(0xA409, 65541),
         slots(34, {164, 9, 0, 5, 0})},
        {"linearity start sends zeros", calDelayPsSlots(), slots(29, {0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(CommandSlots, LoadingKeepsTheSlotsACommandDoesNotSet)
{
    CmdParams p{};
    p.fill(7);
    loadSlots(timeBaseOffsetSlots(1, -1), p);
    // Slot 5 keeps its 7; slot 0 and the slots above 5 are never touched.
    EXPECT_EQ(p, (CmdParams{7, 255, 255, 255, 255, 7, 7, 7, 7, 7, 7}));

    loadSlots(pingSlots(), p);
    EXPECT_EQ(p, (CmdParams{7, 0, 0, 1, 0, 255, 7, 7, 7, 7, 7}));

    // A command that sets no slot sends what the previous one left.
    loadSlots(CommandSlots{kCmdCalDelayPs, {0, 1, 2, 3, 4, 5}, 0}, p);
    EXPECT_EQ(p, (CmdParams{7, 0, 0, 1, 0, 255, 7, 7, 7, 7, 7}));
}

TEST(CommandSlots, PacketsOfASequence)
{
    // Each command is loaded over the slots the previous one left, as the sender does.
    const struct {
        const char* name;
        CommandSlots c;
        Packet expected;
    } sequence[] = {
        {"ping", pingSlots(), {0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08}},
        // 30 + 4 * 255 + 255 (kept) = 1305 = 5 * 256 + 25.
        {"CH1 delay -1, slot 5 kept from the ping",
         timeBaseOffsetSlots(1, -1),
         {0x04, 0x1E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x19}},
        {"block 650 CH2",
         blockRequestSlots({.points = 650, .channel = 2}),
         {0x04, 0x20, 0x02, 0x8A, 0x00, 0x00, 0x02, 0xAE}},
        // 31 + 1 + 57 + 2 (kept) = 91.
        {"step 313, slot 5 kept from the block request",
         resolutionSlots(313),
         {0x04, 0x1F, 0x00, 0x00, 0x01, 0x39, 0x02, 0x5B}},
        // 33 + 164 + 62 = 259 = 256 + 3.
        {"read firmware ID",
         flashReadSlots(0xA43E),
         {0x04, 0x21, 0xA4, 0x3E, 0x00, 0x00, 0x00, 0x03}},
        // 34 + 164 + 4 + 39 + 16 = 257.
        {"write 10000 to word 4",
         flashWriteSlots(0xA404, 10000),
         {0x04, 0x22, 0xA4, 0x04, 0x27, 0x10, 0x00, 0x01}},
    };
    CmdParams p{};
    for (const auto& s : sequence) {
        loadSlots(s.c, p);
        const auto packet = buildPacket(s.c.command, p);
        ASSERT_TRUE(packet) << s.name;
        EXPECT_EQ(*packet, s.expected) << s.name;
    }
}

} // namespace
