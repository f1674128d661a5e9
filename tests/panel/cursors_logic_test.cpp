// Cursor read-outs: voltage of the horizontal lines, time of the vertical ones, the captions.
#include "panel/Cursors.h"
#include "panel/Vertical.h"

#include <gtest/gtest.h>

using namespace kamre::panel;

namespace {

// The scale of a channel at volts/div `vdiv`, position p (screen top 20) and input factor.
CursorChannelScale scaleAt(const char* vdiv, int p, bool viaTrigger = false)
{
    const VoltsDivEntry* e = findVoltsDiv(QString::fromLatin1(vdiv));
    // A volts/div text that is not found yields an empty scale, which rowsToVolts turns into 0 V
    // for any height tested here.
    if (!e) return {};
    const double f = inputFactor(viaTrigger);
    // The same factor must go into the centre code and into the scale, or the 0 V row would no
    // longer match the position.
    return {channelPosition(p, 20, f, e->pxPerCode).centerCode, e->pxPerCode, f, pxPerMv(*e)};
}

const QLocale kPoint = QLocale::c(); // point as separator, leading zero, leading minus

} // namespace

TEST(VoltageCursors, ReadoutsAtTheChannelScale)
{
    // A division is 64 rows and position 512 puts 0 V on row 256, so row 192 at 0.2V reads 64 / 64
    // * 200 mV = 200mV. In the last case 0 V is on row 512: row 448 gives 200mV, row 0 gives 8
    // divisions or 1.6V, and the delta is 448 rows, 1.4V. The delta carries no sign, whichever
    // cursor is higher.
    const struct {
        const char* vdiv;
        int p;
        bool vt;
        int row1, row2;
        const char *delta, *c1, *c2;
    } cases[] = {
        {"0.2V", 512, false, 192, 256, "Delta Cursor : 200mV", "C1: 200mV", "C2: 0.0V"},
        {"0.2V", 512, false, 320, 320, "Delta Cursor : 0.0V", "C1: -200mV", "C2: -200mV"},
        {"1V", 512, false, 192, 256, "Delta Cursor : 1.0V", "C1: 1.0V", "C2: 0.0V"},
        // 0 V on row 512 (position 0): a cursor 64 rows above it reads one division.
        {"10mV", 0, false, 448, 512, "Delta Cursor : 10.0mV", "C1: 10.0mV", "C2: 0.0V"},
        {"0.2V", 0, true, 448, 0, "Delta Cursor : 1.4V", "C1: 200mV", "C2: 1.6V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vdiv) + " " + std::to_string(c.p));
        CalcCursorsInput in;
        // The vertical tab measures voltage, so it reads the two rows; the columns 100 and 300
        // must not matter.
        in.cursorTab = kCursorTabVertical;
        in.cursorChannel = 1;
        in.ch1 = scaleAt(c.vdiv, c.p, c.vt);
        // Channel 2 gets another scale and position, so reading the wrong channel would change the
        // texts.
        in.ch2 = scaleAt("50mV", 700);
        in.positions = {static_cast<std::int16_t>(c.row1), static_cast<std::int16_t>(c.row2), 100,
                        300};
        const auto r = calccursors(in, kPoint);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->centerfr, QString::fromLatin1(c.delta));
        EXPECT_EQ(r->lblC1, QString::fromLatin1(c.c1));
        EXPECT_EQ(r->lblC2, QString::fromLatin1(c.c2));
    }
}

TEST(VoltageCursors, ChannelChoiceChangesTheReadoutsOnly)
{
    CalcCursorsInput in;
    in.cursorTab = kCursorTabVertical;
    in.ch1 = scaleAt("0.2V", 512);
    in.ch2 = scaleAt("1V", 512);
    in.positions = {192, 256, 100, 300};
    in.cursorChannel = 1;
    EXPECT_EQ(calccursors(in, kPoint)->lblC1, QStringLiteral("C1: 200mV"));
    in.cursorChannel = 2;
    EXPECT_EQ(calccursors(in, kPoint)->lblC1, QStringLiteral("C1: 1.0V"));
    EXPECT_EQ(in.positions, (CursorPositions{192, 256, 100, 300}));
    // A channel other than 1 or 2 gives no result at all, not empty captions.
    in.cursorChannel = 3;
    EXPECT_FALSE(calccursors(in, kPoint).has_value());

    EXPECT_EQ(cursorChannelFromText(u"CH1"), std::int16_t{1});
    EXPECT_EQ(cursorChannelFromText(u"CH2"), std::int16_t{2});
    // The channel name is matched case-sensitively.
    EXPECT_FALSE(cursorChannelFromText(u"ch1").has_value());
}

TEST(VoltageCursors, HeightAboveTheZeroRow)
{
    const auto s = scaleAt("0.2V", 512);
    // Rows count downwards, so the height is the zero row minus the cursor row: 256 - 192 = 64,
    // and below zero it turns negative.
    EXPECT_EQ(cursorHeightRows(192, s), 64);
    EXPECT_EQ(cursorHeightRows(512, s), -256);
    const auto low = scaleAt("0.2V", 0); // 0 V on row 512
    EXPECT_EQ(cursorHeightRows(512, low), 0);
    EXPECT_EQ(cursorHeightRows(0, low), 512);
    EXPECT_DOUBLE_EQ(rowsToVolts(64, CursorChannelScale{}), 0.0); // no scale yet
}

TEST(TimeCursors, Readouts)
{
    // 64 columns make a division, and values are cut, not rounded: 300 columns at 1 ns are 4.6875
    // ns, shown as 4.68ns. The delta comes from the columns, not from the shown texts: 639 columns
    // at 25 ps are 249.6 ps, hence 249ps beside 250ps and 0.0s. One column there is 0.39 ps, below
    // the 1 ps limit, so it shows as zero. An unreadable time base keeps the captions but drops
    // number and unit.
    const struct {
        const char* tb;
        int col1, col2;
        const char *delta, *c1, *c2;
    } cases[] = {
        {"1ns/div", 100, 300, "Delta Cursor: 3.12ns", "C1: 1.56ns", "C2: 4.68ns"},
        {"1ns/div", 250, 250, "Delta Cursor: 0.0s", "C1: 3.9ns", "C2: 3.9ns"},
        {"5ns/div", 0, 64, "Delta Cursor: 5.0ns", "C1: 0.0s", "C2: 5.0ns"},
        {"25ps/div", 640, 1, "Delta Cursor: 249ps", "C1: 250ps", "C2: 0.0s"},
        {"100us/div", 0, 640, "Delta Cursor: 1.0ms", "C1: 0.0s", "C2: 1.0ms"},
        {"20ns/div", 640, 0, "Delta Cursor: 200ns", "C1: 200ns", "C2: 0.0s"},
        {"bad", 100, 300, "Delta Cursor: ", "C1: ", "C2: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tb) + " " + std::to_string(c.col1) + " " +
                     std::to_string(c.col2));
        CalcCursorsInput in;
        in.cursorTab = kCursorTabHorizontal;
        in.positions = {400, 100, static_cast<std::int16_t>(c.col1),
                        static_cast<std::int16_t>(c.col2)};
        in.timeBaseText = QString::fromLatin1(c.tb);
        const auto r = calccursors(in, kPoint);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->centerfr, QString::fromLatin1(c.delta));
        EXPECT_EQ(r->lblC1, QString::fromLatin1(c.c1));
        EXPECT_EQ(r->lblC2, QString::fromLatin1(c.c2));
    }
}

TEST(TimeCursors, SecondsPerPoint)
{
    // The sign of the point count is kept here, unlike in the delta caption.
    const struct {
        const char* tb;
        int points;
        double seconds;
    } cases[] = {{"5ns/div", 128, 10e-9},
                 {"25ps/div", 1, 0.390625e-12},
                 {"1ns/div", 200, 3.125e-9},
                 {"100us/div", 64, 100e-6},
                 {"500ns/div", -64, -500e-9}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(
            *cursorSeconds(static_cast<std::int16_t>(c.points), QString::fromLatin1(c.tb)),
            c.seconds)
            << c.tb;
    // The text must carry its "/div" ending to be accepted.
    EXPECT_FALSE(cursorSeconds(10, u"5ns").has_value());
    EXPECT_EQ(deltacursorhor(200, u"1ns/div", kPoint), QStringLiteral("3.12ns"));
    EXPECT_EQ(deltacursorhor(200, u"nonsense", kPoint), QString());
}

TEST(Cursors, OffRewritesNothing)
{
    // The time base is valid, so only the tab can be the reason for the missing result.
    CalcCursorsInput in;
    in.cursorTab = kCursorTabOff;
    in.timeBaseText = QStringLiteral("1ns/div");
    EXPECT_FALSE(calccursors(in, kPoint).has_value());
}
