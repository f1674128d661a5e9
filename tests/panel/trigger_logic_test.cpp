// Trigger levels per input, the level on the wheel, the "<TR" marker drag, the level caption
// and the slots of the trigger commands.
#include "panel/Trigger.h"

#include <gtest/gtest.h>

using namespace kamre::panel;
using kamre::CommandSlots;

using Slots = std::array<std::int16_t, 6>;

// Slots 1 and 2 carry a 16-bit value, high byte first: the level in command 8 and the time-out in
// command 27. For example, 1948 = 7 * 256 + 156 and 65000 = 253 * 256 + 232. Slot 3 is 1 or 2 for
// the rising or falling edge of TRIG1, and 21 or 22 for TRIG2. Slots 4 and 5 belong to TRIG1 and
// TRIG2: the selected one holds the hysteresis, the other 255.
TEST(TriggerCommands, SlotsBySourceEdgeAndHysteresis)
{
    const struct {
        int level;
        const char* source;
        const char* edge;
        int hyst;
        const char* trtout;
        Slots c8, c27;
    } cases[] = {
        {2048, "TRIG1", "Positive", 0, "65000", {0, 8, 0, 1, 0, 255}, {0, 253, 232, 1, 0, 255}},
        {1948, "TRIG2", "Negative", 40, "5", {0, 7, 156, 22, 255, 40}, {0, 0, 10, 22, 255, 40}},
        {4096,
         "TRIG1",
         "Negative",
         200,
         "70000",
         {0, 16, 0, 2, 200, 255},
         {0, 255, 255, 2, 200, 255}},
        {0, "TRIG2", "Positive", 7, "abc", {0, 0, 0, 21, 255, 7}, {0, 0, 10, 21, 255, 7}},
        // Anything but "TRIG1" is TRIG2; anything but "Positive" is the falling edge.
        {2048, "X", "positive", 3, "300ms", {0, 8, 0, 22, 255, 3}, {0, 1, 44, 22, 255, 3}},
        // A negative level goes out in two's complement; 4095 = 0xFFF; a time-out above 65535
        // is sent as 65535.
        {-1, "TRIG1", "Negative", 9, "1e6", {0, 255, 255, 2, 9, 255}, {0, 255, 255, 2, 9, 255}},
        {4095, "TRIG1", "Positive", 1, "256", {0, 15, 255, 1, 1, 255}, {0, 1, 0, 1, 1, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.edge + " " + c.trtout);
        const CommandSlots c8 =
            setTriggerSlots(static_cast<std::int16_t>(c.level), QString::fromLatin1(c.source),
                            QString::fromLatin1(c.edge), static_cast<std::int16_t>(c.hyst));
        // Command 27 is built from the slots of command 8, so setTriggerSlots() has to run first
        // with the current source, edge and hysteresis.
        const CommandSlots c27 = triggerTimeoutSlots(QString::fromLatin1(c.trtout), c8);
        EXPECT_EQ(c8.command, 8);
        EXPECT_EQ(c27.command, 27);
        EXPECT_EQ(c8.slot, c.c8);
        EXPECT_EQ(c27.slot, c.c27);
        // Both set all five slots: 27 carries 8's slots 3..5 itself.
        EXPECT_EQ(c8.written, 5);
        EXPECT_EQ(c27.written, 5);
    }
}

TEST(TriggerCommands, TimeoutLimitedTo10Through65535)
{
    // The leading number is limited to 10..65535. A text without one counts as 0 and so comes out
    // as 10, not as an error. Limiting must precede the conversion to an integer, because 1e30
    // fits no integer type used here.
    const struct {
        const char* text;
        int timeout;
    } cases[] = {{"65000", 65000}, {"5", 10},        {"10", 10},     {"9.5", 10},
                 {"65535", 65535}, {"65536", 65535}, {"1e9", 65535}, {"1e30", 65535},
                 {"-7", 10},       {"", 10},         {"x65000", 10}, {"1000 ms", 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(triggerTimeout(QString::fromLatin1(c.text)), c.timeout) << c.text;
}

TEST(TriggerLevel, WheelPositionAndLevel)
{
    // One wheel step is four level codes. The product saturates at the 16-bit ends: 40000 * 4 =
    // 160000 becomes 32767 instead of wrapping.
    const struct {
        int position, level;
    } toLevel[] = {{0, 0}, {1, 4}, {512, 2048}, {1024, 4096}, {40000, 32767}, {-40000, -32768}};
    for (const auto& c : toLevel) EXPECT_EQ(trigLevelFromWheel(c.position), c.level) << c.position;

    // The way back divides by four and rounds half to even: 2050 / 4 = 512.5 goes to 512, while
    // 2054 / 4 = 513.5 goes to 514. Levels that are not multiples of four therefore do not survive
    // a round trip; 2050 returns as 512 * 4 = 2048.
    const struct {
        int level, position;
    } toWheel[] = {{2048, 512}, {1948, 487}, {2050, 512}, {2054, 514},
                   {2, 0},      {6, 2},      {4096, 1024}};
    for (const auto& c : toWheel)
        EXPECT_EQ(trigWheelFromLevel(static_cast<std::int16_t>(c.level)), c.position) << c.level;
}

TEST(TriggerLevel, Caption)
{
    // The caption is (level - 2048) * factor in millivolts, so code 2048 is 0 mV whatever the
    // factor. For 1948 with factor 2 this is -100 * 2 = -200 mV.
    const struct {
        int level;
        double factor;
        const char* caption;
    } cases[] = {{2048, 1, "0mV"},    {1948, 2, "-200mV"}, {2148, 1, "100mV"},
                 {4096, 2, "4096mV"}, {0, 1, "-2048mV"},   {2049, 2, "2mV"}};
    for (const auto& c : cases)
        EXPECT_EQ(levelCaption(static_cast<std::int16_t>(c.level), c.factor),
                  QString::fromLatin1(c.caption));
}

TEST(TriggerLevel, EachInputKeepsItsOwnLevelAndHysteresis)
{
    TriggerValues v;
    v.trigLevel = 1000;
    v.trigpos1 = 1000;
    v.hyst1 = 10;
    v.trigpos2 = 3000;
    v.hyst2 = 50;

    // The last two arguments are the factors of CH1 and CH2. They differ so that using the wrong
    // one would show in the caption: (3000 - 2048) * 1 = 952, where factor 2 would give 1904. The
    // wheel position is 3000 / 4 = 750.
    const auto two = selectTriggerSource(TriggerSource::TRIG2, v, 2.0, 1.0);
    EXPECT_TRUE(two.known);
    EXPECT_EQ(two.trigLevel, 3000);
    EXPECT_EQ(two.sliderValue, 50);
    EXPECT_EQ(two.caption, QStringLiteral("952mV")); // CH2 factor 1
    EXPECT_EQ(two.trigWheelPos, 750);

    const auto one = selectTriggerSource(TriggerSource::TRIG1, v, 2.0, 1.0);
    // trigLevel already equals trigpos1 here; the hysteresis and the caption, (1000 - 2048) * 2 =
    // -2096, show that CH1's values were taken.
    EXPECT_EQ(one.trigLevel, 1000);
    EXPECT_EQ(one.sliderValue, 10);
    EXPECT_EQ(one.caption, QStringLiteral("-2096mV")); // CH1 factor 2
    EXPECT_EQ(one.trigWheelPos, 250);

    // This level equals neither stored position, so the result proves that an unknown source keeps
    // the current trigLevel.
    v.trigLevel = 2050;
    const auto other = selectTriggerSource(TriggerSource::Other, v, 1.0, 1.0);
    EXPECT_FALSE(other.known);
    EXPECT_EQ(other.trigLevel, 2050);   // unchanged
    EXPECT_EQ(other.trigWheelPos, 512); // 512.5 half to even

    EXPECT_EQ(triggerSourceFromText(u"TRIG1"), TriggerSource::TRIG1);
    EXPECT_EQ(triggerSourceFromText(u"TRIG2"), TriggerSource::TRIG2);
    // Letter case matters, and an unmatched text becomes Other. setTriggerSlots() differs: it
    // treats any text but "TRIG1" as TRIG2.
    EXPECT_EQ(triggerSourceFromText(u"trig1"), TriggerSource::Other);
}

TEST(TriggerLevel, WheelMovesOnlyTheSelectedInput)
{
    const struct {
        TriggerSource source;
        int pos1, pos2;
    } cases[] = {{TriggerSource::TRIG1, 4096, 1000},
                 {TriggerSource::TRIG2, 3000, 4096},
                 {TriggerSource::Other, 3000, 1000}};
    for (const auto& c : cases) {
        TriggerValues v;
        v.trigpos1 = 3000;
        v.trigpos2 = 1000;
        v.trigWheelPos = 1024;
        // The level comes from the wheel position, 1024 * 4 = 4096, and is copied into the stored
        // position of the selected input. With Other, trigLevel still changes but neither stored
        // position does.
        triglevelupdate(v, c.source);
        EXPECT_EQ(v.trigLevel, 4096);
        EXPECT_EQ(v.trigpos1, c.pos1);
        EXPECT_EQ(v.trigpos2, c.pos2);
    }
}

TEST(TriggerLevel, HysteresisAndSetToZero)
{
    TriggerValues v;
    storeHysteresis(v, TriggerSource::TRIG2, 40);
    // A hysteresis for an unknown source is dropped: neither field may show 99 afterwards. The
    // check on hyst1 also relies on TriggerValues starting at 0.
    storeHysteresis(v, TriggerSource::Other, 99);
    EXPECT_EQ(v.hyst1, 0);
    EXPECT_EQ(v.hyst2, 40);
    storeHysteresis(v, TriggerSource::TRIG1, 7);
    EXPECT_EQ(v.hyst1, 7);
    EXPECT_EQ(v.hyst2, 40);

    v.trigLevel = 3000;
    v.trigpos1 = 3000;
    v.trigpos2 = 1000;
    v.trigWheelPos = 750;
    // Zero volts is code 2048, so three fields must change together: trigLevel, the selected
    // input's stored position and the wheel at 2048 / 4 = 512. The other input keeps its 3000.
    setLevelToZero(v, TriggerSource::TRIG2);
    EXPECT_EQ(v.trigLevel, 2048);
    EXPECT_EQ(v.trigpos2, 2048);
    EXPECT_EQ(v.trigpos1, 3000);
    EXPECT_EQ(v.trigWheelPos, 512);
}

TEST(TriggerMarker, DragGivesLevelAndWheelValue)
{
    // CH1 marker at position 512: its top is 20 + 256 - 7 = 269.
    const struct {
        double scale; // pixels per code of CH1
        double factor;
        double labelTop, pointerY;
        int grab;
        int top, level, wheel;
    } cases[] = {
        {0.16, 1, 269, 5, 5, 269, 2048, 512},      // on the marker: 0 V
        {0.16, 1, 269, -59, 5, 205, 2248, 562},    // 64 px up: 200 codes of 2 * 0.16 px
        {0.16, 2, 269, -59, 5, 205, 2148, 537},    // input via trigger halves the codes
        {0.032, 1, 269, -1000, 0, 14, 6032, 1024}, // top stops at 20 - 6; wheel at 1024
        {0.032, 1, 269, 2000, 0, 526, -1968, 0},   // bottom stops at 20 + 506; wheel at 0
    };
    // The new top is labelTop + pointerY - grab, here 269 - 59 - 5 = 205, limited to 14..526. The
    // level follows from the distance to the CH1 marker: 2048 + 64 / (2 * 0.16 * factor). It is
    // taken from the limited top but not itself limited to the wheel's range: 255 / 0.064 gives
    // level 6032, whose quarter, 1508, is then cut to 1024.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerY);
        const auto r = trigMarkerDrag(TriggerSource::TRIG1, c.labelTop, c.pointerY, c.grab, 20, 269,
                                      c.scale, c.factor, 0, 1024);
        EXPECT_EQ(r.top, c.top);
        // Both optionals must hold a value before they are dereferenced below.
        ASSERT_TRUE(r.level && r.wheelValue);
        EXPECT_EQ(*r.level, c.level);
        EXPECT_EQ(*r.wheelValue, c.wheel);
    }
    // With an unknown source the marker still follows the pointer, but there is no scale to turn
    // its place into a level, so level and wheel value stay empty.
    const auto other = trigMarkerDrag(TriggerSource::Other, 269, -59, 5, 20, 269, 0.16, 1, 0, 1024);
    EXPECT_EQ(other.top, 205);
    EXPECT_FALSE(other.level.has_value());
    EXPECT_FALSE(other.wheelValue.has_value());
}

TEST(TriggerMarker, PlacementFromTheLevel)
{
    // This is the drag calculation reversed: top = 269 - (level - 2048) * 2 * scale * factor, with
    // the same limits 14 and 526. Level 2248 gives 269 - 200 * 0.32 = 205. Level 4096 would lie
    // 655 pixels up and stops at 14, so a limited marker no longer tells the exact level.
    const struct {
        int level;
        double scale, factor;
        int top;
    } cases[] = {{2048, 0.16, 1, 269}, {2248, 0.16, 1, 205}, {2148, 0.16, 2, 205},
                 {4096, 0.16, 1, 14},  {0, 0.16, 1, 526},    {1848, 0.16, 1, 333}};
    for (const auto& c : cases)
        EXPECT_EQ(trigMarkerTop(static_cast<std::int16_t>(c.level), c.scale, c.factor, 269, 20),
                  c.top)
            << c.level;
}
