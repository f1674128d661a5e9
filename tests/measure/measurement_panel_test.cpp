// Results panel logic: the selector table, row compaction, placement, the annotation marks and
// which row the star and the mark test follow, and the annotation boxes' exclusion.
#include "Sweeps.h"

#include "measure/Measurement.h"
#include "measure/MeasurementPanel.h"
#include "state/InstrumentState.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace kamre;

namespace {

constexpr int picH = 572;

// Channel scales chosen so that the marks can be worked out by hand, and result texts and
// mark positions that name their channel and field.
std::unique_ptr<InstrumentState> makeState()
{
    auto st = std::make_unique<InstrumentState>();
    st->gndRowCH1 = 256;
    st->pxPerMvCH1 = 0.25;
    st->centerCodeCH1 = 2048;
    st->pxPerCodeCH1 = 0.125;
    st->inputFactorCH1 = 1;
    // CH2 differs from CH1 in each of these scales, so a mark worked out with the wrong channel's
    // values shows. Its times are shifted by 3 - 10 = -7 points.
    st->gndRowCH2 = 300;
    st->pxPerMvCH2 = 0.5;
    st->centerCodeCH2 = 2000;
    st->pxPerCodeCH2 = 0.25;
    st->inputFactorCH2 = 2;
    st->delayPtsCH2 = 10;
    st->acqDelayPtsCH2 = 3;
    // On straight ramps the code between two points can be written down directly. The array goes
    // on past point 650 with zeros, which the far time mark relies on.
    for (int k = 0; k <= 650; ++k) {
        st->samplesCH1[k] = static_cast<std::int16_t>(2048 + 8 * k);
        st->samplesCH2[k] = static_cast<std::int16_t>(2000 - 4 * k);
    }
    for (int ch = 0; ch < 2; ++ch) {
        for (int f = 0; f < measFieldCount; ++f) {
            if (f != MeasMid) st->measText[ch][f] = QStringLiteral("c%1f%2").arg(ch + 1).arg(f);
            // The positions are distinct across field, side and channel: field 10 has 101 and 105
            // for CH1, and 102 and 106 for CH2. Picking the wrong one therefore gives a different
            // position.
            st->markPosA[ch][f] = 10 * f + 1 + ch;
            st->markPosB[ch][f] = 10 * f + 5 + ch;
        }
    }
    return st;
}

// Inputs for buildPanel with the display box checked and both channels on. A short list for anno
// leaves the remaining boxes unchecked, so {false, true} checks slot 1 only.
PanelControls controls(const char* s0, const char* s1, const char* s2,
                       std::array<bool, 3> anno = {})
{
    PanelControls c;
    c.cmbMeas = {QString::fromLatin1(s0), QString::fromLatin1(s1), QString::fromLatin1(s2)};
    c.chkMeasAnno = anno;
    c.Check1 = true;
    c.ch1enable = c.ch2enable = true;
    c.picH = picH;
    return c;
}

// Plays the part of the marks from the previous refresh; getting them back unchanged shows that
// buildPanel kept them.
const MeasMarks someMarks{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

// The expected marks come from the same functions whose numbers the MeasMarks tests check by hand,
// so the panel tests only ask whether the right field and the right kind of mark were chosen.
MeasMarks levelMarks(const InstrumentState& st, int field)
{
    return {levelmarkCH1(st, st.markPosA[0][field]), levelmarkCH1(st, st.markPosB[0][field]),
            levelmarkCH2(st, st.markPosA[1][field]), levelmarkCH2(st, st.markPosB[1][field])};
}

MeasMarks timeMarks(const InstrumentState& st, int field)
{
    return {timemarkCH1(st, st.markPosA[0][field]), timemarkCH1(st, st.markPosB[0][field]),
            timemarkCH2(st, st.markPosA[1][field]), timemarkCH2(st, st.markPosB[1][field])};
}

void expectUnused(const PanelRow& r, int row)
{
    EXPECT_FALSE(r.visible) << "row " << row;
    EXPECT_EQ(r.slot, -1) << "row " << row;
    EXPECT_TRUE(r.lblMeas.isEmpty()) << "row " << row;
    EXPECT_TRUE(r.lblAnnoMark.isEmpty()) << "row " << row;
    EXPECT_TRUE(r.txtMeasCH1.isEmpty()) << "row " << row;
    EXPECT_TRUE(r.txtMeasCH2.isEmpty()) << "row " << row;
}

} // namespace

TEST(MeasMarks, LevelMarksRoundHalfToEven)
{
    const auto st = makeState();
    // The row is the ground row minus the level in pixels. For CH1, 2 mV gives 255.5 -> 256, 6 mV
    // gives 254.5 -> 254 and 10 mV gives 253.5 -> 254; rounding halves up would turn the second
    // into 255.
    const struct {
        int channel;
        double mv;
        std::int32_t y;
    } cases[] = {{1, 400, 156}, {1, -200, 306}, {1, 2, 256}, {1, 6, 254},
                 {1, 10, 254},  {2, 1, 300},    {2, 3, 298}, {2, -100, 350}};
    for (const auto& c : cases) {
        const MeasMark m = c.channel == 1 ? levelmarkCH1(*st, c.mv) : levelmarkCH2(*st, c.mv);
        EXPECT_EQ(m, (MeasMark{1, c.y, 639, c.y})) << "CH" << c.channel << " " << c.mv << " mV";
    }
}

TEST(MeasMarks, TimeMarksSitOnTheTrace)
{
    const auto st = makeState();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The box reaches 4 pixels to either side of the time and is 8 high. The 252 is the same for
    // both channels although their ground rows differ, so the ground row takes no part. A NaN time
    // gives 0 for left, top and right, with the bottom 8 below the top.
    const struct {
        int channel;
        double t;
        MeasMark box;
    } cases[] = {
        // code 2048 + 8 * 40.5 = 2372: (2048 - 2372) * 0.125 + 252 = 211.5 -> 212;
        // 36.5 -> 36 and 44.5 -> 44 (halves to even).
        {1, 40.5, {36, 212, 44, 220}},
        // No edge found: around point 0 of the trace.
        {1, 0, {-4, 252, 4, 260}},
        // code 2000 - 4 * 20.25 = 1919: (2000 - 1919) * 0.25 * 2 + 252 = 292.5 -> 292;
        // shifted by acquisition delay 3 against the present delay 10.
        {2, 20.25, {9, 292, 17, 300}},
        // Outside the array: extrapolated from the first two samples; no read beyond it.
        {1, -5, {-9, 257, -1, 265}},
        {1, nan, {0, 0, 0, 8}},
    };
    for (const auto& c : cases) {
        const MeasMark m = c.channel == 1 ? timemarkCH1(*st, c.t) : timemarkCH2(*st, c.t);
        EXPECT_EQ(m, c.box) << "CH" << c.channel << " at " << c.t;
    }
    // Extrapolating from two equal samples stays at code 0, so the top is 2048 * 0.125 + 252 =
    // 508.
    const MeasMark far = timemarkCH1(*st, 1e9); // last samples are 0 codes
    EXPECT_EQ(far, (MeasMark{999999996, 508, 1000000004, 516}));
}

TEST(MeasurementTable, SelectorEntriesFieldsAndMarks)
{
    const struct {
        const char* entry;
        const char* shortName;
        // The first number is the field whose text is shown, the second the field whose positions
        // are drawn. They differ only for the frequency, which is marked at the positions of the
        // period.
        int result, mark;
        bool time;
    } entries[] = {{"VMax", "Vmax", 0, 0, false},    {"VMin", "Vmin", 1, 1, false},
                   {"Vpp", "Vpp", 6, 6, false},      {"VAmpl+", "Ampl+", 2, 2, false},
                   {"VAmpl-", "Ampl-", 3, 3, false}, {"VAmplPP", "Ampl", 4, 4, false},
                   {"VRMS", "Vrms", 7, 7, false},    {"VMean", "Vmean", 8, 8, false},
                   {"Frequency", "f", 9, 10, true},  {"Period", "T", 10, 10, true},
                   {"tRise", "tr", 11, 11, true},    {"tFall", "tf", 12, 12, true},
                   {"tPuls+", "tp+", 13, 13, true},  {"tPuls-", "tp-", 14, 14, true}};

    QStringList expected{QStringLiteral("---")};
    for (const auto& e : entries) expected << QString::fromLatin1(e.entry);
    EXPECT_EQ(cmbMeasEntries(), expected);
    EXPECT_EQ(measTableIndex(QStringLiteral("---")), 0);
    EXPECT_EQ(measTableIndex(QStringLiteral("vmax")), -1);
    EXPECT_EQ(measTableIndex(QString()), -1);

    const auto st = makeState();
    for (std::size_t n = 0; n < std::size(entries); ++n) {
        const auto& e = entries[n];
        EXPECT_EQ(measTableIndex(QString::fromLatin1(e.entry)), static_cast<int>(n) + 1);
        // Each entry is placed alone in slot 0 and annotated, which checks its short name, text
        // field and mark field together. The shown text is the stored one plus a trailing space.
        const auto model = buildPanel(*st, controls(e.entry, "---", "---", {true}), someMarks);
        const PanelRow& r = model.row[0];
        EXPECT_EQ(r.lblMeas, QString::fromLatin1(e.shortName)) << e.entry;
        EXPECT_EQ(r.txtMeasCH1, QStringLiteral("c1f%1 ").arg(e.result)) << e.entry;
        EXPECT_EQ(r.txtMeasCH2, QStringLiteral("c2f%1 ").arg(e.result)) << e.entry;
        EXPECT_EQ(model.annotatedTime, e.time) << e.entry;
        EXPECT_EQ(model.marks, e.time ? timeMarks(*st, e.mark) : levelMarks(*st, e.mark))
            << e.entry;
    }
}

TEST(MeasurementPanel, AllSlotsEmpty)
{
    const auto st = makeState();
    const auto model = buildPanel(*st, controls("---", "---", "---"), someMarks);
    EXPECT_TRUE(model.visible);
    EXPECT_EQ(model.rows, 0);
    EXPECT_EQ(model.top, picH + 1); // just below the screen picture
    for (int r = 0; r < 3; ++r) expectUnused(model.row[r], r);
    EXPECT_EQ(model.annotatedSlot, -1);
    // With no annotation box checked, the marks handed in come back unchanged; the case below has
    // a box checked and so replaces them.
    EXPECT_EQ(model.marks, someMarks);
    EXPECT_FALSE(model.marksAllowedCH1());

    // Annotated but nothing before it to pass on: the marks fall back to (0, 0), no row.
    const auto anno = buildPanel(*st, controls("---", "---", "---", {false, true}), someMarks);
    EXPECT_EQ(anno.annotatedSlot, 1);
    EXPECT_EQ(anno.annotatedRow, -1);
    EXPECT_EQ(anno.marks, MeasMarks{});
    EXPECT_FALSE(anno.marksAllowedCH1());
    EXPECT_FALSE(anno.marksAllowedCH2());
}

TEST(MeasurementPanel, OnlySlotTwoUsedMovesUpAndDown)
{
    const auto st = makeState();
    const auto three = buildPanel(*st, controls("VMax", "Period", "VMin"), someMarks);
    const auto one = buildPanel(*st, controls("---", "Period", "---", {false, true}), someMarks);
    EXPECT_EQ(three.rows, 3);
    // Three rows put the top at 572 - 77 = 495. Each row fewer moves it down by 20, so a single
    // row starts at 535.
    EXPECT_EQ(three.top, picH - 77);
    EXPECT_EQ(one.rows, 1);
    EXPECT_EQ(one.top, three.top + 40);

    const PanelRow& r = one.row[0];
    EXPECT_TRUE(r.visible);
    EXPECT_EQ(r.slot, 1);
    EXPECT_EQ(r.lblMeas, QStringLiteral("T"));
    EXPECT_EQ(r.txtMeasCH1, QStringLiteral("c1f10 "));
    EXPECT_EQ(r.txtMeasCH2, QStringLiteral("c2f10 "));
    // The star follows the slot's results into the first row.
    EXPECT_EQ(r.lblAnnoMark, QStringLiteral("*"));
    expectUnused(one.row[1], 1);
    expectUnused(one.row[2], 2);
    EXPECT_EQ(one.annotatedSlot, 1);
    EXPECT_EQ(one.annotatedRow, 0);
    EXPECT_TRUE(one.annotatedTime);
    EXPECT_EQ(one.marks, timeMarks(*st, MeasPeriod));

    const auto two = buildPanel(*st, controls("VMax", "---", "VMin"), someMarks);
    EXPECT_EQ(two.top, three.top + 20);
    EXPECT_EQ(two.row[1].lblMeas, QStringLiteral("Vmin"));
    EXPECT_EQ(two.row[1].slot, 2);
}

TEST(MeasurementPanel, StarAndMarkTestFollowTheAnnotatedSlotsRow)
{
    // Slot 2 is shown in row 1 here because slot 0 is empty. Using the slot number as a row would
    // read the unused row 2 and miss both the star and the texts that decide about the marks.
    auto st = makeState();
    st->measText[measCH1][MeasRiseTime] = QStringLiteral("-inf-");
    st->measText[measCH2][MeasRiseTime] = QStringLiteral("1.0ns");
    st->measText[measCH2][MeasVMax] = QStringLiteral("---");
    const auto model =
        buildPanel(*st, controls("---", "VMax", "tRise", {false, false, true}), someMarks);
    EXPECT_EQ(model.rows, 2);
    EXPECT_EQ(model.row[0].lblAnnoMark, QString());
    EXPECT_EQ(model.row[1].lblAnnoMark, QStringLiteral("*"));
    EXPECT_EQ(model.row[1].slot, 2);
    expectUnused(model.row[2], 2);
    EXPECT_EQ(model.annotatedRow, 1);
    // Row 1 holds the rise times: "-inf- " for CH1 (no marks), "1.0ns " for CH2; the
    // "--- " of row 0 (slot 1, VMax) does not matter.
    EXPECT_FALSE(model.marksAllowedCH1());
    EXPECT_TRUE(model.marksAllowedCH2());
    EXPECT_EQ(model.marks, timeMarks(*st, MeasRiseTime));
}

TEST(MeasurementPanel, EmptyAnnotatedSlotPassesOnTheMarksBeforeIt)
{
    const auto st = makeState();
    // The annotated slot 1 is empty, and row 1 holds Period from slot 2. The marks must come from
    // VMax in row 0, and no row gets a star, since none shows the annotated slot.
    const auto model =
        buildPanel(*st, controls("VMax", "---", "Period", {false, true, false}), someMarks);
    EXPECT_EQ(model.marks, levelMarks(*st, MeasVMax));
    EXPECT_FALSE(model.annotatedTime); // drawn as level lines
    EXPECT_EQ(model.annotatedRow, 0);  // whose texts the marks belong to
    EXPECT_TRUE(model.marksAllowedCH1());
    for (const PanelRow& r : model.row) EXPECT_TRUE(r.lblAnnoMark.isEmpty());
    EXPECT_EQ(model.row[1].lblMeas, QStringLiteral("T"));

    // Even when the slot before is a time measurement.
    const auto after =
        buildPanel(*st, controls("tFall", "VMin", "---", {false, false, true}), someMarks);
    // The nearest used slot before the empty one counts: VMin in slot 1, not tFall in slot 0.
    EXPECT_EQ(after.marks, levelMarks(*st, MeasVMin));
    EXPECT_EQ(after.annotatedRow, 1);
    EXPECT_FALSE(after.annotatedTime);
}

TEST(MeasurementPanel, ChannelTexts)
{
    auto st = makeState();
    st->measText[measCH1][MeasMean].clear();
    st->measText[measCH2][MeasMean] = QStringLiteral("-inf-");
    auto c = controls("VMean", "---", "---", {true});
    const auto both = buildPanel(*st, c, someMarks);
    EXPECT_EQ(both.row[0].txtMeasCH1, QStringLiteral("--- "));
    EXPECT_EQ(both.row[0].txtMeasCH2, QStringLiteral("-inf- "));
    EXPECT_FALSE(both.marksAllowedCH1());
    EXPECT_FALSE(both.marksAllowedCH2());

    c.ch1enable = false;
    c.ch2enable = false;
    const auto off = buildPanel(*st, c, someMarks);
    EXPECT_EQ(off.row[0].txtMeasCH1, QStringLiteral(" "));
    EXPECT_EQ(off.row[0].txtMeasCH2, QStringLiteral(" "));
    // A switched-off channel's text passes the text test; the screen checks the switch.
    EXPECT_TRUE(off.marksAllowedCH1());

    // The comparison includes the trailing space, so the function must be given the panel's text
    // and not the stored result: a bare "---" counts as having marks.
    EXPECT_FALSE(panelTextHasMarks(QStringLiteral("--- ")));
    EXPECT_FALSE(panelTextHasMarks(QStringLiteral("-inf- ")));
    EXPECT_TRUE(panelTextHasMarks(QStringLiteral("---")));
    EXPECT_TRUE(panelTextHasMarks(QStringLiteral("12.5ns ")));
}

TEST(MeasurementPanel, ClearedDisplayBoxHidesAndKeepsMarks)
{
    const auto st = makeState();
    auto c = controls("VMax", "Period", "VMin", {true});
    // Slot 0 is annotated with VMax, yet the marks handed in stay: the cleared display box takes
    // precedence over the annotation.
    c.Check1 = false;
    const auto model = buildPanel(*st, c, someMarks);
    EXPECT_FALSE(model.visible);
    EXPECT_EQ(model.marks, someMarks);
}

TEST(MeasurementPanel, FrequencyAndPeriodShareTheirMarks)
{
    const auto st = makeState();
    const auto f = buildPanel(*st, controls("Frequency", "---", "---", {true}), someMarks);
    const auto t = buildPanel(*st, controls("---", "Period", "---", {false, true}), someMarks);
    // Both measurements land in row 0, although Period is in slot 1, so the rows can be compared
    // directly: the same marks, but the texts of fields 9 and 10.
    EXPECT_EQ(f.marks, t.marks);
    EXPECT_NE(f.row[0].txtMeasCH1, t.row[0].txtMeasCH1);
}

TEST(MeasurementPanel, LowestCheckedBoxIsTheAnnotatedOne)
{
    const auto st = makeState();
    const auto model =
        buildPanel(*st, controls("VMax", "tFall", "VMin", {false, true, true}), someMarks);
    EXPECT_EQ(model.annotatedSlot, 1);
    EXPECT_EQ(model.marks, timeMarks(*st, MeasFallTime));
    EXPECT_EQ(model.row[1].lblAnnoMark, QStringLiteral("*"));
    EXPECT_TRUE(model.row[2].lblAnnoMark.isEmpty());
}

TEST(AnnotationBoxes, MouseDownClearsTheOthers)
{
    using B = std::array<bool, 3>;
    // The other boxes are cleared while the pressed one keeps the state it had; an index outside 0
    // to 2 changes nothing.
    const struct {
        int pressed;
        B before, after;
    } cases[] = {
        {2, {true, false, false}, {false, false, false}},
        {0, {false, true, false}, {false, false, false}},
        {1, {false, true, false}, {false, true, false}}, // the pressed box toggles later
        {0, {false, false, false}, {false, false, false}},
        {1, {true, true, true}, {false, true, false}},
        {3, {true, false, true}, {true, false, true}},
        {-1, {true, false, false}, {true, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uncheckOtherAnnotations(c.pressed, c.before), c.after) << "pressed " << c.pressed;
}

TEST(AnnotationBoxes, PressingAnotherBoxMovesStarAndMarksAtTheNextRefresh)
{
    const auto st = makeState();
    auto c = controls("VMax", "---", "Period", {true, false, false});
    // The marks each buildPanel call returns are handed to the next one, which is how they survive
    // a refresh with no box checked.
    MeasMarks marks = buildPanel(*st, c, someMarks).marks;
    ASSERT_EQ(marks, levelMarks(*st, MeasVMax));

    // Mouse down on slot 2: slot 0 is cleared at once, slot 2 not yet checked.
    c.chkMeasAnno = uncheckOtherAnnotations(2, c.chkMeasAnno);
    const auto during = buildPanel(*st, c, marks);
    for (const PanelRow& r : during.row) EXPECT_TRUE(r.lblAnnoMark.isEmpty());
    EXPECT_EQ(during.annotatedSlot, -1);
    EXPECT_EQ(during.marks, marks); // kept, but no box is checked to draw them

    // The click completes and checks slot 2; the next refresh shows its star and marks.
    c.chkMeasAnno[2] = !c.chkMeasAnno[2];
    const auto next = buildPanel(*st, c, during.marks);
    EXPECT_EQ(next.row[1].lblAnnoMark, QStringLiteral("*"));
    EXPECT_TRUE(next.row[0].lblAnnoMark.isEmpty());
    EXPECT_EQ(next.marks, timeMarks(*st, MeasPeriod));
}

TEST(PanelGeometry, PlacementBorderAndFrames)
{
    // The step is 20 pixels per row, but no rows gives 573, one below the picture, and not the 555
    // that the step would give.
    const struct {
        int rows, top;
    } cases[] = {{3, 495}, {2, 515}, {1, 535}, {0, 573}};
    for (const auto& c : cases) EXPECT_EQ(panelTop(c.rows, picH), c.top) << c.rows << " rows";

    // Two nested frames, each with a left, top and right line and no bottom line. At a width of
    // 176 the right lines are at 176 - 3 = 173 and 176 - 5 = 171; the sides run down to the full
    // height of 73.
    const auto border = panelBorder(176, 73);
    const std::array<PanelLine, 6> expected{{{2, 2, 2, 73},
                                             {4, 4, 4, 73},
                                             {2, 2, 173, 2},
                                             {4, 4, 171, 4},
                                             {173, 2, 173, 73},
                                             {171, 4, 171, 73}}};
    EXPECT_EQ(border, expected);
    // The frame starts 2 left of and 2 above the given corner and ends at 52 + 55 = 107 and 12 +
    // 17 = 29.
    EXPECT_EQ(drawframeRect(52, 12, 55, 17), (PanelLine{50, 10, 107, 29}));
}

TEST(MeasurementPanel, AnalysedSquareWaveAnnotatedByPeriod)
{
    auto st = makeState();
    // The invented texts and positions are cleared, so that what the panel shows comes from the
    // analysis. The sample ramps stay: levels and times come from mvCH1 and mvCH2, but the height
    // of a time mark comes from the samples.
    st->measText = {};
    st->markPosA = {};
    st->markPosB = {};
    st->mvCH1 = test::square(0, 400, 40, 40);
    st->mvCH2 = test::flat(-100);
    st->ptsPerSecond = 3.2e9;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Each analysis takes its levels from the one before: the first starts from zeros, the second
    // finds the top, and the third finds all the edges. The period is then 80 points, or 80 /
    // 3.2e9 s = 25 ns.
    for (int n = 0; n < 3; ++n) makemeasurement(*st, true, us);

    const auto model =
        buildPanel(*st, controls("Vpp", "Period", "---", {false, true, false}), someMarks);
    EXPECT_EQ(model.row[0].txtMeasCH1, QStringLiteral("400.0mV "));
    EXPECT_EQ(model.row[0].txtMeasCH2, QStringLiteral("0.0V "));
    EXPECT_EQ(model.row[1].txtMeasCH1, QStringLiteral("25.0ns "));
    EXPECT_EQ(model.row[1].txtMeasCH2, QStringLiteral("--- "));
    EXPECT_TRUE(model.marksAllowedCH1());
    EXPECT_FALSE(model.marksAllowedCH2());
    // First and third crossings at 40.5 and 120.5 points; CH2 found none (point 0).
    // CH1 codes 2048 + 8k: at 40.5 code 2372 -> top 211.5 -> 212; at 120.5 code 3012 ->
    // (2048 - 3012) * 0.125 + 252 = 131.5 -> 132.
    EXPECT_EQ(model.marks.markCH1A, (MeasMark{36, 212, 44, 220}));
    EXPECT_EQ(model.marks.markCH1B, (MeasMark{116, 132, 124, 140}));
    // CH2 at point 0, code 2000: top 252; shifted by 3 - 10.
    EXPECT_EQ(model.marks.markCH2A, (MeasMark{-11, 252, -3, 260}));
    // With no crossing, both ends of the CH2 period are at point 0, so the two boxes coincide.
    EXPECT_EQ(model.marks.markCH2B, model.marks.markCH2A);
}

// A flat trace with noise on CH2 has no frequency: its result reads "---" and its marks are not
// drawn, while the square wave on CH1 keeps both.
TEST(MeasurementPanel, FlatNoisyChannelHasNoFrequencyMarks)
{
    auto st = makeState();
    st->mvCH1 = test::square(0, 400, 40, 40);
    st->mvCH2 = test::noisy(400, 25); // 0.5 px/mV: half a division is 64 mV
    st->ptsPerSecond = 3.2e9;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (int n = 0; n < 3; ++n) makemeasurement(*st, true, us);

    const auto model =
        buildPanel(*st, controls("Frequency", "tRise", "---", {true, false, false}), someMarks);
    EXPECT_EQ(model.row[0].txtMeasCH1, QStringLiteral("40.0MHz "));
    EXPECT_EQ(model.row[0].txtMeasCH2, QStringLiteral("--- "));
    EXPECT_EQ(model.row[1].txtMeasCH2, QStringLiteral("--- "));
    EXPECT_TRUE(model.marksAllowedCH1());
    EXPECT_FALSE(model.marksAllowedCH2());
}
