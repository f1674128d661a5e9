// Marker labels around the graticule: offsets of the channel markers in volts, the trigger
// marker's top limited to its band and its level caption, the label columns.
#include "ScreenFixture.h"

#include <cmath>

namespace kamre::test {
namespace {

// Checks markerLabels, which turns trigger codes, marker positions and scale factors into label
// coordinates, channel offsets in volts and the trigger caption. A table row is copied into the
// fixture's state and inputs, markerLabels runs on them with a picture width, and the result is
// compared with the row's last columns. The other tests call markerLabels directly with their own
// small tables, or go through draw() to see when the labels are handed back at all.
struct LabelCase {
    const char* name;
    const char* trigsource;
    // Code 2048 is the zero level in these rows: 1998 gives "-50mV" at an input factor of 1 and
    // "-100mV" at a factor of 2.
    std::int16_t trigpos1, trigpos2;
    // The expected top is the channel marker's top minus 2 * pxPerCode * inputFactor * (code -
    // 2048). For "below_zero" that is 269 - 2 * 0.5 * 1 * (-50) = 319. For "trig2_uses_ch2" it is
    // 300 - 2 * 0.5 * 2 * 100 = 100, built from the second channel's values alone.
    double pxPerCodeCH1, inputFactorCH1, pxPerCodeCH2, inputFactorCH2;
    std::int32_t ch1Top, ch2Top;
    bool trigMarker;
    std::int32_t trigTop;
    const char* trlevelmv;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

// ScreenFixture supplies st, in and draw(), and WithParamInterface supplies GetParam(), so each
// row runs on a freshly built fixture.
class MarkerLabelsTest : public ScreenFixture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(MarkerLabelsTest, TriggerMarkerTopAndCaption)
{
    const LabelCase& c = GetParam();
    in.trigsource = QString::fromLatin1(c.trigsource);
    st->trigpos1 = c.trigpos1;
    st->trigpos2 = c.trigpos2;
    st->pxPerCodeCH1 = c.pxPerCodeCH1;
    st->inputFactorCH1 = c.inputFactorCH1;
    st->pxPerCodeCH2 = c.pxPerCodeCH2;
    st->inputFactorCH2 = c.inputFactorCH2;
    in.ch1textPixelTop = c.ch1Top;
    in.ch2textPixelTop = c.ch2Top;

    const MarkerLabels m = markerLabels(*st, in, 704);
    EXPECT_EQ(m.trigMarker, c.trigMarker);
    // Without a trigger source the marker's position is not compared, but the caption below still
    // is and has to be empty.
    if (c.trigMarker) {
        EXPECT_EQ(m.trigertextTop, c.trigTop);
        EXPECT_EQ(m.trigertextLeft, 704 - 30 + 1);
    }
    // The caption follows the unlimited level: "far_above" stops at top 14 yet reads "2047mV".
    EXPECT_EQ(m.trlevelmv, QString::fromLatin1(c.trlevelmv));
}

// Band: screenTop - 6 = 14 .. screenTop + 506 = 526.
INSTANTIATE_TEST_SUITE_P(
    Trigger, MarkerLabelsTest,
    ::testing::Values(
        LabelCase{"level_at_zero", "TRIG1", 2048, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 269, "0mV"},
        LabelCase{"below_zero", "TRIG1", 1998, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 319, "-50mV"},
        LabelCase{"input_via_trigger", "TRIG1", 1998, 2048, 0.5, 2, 0.5, 1, 269, 269, true, 369,
                  "-100mV"},
        LabelCase{"far_above", "TRIG1", 4095, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 14, "2047mV"},
        LabelCase{"far_below", "TRIG1", 0, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 526, "-2048mV"},
        LabelCase{"top_of_band", "TRIG1", 2303, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 14, "255mV"},
        LabelCase{"just_above_band", "TRIG1", 2304, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 14,
                  "256mV"},
        LabelCase{"just_inside_top", "TRIG1", 2302, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 15,
                  "254mV"},
        LabelCase{"bottom_of_band", "TRIG1", 1791, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 526,
                  "-257mV"},
        LabelCase{"just_below_band", "TRIG1", 1790, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 526,
                  "-258mV"},
        LabelCase{"just_inside_bottom", "TRIG1", 1792, 2048, 0.5, 1, 0.5, 1, 269, 269, true, 525,
                  "-256mV"},
        LabelCase{"half_rounds_to_even_up", "TRIG1", 2047, 2048, 0.25, 1, 0.5, 1, 269, 269, true,
                  270, "-1mV"}, // 269.5
        LabelCase{"half_rounds_to_even_down", "TRIG1", 2045, 2048, 0.25, 1, 0.5, 1, 269, 269, true,
                  270, "-3mV"}, // 270.5
        LabelCase{"trig2_uses_ch2", "TRIG2", 1000, 2148, 3.0, 1, 0.5, 2, 50, 300, true, 100,
                  "200mV"},
        LabelCase{"no_trigger_source", "", 1998, 1998, 0.5, 1, 0.5, 1, 269, 269, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFixture, ChannelMarkerOffsetsAreVoltsAboveTheCentre)
{
    // The expected volts are (276 - (top + 7)) / pxPerMv / 1000. A top of 333 puts the arrow at
    // 340, 64 pixels below the centre, which at 0.25 px/mV is -256 mV or -0.256 V.
    struct Case {
        std::int32_t ch1Top, ch2Top;
        double pxPerMvCH1, pxPerMvCH2;
        double v1, v2;
    };
    // The marker's arrow lies 7 pixels below its top; the centre is at 20 + 256 = 276.
    const Case cases[] = {
        {269, 269, 0.5, 0.5, 0.0, 0.0},
        {205, 333, 0.5, 0.5, 0.128, -0.128}, // 64 pixels at 0.5 px/mV
        {205, 333, 0.5, 0.25, 0.128, -0.256},
        {205, 205, 0.0, 0.5, 0.0, 0.128}, // no scale yet: 0 V
    };
    for (const Case& c : cases) {
        in.ch1textPixelTop = c.ch1Top;
        in.ch2textPixelTop = c.ch2Top;
        st->pxPerMvCH1 = c.pxPerMvCH1;
        st->pxPerMvCH2 = c.pxPerMvCH2;
        const MarkerLabels m = markerLabels(*st, in, 704);
        EXPECT_DOUBLE_EQ(m.ofsetch1, c.v1) << c.ch1Top;
        EXPECT_DOUBLE_EQ(m.ofsetch2, c.v2) << c.ch2Top;
        EXPECT_FALSE(std::isnan(m.ofsetch1));
    }
}

TEST_F(ScreenFixture, LabelColumnsFollowThePictureGeometry)
{
    // The expected columns follow from the geometry: the channel labels start at screenLeft -
    // width - 1, so 50 - 30 - 1 = 19, and the trigger label at picW - screenLeft + 1, so 800 - 50
    // + 1 = 751. The band moves with screenTop.
    struct Case {
        std::int16_t screenLeft, screenTop;
        int picW;
        std::int32_t width;
        std::int32_t chLeft, trigLeft, bandTop, bandBottom;
    };
    const Case cases[] = {
        {30, 20, 704, 26, 3, 675, 14, 526},
        {50, 40, 800, 30, 19, 751, 34, 546},
    };
    for (const Case& c : cases) {
        st->screenLeft = c.screenLeft;
        st->screenTop = c.screenTop;
        in.chTextWidth = c.width;
        st->pxPerCodeCH1 = 0.5;
        st->trigpos1 = 4095; // far above: the top of the band
        MarkerLabels m = markerLabels(*st, in, c.picW);
        EXPECT_EQ(m.ch1textLeft, c.chLeft);
        EXPECT_EQ(m.ch2textLeft, c.chLeft);
        EXPECT_EQ(m.trigertextLeft, c.trigLeft);
        EXPECT_EQ(m.trigertextTop, c.bandTop);
        st->trigpos1 = 0; // far below: the bottom of the band
        m = markerLabels(*st, in, c.picW);
        EXPECT_EQ(m.trigertextTop, c.bandBottom);
    }
}

TEST_F(ScreenFixture, DrawReturnsTheLabelsOnlyWhenAskedFor)
{
    // 50 codes below zero move the marker down 100 pixels here, two per code, still inside the
    // band.
    st->trigpos1 = 1998;
    const DrawResult withLabels = draw(DrawAll);
    ASSERT_TRUE(withLabels.markerLabels.has_value());
    EXPECT_EQ(withLabels.markerLabels->trigertextTop, 269 + 100);
    EXPECT_EQ(withLabels.markerLabels->trlevelmv, QStringLiteral("-50mV"));
    EXPECT_TRUE(draw(DrawMarkerLabels).markerLabels.has_value());
    EXPECT_FALSE(draw(DrawCH1 | DrawCH2 | DrawOverlays).markerLabels.has_value());
    // In this state no labels come back although DrawAll asks for them.
    st->scopeState = QStringLiteral("changes");
    EXPECT_FALSE(draw(DrawAll).markerLabels.has_value());
}

} // namespace
} // namespace kamre::test
