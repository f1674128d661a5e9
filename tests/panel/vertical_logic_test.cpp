// Volts/div table, gain-change decisions, captions, trace positions and marker drags.
#include "panel/Vertical.h"

#include <gtest/gtest.h>

using namespace kamre::panel;
using kamre::CommandSlots;

TEST(VoltsDiv, TableInListOrder)
{
    // pxPerMv is pxPerCode / rangeFactor, and times the millivolts per division it gives 64 pixels
    // in each row: 1000 * 0.064 for "1V" and 10 * 6.4 for "10mV". The gain changes between "0.1V"
    // and "50mV", and the range factor changes with it.
    const struct {
        const char* text;
        int gain;
        double rangeFactor, pxPerCode, pxPerMv;
        int codesPerDiv;
    } rows[] = {
        {"1V", 2, 0.5, 0.032, 0.064, 2000},
        {"0.5V", 2, 0.5, 0.064, 0.128, 1000},
        {"0.2V", 2, 0.5, 0.16, 0.32, 400},
        {"0.1V", 2, 0.5, 0.32, 0.64, 200},
        {"50mV", 1, 1.0 / 6, 512.0 / 2400, 1.28, 300},
        {"20mV", 1, 1.0 / 6, 512.0 / 960, 3.2, 120},
        {"10mV", 1, 1.0 / 6, 512.0 / 480, 6.4, 60},
    };
    const auto& table = voltsDivTable();
    ASSERT_EQ(table.size(), std::size(rows));
    EXPECT_STREQ(table[kVoltsDivStartIndex].text, "0.2V");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& e = table[i];
        const auto& r = rows[i];
        SCOPED_TRACE(r.text);
        EXPECT_STREQ(e.text, r.text);
        EXPECT_EQ(e.gain, r.gain);
        EXPECT_DOUBLE_EQ(e.rangeFactor, r.rangeFactor);
        EXPECT_DOUBLE_EQ(e.pxPerCode, r.pxPerCode);
        EXPECT_DOUBLE_EQ(pxPerMv(e), r.pxPerMv);
        EXPECT_EQ(e.codesPerDiv, r.codesPerDiv);
        // 64 pixels per division: codes per division times pixels per code is one division.
        EXPECT_DOUBLE_EQ(e.codesPerDiv * e.pxPerCode, 64.0);
        // Stored as the results of the defining divisions, not as rounded decimals.
        EXPECT_EQ(e.rangeFactor, r.gain == 2 ? 1.0 / 2.0 : 1.0 / 6.0);
        EXPECT_EQ(pxPerMv(e), e.pxPerCode / e.rangeFactor);
    }
    // The divisors are the codes over eight divisions: 8 * 2000 = 16000 for the first row and 8 *
    // 60 = 480 for the last.
    EXPECT_EQ(table[0].pxPerCode, 512.0 / 16000.0);
    EXPECT_EQ(table[6].pxPerCode, 512.0 / 480.0);
}

TEST(VoltsDiv, LookupByExactText)
{
    ASSERT_NE(findVoltsDiv(u"0.2V"), nullptr);
    EXPECT_EQ(findVoltsDiv(u"0.2V")->pxPerCode, 512.0 / 3200.0);
    ASSERT_NE(findVoltsDiv(u"10mV"), nullptr);
    EXPECT_EQ(findVoltsDiv(u"10mV")->gain, 1);
    for (const char16_t* bad : {u"0.2 V", u"0.2v", u"0.2V ", u"", u"10 mV", u"2V", u"Error"})
        EXPECT_EQ(findVoltsDiv(QStringView(bad)), nullptr) << QString::fromUtf16(bad).toStdString();
    // A text that is not in the table yields no result at all, so callers must check the optional
    // before reading a scale or a decision from it. A decimal comma is not accepted for the point.
    EXPECT_FALSE(applyVdiv(u"0,2V", false, 2, true).has_value());
}

TEST(VoltsDiv, GainCommandOnlyWhenTheGainSettingChanges)
{
    // The three decisions follow simple rules. The gain is sent when it differs from the old one,
    // "changes" is raised when it is sent while running, and the data is marked invalid on each
    // accepted selection while running. An old gain of 0 equals no table gain, 1 or 2, and so
    // forces the first command.
    const struct {
        int oldGain;
        const char* text;
        bool running;
        bool send, raiseChanges, clearDataValid;
    } cases[] = {
        {0, "0.2V", false, true, false, false}, // first selection always sends
        {0, "0.2V", true, true, true, true},
        {2, "0.5V", true, false, false, true}, // same gain: display scale only
        {2, "1V", false, false, false, false},
        {2, "50mV", true, true, true, true},
        {2, "50mV", false, true, false, false}, // stopped: no "changes", data untouched
        {1, "10mV", true, false, false, true},
        {1, "0.1V", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from gain " + std::to_string(c.oldGain));
        const auto r = applyVdiv(QString::fromLatin1(c.text), false,
                                 static_cast<std::int16_t>(c.oldGain), c.running);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->sendGain, c.send);
        EXPECT_EQ(r->raiseChanges, c.raiseChanges);
        EXPECT_EQ(r->clearDataValid, c.clearDataValid);
    }
}

TEST(VoltsDiv, GainCommandCarriesBothChannels)
{
    // CH2 from "0.2V" to "50mV" with CH1 at "0.2V", then back to "0.1V".
    const std::int16_t ch1Gain = applyVdiv(u"0.2V", false, 0, false)->scale.ampGain;
    // The old gain passed in is CH2's own, 2 for "0.2V". "50mV" needs gain 1, hence the command.
    const auto to50mV = applyVdiv(u"50mV", false, 2, true);
    ASSERT_TRUE(to50mV && to50mV->sendGain);
    // Command 9 holds CH1's gain in slot 1 and CH2's in slot 2. Both must be supplied even when
    // one channel changes, or the other channel's gain would be overwritten with a wrong value.
    const CommandSlots a = ampGainSlots(ch1Gain, to50mV->scale.ampGain);
    EXPECT_EQ(a.command, 9);
    EXPECT_EQ(a.slot, (std::array<std::int16_t, 6>{0, 2, 1, 0, 0, 0}));
    EXPECT_EQ(a.written, 5); // slots 3..5 are sent as 0, not kept

    // The old gain is taken from the previous result, 1, so returning to "0.1V" with gain 2 counts
    // as a change. Passing the initial 2 again would suppress the command.
    const auto back = applyVdiv(u"0.1V", false, to50mV->scale.ampGain, true);
    ASSERT_TRUE(back && back->sendGain);
    EXPECT_EQ(ampGainSlots(ch1Gain, back->scale.ampGain).slot,
              (std::array<std::int16_t, 6>{0, 2, 2, 0, 0, 0}));

    // The labels of the two channels differ only in their outer characters, underscores for CH1
    // and spaces for CH2, so those characters are significant.
    EXPECT_STREQ(gainCommandLabel(1), "_SET AMP GAIN_");
    EXPECT_STREQ(gainCommandLabel(2), " SET AMP GAIN ");
}

TEST(VoltsDiv, InputViaTriggerDoublesTheFactorOnly)
{
    const auto plain = applyVdiv(u"0.2V", false, 2, false);
    const auto vt = applyVdiv(u"0.2V", true, 2, false);
    ASSERT_TRUE(plain && vt);
    EXPECT_EQ(plain->scale.inputFactor, 1.0);
    EXPECT_EQ(vt->scale.inputFactor, 2.0);
    EXPECT_EQ(vt->vtSuffix, QStringLiteral(" (VT)"));
    EXPECT_TRUE(plain->vtSuffix.isEmpty());
    EXPECT_FALSE(vt->sendGain);                // the gain does not change, so nothing is sent
    EXPECT_DOUBLE_EQ(vt->scale.pxPerMv, 0.32); // the factor is not part of pixels per mV
    EXPECT_DOUBLE_EQ(plain->scale.pxPerMv, 0.32);
}

TEST(VoltsDiv, Captions)
{
    // The suffixes have a fixed order, (VT) before (inv), and each brings its own leading space,
    // so they can be appended without a separator.
    const struct {
        const char* text;
        bool vt, inv;
        const char* caption;
    } cases[] = {
        {"0.2V", false, false, "0.2V"},
        {"0.2V", true, false, "0.2V (VT)"},
        {"0.2V", false, true, "0.2V (inv)"},
        {"10mV", true, true, "10mV (VT) (inv)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vdivCaption(QString::fromLatin1(c.text), c.vt, c.inv),
                  QString::fromLatin1(c.caption));
    EXPECT_EQ(invSuffix(true), QStringLiteral(" (inv)"));
    EXPECT_TRUE(invSuffix(false).isEmpty());
}

TEST(ChannelPosition, RowsCentreCodesAndMarkerTop)
{
    // The ground row is 512 - p / 2, rounded half to even. The marker top is 20 + 512 - p / 2 - 7
    // and keeps the half pixel, as with 269.5 for p = 511. The centre code is 2048 + (row - 256) /
    // (factor * pxPerCode) and uses the rounded row: p = 509 gives row 258 and code 2054, where
    // the unrounded 257.5 would give 2053.
    const struct {
        int p;
        const char* vdiv;
        bool vt;
        int gndRow, centerCode;
        double markerTop;
    } cases[] = {
        {512, "0.2V", false, 256, 2048, 269},   {512, "10mV", true, 256, 2048, 269},
        {1024, "0.2V", false, 0, 448, 13},      // 2048 - 256 / 0.16
        {0, "0.2V", false, 512, 3648, 525},     // 2048 + 256 / 0.16
        {0, "10mV", false, 512, 2288, 525},     // 2048 + 256 / (512/480)
        {1024, "10mV", false, 0, 1808, 13},     // 2048 - 240
        {0, "10mV", true, 512, 2168, 525},      // 2048 + 256 / (2 * 512/480)
        {511, "0.2V", false, 256, 2048, 269.5}, // 256.5 rows: half to even
        {509, "0.1V", false, 258, 2054, 270.5}, // 257.5 -> 258; 2048 + 2 / 0.32 = 2054.25
        {600, "1V", false, 212, 673, 225},      // 2048 - 44 / 0.032 = 673
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + " " + c.vdiv);
        const VoltsDivEntry* e = findVoltsDiv(QString::fromLatin1(c.vdiv));
        ASSERT_NE(e, nullptr);
        const auto r = channelPosition(c.p, 20, inputFactor(c.vt), e->pxPerCode);
        EXPECT_EQ(r.gndRow, c.gndRow);
        EXPECT_EQ(r.centerCode, c.centerCode);
        EXPECT_DOUBLE_EQ(r.markerTop, c.markerTop);
    }
}

TEST(ChannelPosition, CentreCodeWithoutScaleIsZeroVolts)
{
    // A scale or factor of 0 would make the divisor 0; the result is then the zero-volt code 2048.
    // The last check reaches 2048 the regular way, because row 256 is the middle and has no
    // offset.
    EXPECT_EQ(centerCode(256, 1.0, 0.0), 2048);
    EXPECT_EQ(centerCode(512, 0.0, 0.16), 2048);
    EXPECT_EQ(centerCode(256, 1.0, 0.16), 2048);
}

TEST(ChannelMarker, DragGivesLimitedPositions)
{
    // The label moves to labelTop + pointerY - grab, and the position is 1024 - 2 * (top + 7 -
    // 20), rounded half to even and limited to 0..1024. Only the position is limited: the returned
    // labelTop may lie outside, such as -36 or 669, unlike the top that trigMarkerDrag() returns.
    const struct {
        double labelTop, pointerY;
        int grab;
        double newTop;
        int position;
    } cases[] = {
        {269, 5, 5, 269, 512},
        {269, 15, 5, 279, 492},      // 1024 - 2 * (279 + 7 - 20)
        {269, -300, 5, -36, 1024},   // above the graticule: stops at 1024
        {269, 400, 0, 669, 0},       // below: stops at 0
        {269, 5.25, 5, 269.25, 512}, // 511.5 rounds to the even 512
        {269, 5.75, 5, 269.75, 510}, // 510.5 rounds to the even 510
        {269.5, 3, 3, 269.5, 511},
        {1e6, 0, 0, 1e6, 0}, // far beyond 16 bits: saturates, then limited
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerY);
        const auto r = channelMarkerDrag(c.labelTop, c.pointerY, c.grab, 20, 0, 1024);
        EXPECT_DOUBLE_EQ(r.labelTop, c.newTop);
        EXPECT_EQ(r.position, c.position);
    }
    // The grab offset becomes a whole number of pixels, with halves going to the even neighbour:
    // 4.5 to 4, but 5.5 to 6.
    EXPECT_EQ(markerGrab(4.5), 4);
    EXPECT_EQ(markerGrab(5.5), 6);
    EXPECT_EQ(markerGrab(6.2), 6);
}

// CH2> moves aside only while it would cover part of a shown CH1>; its drawn top is worked out
// by hand for 12-pixel labels.
TEST(ChannelMarker, Ch2IsDrawnBesideCh1WhereTheyWouldOverlap)
{
    const struct {
        int ch1Top, ch2Top;
        bool ch1Shown;
        int drawn;
    } cases[] = {
        {269, 269, true, 257},  // same height: right above CH1>
        {269, 275, true, 257},  // half covered
        {269, 263, true, 257},  // half covered from above
        {269, 281, true, 281},  // touching below: both whole already
        {269, 257, true, 257},  // touching above
        {269, 269, false, 269}, // CH1 off: CH2> stays on its row
        {13, 13, true, 1},      // the highest marker row still leaves room above
        {5, 5, true, 17},       // no room above the picture: below CH1>
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ch1Top << " " << c.ch2Top << " " << c.ch1Shown);
        EXPECT_EQ(ch2MarkerDrawnTop(c.ch1Top, c.ch2Top, 12, c.ch1Shown), c.drawn);
    }
}
