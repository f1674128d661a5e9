// Time bases, delays in points and on the wheel, delay captions and the trigger position mark.
#include "panel/TimeBase.h"

#include <gtest/gtest.h>

using namespace kamre::panel;

// Rows are matched to the table by index, so moving a time base inside timeBaseTable() fails here
// even when its values stay right. The order runs from the longest time per division to the
// shortest.
TEST(TimeBase, TableInListOrder)
{
    // In each row ptsPerSecond times the time per division gives 64 points: 5 ns * 1.28e10 = 64
    // and 100 us * 6.4e5 = 64. stepPs holds whole picoseconds and can therefore differ from the
    // exact point distance: "500ns/div" has 7812, while 1e12 / 1.28e8 is 7812.5. The slow flag
    // changes between "500ns/div" and "200ns/div".
    const struct {
        const char* text;
        double stepPs, stepFactor, ptsPerSecond;
        bool slow;
    } rows[] = {
        {"100us/div", 1562500, 1.0, 6.4e5, true},
        {"50us/div", 781250, 1.0, 1.28e6, true},
        {"20us/div", 312500, 1.0, 3.2e6, true},
        {"10us/div", 156250, 1.0, 6.4e6, true},
        {"5us/div", 78125, 1.0, 1.28e7, true},
        {"2us/div", 31250, 1.0, 3.2e7, true},
        {"1us/div", 15625, 1.0, 6.4e7, true},
        {"500ns/div", 7812, 1.0, 1.28e8, true},
        {"200ns/div", 3125, 1.0, 3.2e8, false},
        {"100ns/div", 1562, 1.0, 6.4e8, false},
        {"50ns/div", 781, 1.00032010243278, 1.28e9, false},
        {"20ns/div", 313, 1.0016, 3.2e9, false},
        {"10ns/div", 157, 1.0048, 6.4e9, false},
        {"5ns/div", 79, 1.0112, 1.28e10, false},
        {"2ns/div", 32, 1.024, 3.2e10, false},
        {"1ns/div", 16, 1.024, 6.4e10, false},
        {"500ps/div", 8, 1.024, 1.28e11, false},
        {"200ps/div", 4, 1.28, 3.2e11, false},
        {"100ps/div", 2, 1.28, 6.4e11, false},
        {"50ps/div", 1, 1.28, 1.28e12, false},
        {"25ps/div", 1, 2.56, 2.56e12, false},
    };
    const auto& table = timeBaseTable();
    // One index serves both lists below, so their sizes must agree first. ASSERT ends the test
    // here, where EXPECT would carry on and could index past the end of rows.
    ASSERT_EQ(table.size(), std::size(rows));
    // The start index is a bare position, so a row inserted in front of "20ns/div" requires a new
    // index as well.
    EXPECT_STREQ(table[kTimeBaseStartIndex].text, "20ns/div");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& e = table[i];
        const auto& r = rows[i];
        SCOPED_TRACE(r.text);
        EXPECT_STREQ(e.text, r.text);
        EXPECT_EQ(e.stepPs, r.stepPs);
        EXPECT_EQ(e.stepFactor, r.stepFactor); // as written, not computed
        EXPECT_DOUBLE_EQ(e.ptsPerSecond, r.ptsPerSecond);
        EXPECT_EQ(e.pointSweep, r.slow);
        // This compares addresses, not contents: the lookup has to return the table's own entry
        // rather than a copy.
        ASSERT_EQ(findTimeBase(QString::fromLatin1(r.text)), &e);
    }
}

TEST(TimeBase, FiveNanosecondsPerDivision)
{
    const TimeBaseEntry* e = findTimeBase(u"5ns/div");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stepPs, 79.0);
    EXPECT_EQ(e->stepFactor, 1.0112);
    EXPECT_DOUBLE_EQ(e->ptsPerSecond, 1.28e10);
    EXPECT_FALSE(e->pointSweep);
    // The factor corrects the rounding of stepPs: 79 / 1.0112 = 78.125 ps per point, which is the
    // same as 1e12 / 1.28e10.
    EXPECT_DOUBLE_EQ(psPerPoint(e->stepPs, e->stepFactor), 78.125);
    EXPECT_EQ(delayPoints(2000, e->stepPs, e->stepFactor), 26); // 25.6 points
}

TEST(TimeBase, LookupByExactText)
{
    // Near misses of a listed text: an inner space, a missing unit part, other letter case, a
    // trailing space, the empty text and a time base that is not in the list. The lookup neither
    // trims nor folds case, and reports a miss as nullptr.
    for (const char16_t* bad : {u"5 ns/div", u"5ns", u"5NS/DIV", u"5ns/div ", u"", u"1s/div"})
        EXPECT_EQ(findTimeBase(QStringView(bad)), nullptr) << QString::fromUtf16(bad).toStdString();
}

TEST(HorPosition, WheelToDelayTextAndPoints)
{
    // This entry has 16 / 1.024 = 15.625 ps per point, so that 2000 ps is a whole number of points
    // and rounding plays no part.
    const TimeBaseEntry* ns1 = findTimeBase(u"1ns/div");
    ASSERT_NE(ns1, nullptr);
    const struct {
        bool s1, s2;
    } boxes[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::to_string(b.s1) + std::to_string(b.s2));
        // The wheel runs against the delay: 32767 - 30767 = 2000 ps. Each box decides alone
        // whether its channel gets a text and points; with both boxes set, both channels get the
        // same delay.
        const auto r = hposFromWheel(30767, b.s1, b.s2, ns1->stepPs, ns1->stepFactor);
        EXPECT_EQ(r.delayText1.has_value(), b.s1);
        EXPECT_EQ(r.delayPtsCH1.has_value(), b.s1);
        EXPECT_EQ(r.delayText2.has_value(), b.s2);
        EXPECT_EQ(r.delayPtsCH2.has_value(), b.s2);
        if (b.s1) {
            EXPECT_EQ(*r.delayText1, QStringLiteral("2000"));
            EXPECT_EQ(*r.delayPtsCH1, 128); // 2000 / (16 / 1.024)
        }
        if (b.s2) {
            EXPECT_EQ(*r.delayText2, QStringLiteral("2000"));
            EXPECT_EQ(*r.delayPtsCH2, 128);
        }
    }
    // delay = 32767 - wheel, so the top of the wheel is no delay and the bottom, -32768, is 65535
    // ps. That result is beyond a signed 16-bit value, so the subtraction has to be done in a
    // wider type.
    const struct {
        int w;
        long long delay;
    } ends[] = {{32767, 0}, {-32768, 65535}, {0, 32767}, {30767, 2000}};
    for (const auto& e : ends) EXPECT_EQ(delayFromWheel(e.w), e.delay) << e.w;
}

TEST(HorPosition, LongDelaysSaturateAtTheFinestTimeBases)
{
    // Points are the delay divided by the picoseconds per point, rounded and then held within the
    // signed 16-bit range at both ends. For the negative case, -20000 * 2.56 = -51200 points
    // becomes -32768. The pairs around 32768 points show the last delay that fits and the first
    // that does not.
    const struct {
        const char* tb;
        double delayPs;
        int points;
    } cases[] = {
        {"25ps/div", 12799, 32765}, // 12799 * 2.56 = 32765.44
        {"25ps/div", 12800, 32767}, // 32768 points do not fit: saturated, not wrapped
        {"25ps/div", 65535, 32767},  {"25ps/div", -20000, -32768},
        {"50ps/div", 25598, 32765}, // 25598 * 1.28 = 32765.44
        {"50ps/div", 25600, 32767},  {"50ps/div", 65535, 32767},
        {"100ps/div", 51197, 32766}, // 51197 * 0.64 = 32766.08
        {"100ps/div", 51200, 32767}, {"100ps/div", 65535, 32767},
        {"200ps/div", 65535, 20971}, // 65535 / 3.125 = 20971.2: fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tb) + " " + std::to_string(c.delayPs));
        const TimeBaseEntry* e = findTimeBase(QString::fromLatin1(c.tb));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(delayPoints(c.delayPs, e->stepPs, e->stepFactor), c.points);
    }
    // Through the wheel: the longest delay at "25ps/div".
    const TimeBaseEntry* fine = findTimeBase(u"25ps/div");
    // Only the points saturate here. 65535 ps * 2.56 is about 167770 points and is cut to 32767,
    // while the delay text keeps the full 65535.
    const auto r = hposFromWheel(-32768, true, false, fine->stepPs, fine->stepFactor);
    EXPECT_EQ(*r.delayText1, QStringLiteral("65535"));
    EXPECT_EQ(*r.delayPtsCH1, 32767);
    // No time base yet: no points rather than a division by zero.
    EXPECT_EQ(delayPoints(2000, 0, 0), 0);
}

TEST(HorPosition, DelayTextToWheel)
{
    // wheel = 32767 - delay, rounded half to even and limited to -32768..32767. Limiting has to
    // come before the value is narrowed to 16 bits: "65536" gives -32769, which would wrap round
    // to 32767, the opposite end. The number at the start of the text counts, so "1000ps" is 1000
    // and "0x10" is 0; a text without a leading number, and "nan", count as 0.
    const struct {
        const char* text;
        int wheel;
    } cases[] = {
        {"2000", 30767},
        {"0", 32767},
        {"65535", -32768},
        {"70000", -32768}, // limited
        {"-5", 32767},
        {"abc", 32767},
        {"12.5", 32754}, // 32754.5 half to even
        {"13.5", 32754},
        {"1000ps", 31767},
        {"", 32767},
        // Typed beyond every range: the wheel goes to its end, never round.
        {"65536", -32768},
        {"-1", 32767},
        {"99999", -32768},
        {"1e9", -32768},
        {"1e300", -32768},
        {"-1e300", 32767},
        {"nan", 32767},
        {"0x10", 32767},
        {"12abc", 32755},
        {"-", 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wheelFromDelayText(QString::fromLatin1(c.text)), c.wheel) << c.text;
    // 10,000 digits: beyond a double, infinite.
    const QString nines(10'000, QLatin1Char('9'));
    // The infinity keeps its sign through the subtraction, so each text lands on the same end of
    // the wheel as a merely large delay of that sign.
    EXPECT_EQ(wheelFromDelayText(nines), -32768);
    EXPECT_EQ(wheelFromDelayText(QLatin1Char('-') + nines), 32767);
}

TEST(HorPosition, SelectionBoxesPutTheChosenDelayOnTheWheel)
{
    // A wheel value comes out only when exactly one box is set and the hpos flag is true. The two
    // delays differ so that the channel can be told from the result: 32767 - 2000 = 30767 for CH1
    // and 32767 - 100 = 32667 for CH2.
    const struct {
        bool s1, s2, hpos;
        std::optional<int> wheel;
    } cases[] = {
        {true, false, true, 30767},         {false, true, true, 32667},
        {true, true, true, std::nullopt},   {false, false, true, std::nullopt},
        {true, false, false, std::nullopt}, {false, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.s1) + std::to_string(c.s2) + std::to_string(c.hpos));
        const auto w = slenpsWheelValue(c.s1, c.s2, c.hpos, u"2000", u"100");
        EXPECT_EQ(w.has_value(), c.wheel.has_value());
        // The presence check above is an EXPECT and does not stop the test, so both optionals are
        // tested again before they are dereferenced.
        if (w && c.wheel) {
            EXPECT_EQ(*w, *c.wheel);
        }
    }
    // Selecting the tab: CH1's delay first, then CH2's, else the wheel stays.
    EXPECT_EQ(hposTabWheelValue(true, true, u"2000", u"100"), 30767);
    // Here both boxes together give CH1's value, whereas slenpsWheelValue() gives none for the
    // same boxes. The two functions are not interchangeable.
    EXPECT_EQ(hposTabWheelValue(false, true, u"2000", u"100"), 32667);
    EXPECT_FALSE(hposTabWheelValue(false, false, u"2000", u"100").has_value());
}

TEST(HorPosition, DelayCaptions)
{
    // An empty caption and no caption are different results: the first is a new, blank text, the
    // second leaves the shown one alone. The text "0" is decided before the time base, so it gives
    // a blank caption on a slow one too. Other texts are copied unparsed, which is why "abc"
    // becomes "abcps".
    const struct {
        const char* text;
        bool slow;
        std::optional<const char*> caption;
    } cases[] = {
        {"0", false, ""},
        {"0", true, ""},
        {"2000", false, "Delay:  2000ps"},
        {"2000", true, std::nullopt},  // slow time base: left as it is
        {"00", false, "Delay:  00ps"}, // only the raw text "0" counts as no delay
        {"abc", false, "Delay:  abcps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto cap = delayCaption(QString::fromLatin1(c.text), c.slow);
        ASSERT_EQ(cap.has_value(), c.caption.has_value());
        // After the ASSERT both optionals agree, so testing cap alone is enough to dereference
        // both.
        if (cap) {
            EXPECT_EQ(*cap, QString::fromLatin1(*c.caption));
        }
    }
}

TEST(HorPosition, EnterActsOnlyOnTheHorPositionTab)
{
    // The last argument is true here as in the running case, so the idle result comes from the
    // first argument alone.
    const auto other = delayEnter(false, u"2000", false, true);
    EXPECT_FALSE(other.acted);
    EXPECT_FALSE(other.caption.has_value());
    EXPECT_FALSE(other.setDelayChanged);
    EXPECT_FALSE(other.raiseChanges);

    const auto running = delayEnter(true, u"2000", false, true);
    EXPECT_TRUE(running.acted);
    EXPECT_EQ(running.caption, QStringLiteral("Delay:  2000ps"));
    EXPECT_TRUE(running.setDelayChanged);
    EXPECT_TRUE(running.raiseChanges);

    // The caption is compared with an empty QString, which an empty optional would not equal: "0"
    // must yield a caption that is blank. setDelayChanged is still set while stopped, and only
    // raiseChanges depends on the last argument.
    const auto stopped = delayEnter(true, u"0", false, false);
    EXPECT_EQ(stopped.caption, QString());
    EXPECT_TRUE(stopped.setDelayChanged);
    EXPECT_FALSE(stopped.raiseChanges);
}

TEST(HorPosition, DelayTextsAsNumbers)
{
    // Rounding is half to even, so 12.5 goes down to 12 and 13.5 goes up to 14. Unlike the wheel,
    // negative delays are kept here. Values beyond 32 bits stop at the ends of the type; the
    // lowest is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        const char* text;
        std::int32_t ps;
    } cases[] = {{"2000", 2000}, {"12.5", 12},   {"13.5", 14},         {"x12", 0},
                 {"-1", -1},     {"300ps", 300}, {"1e12", 2147483647}, {"-1e12", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(delayPsFromText(QString::fromLatin1(c.text)), c.ps) << c.text;
}

TEST(HorPosition, StartupDelayIsMadeEvenFirst)
{
    const TimeBaseEntry* fine = findTimeBase(u"25ps/div"); // 2.56 points per ps
    ASSERT_NE(fine, nullptr);
    // The text passes through two roundings. First n = (2048 - delay) / 2, half to even, and the
    // delay becomes 2048 - 2 * n; then that delay is turned into points. For "3", n is 1022, the
    // delay 4 and the result 10 points, where converting 3 ps directly would give 7.68, so 8.
    const struct {
        const char* text;
        int points;
    } cases[] = {
        {"2000", 5120},                       // even: unchanged
        {"1", 0},                             // (2048 - 1) / 2 = 1023.5 -> 1024: delay 0
        {"3", 10},                            // 1022.5 -> 1022: delay 4, 10.24 points
        {"abc", 0},         {"20000", 32767}, // saturated
        {"65536", 32767},   {"99999", 32767}, {"1e9", 32767}, {"1e300", 32767},
        {"-1e300", -32768}, {"-1", 0}, // (2048 + 1) / 2 = 1024.5 -> 1024: delay 0
        {"12abc", 31},                 // 12: even already, 30.72 points
        {"nan", 0},         {"0x10", 0},      {"", 0},        {"-", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startupDelayPoints(QString::fromLatin1(c.text), fine->stepPs, fine->stepFactor),
                  c.points)
            << c.text;
    const QString nines(10'000, QLatin1Char('9'));
    EXPECT_EQ(startupDelayPoints(nines, fine->stepPs, fine->stepFactor), 32767);
    EXPECT_EQ(startupDelayPoints(QLatin1Char('-') + nines, fine->stepPs, fine->stepFactor), -32768);
}

TEST(TriggerMark, LeftEdgeLimitedToTheScreen)
{
    // left = 32 - value / stepPs, held within 32..672, a span of 640 pixels. "-3130" at 313 ps
    // gives 32 + 10 = 42; "5000" would fall left of 32 and stops there. A step of 0 gives the left
    // edge instead of a division by zero.
    const struct {
        const char* text;
        double stepPs, left;
    } cases[] = {
        {"0", 313, 32},         {"-3130", 313, 42}, {"-1565", 313, 37}, {"5000", 313, 32},
        {"-1000000", 313, 672}, {"abc", 313, 32},   {"-3130", 0, 32},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(trigposupdate(QString::fromLatin1(c.text), c.stepPs), c.left)
            << c.text << " " << c.stepPs;
}
