// Compositions read back from compDC: which parts the mask and the status allow, traces and
// their history, the sweep eraser, the colour-keyed overlay, cursors, measurement marks, the
// trigger level line, suppression, and the copy into the screen picture.
#include "ScreenFixture.h"

#include <QPainter>

#include <optional>
#include <vector>

namespace kamre::test {
namespace {

// A horizontal run of pixels of one colour, every `step`-th from x0 to x1 inclusive.
struct PixelRun {
    int y, x0, x1;
    QRgb color;
    int step = 1;
};

// Columns of a vertical run.
struct PixelColumn {
    int x, y0, y1;
    QRgb color;
    int step = 1;
};

// The border-only graticule with runs laid over it in order.
Picture withRuns(std::vector<PixelRun> runs, std::vector<PixelColumn> columns = {})
{
    // The function keeps its own copies of the lists, since it is called long after the arguments
    // are gone. Later entries overwrite earlier ones, and columns overwrite runs where they cross.
    return [runs = std::move(runs), columns = std::move(columns)](int x, int y) {
        // Runs start from the border picture, so one that reaches column 0 is expected to cover
        // the border there.
        QRgb c = borderOnly(x, y);
        for (const PixelRun& r : runs)
            if (y == r.y && x >= r.x0 && x <= r.x1 && (x - r.x0) % r.step == 0) c = r.color;
        for (const PixelColumn& k : columns)
            if (x == k.x && y >= k.y0 && y <= k.y1 && (y - k.y0) % k.step == 0) c = k.color;
        return c;
    };
}

// A flat polyline trace through points 1..639 covers columns 1..638; as dots 1..639.
PixelRun traceRun(int row, QRgb color)
{
    return {row, 1, 638, color};
}
PixelRun dotRun(int row, QRgb color)
{
    return {row, 1, 639, color};
}

// Cursor colour of CH1 (255, 255, 0) with white: (255, 255, 127.5 -> 128).
constexpr QRgb ch1CursorRgb = 0xFFFFFF80u;

class ComposeTest : public ScreenFixture {};

TEST_F(ComposeTest, SuppressedWhileNotReadyOrBeingSetUp)
{
    struct Case {
        bool displayReady;
        const char* scopeState;
        bool drawn;
    };
    // The two texts beginning with "changes" and "startscope" hold drawing back, as does a display
    // that is not ready. The other texts listed, "idle" and "stoped" included, let it through.
    const Case cases[] = {
        {false, "scope", false},     {true, "changes", false},  {true, "changes1", false},
        {true, "startscope", false}, {true, "scope", true},     {true, "stoped", true},
        {true, "idle", true},        {true, "scopech1f", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scopeState);
        // Each case first completes a drawing with the trace on row 100. A suppressed draw can
        // then be recognised by that old picture still being there.
        st->displayReady = true;
        st->scopeState = QStringLiteral("scope");
        flatTrace(1, 100);
        ASSERT_TRUE(draw().drawn);

        // The trace is moved to row 200 while drawing is still allowed, so just the draw() call
        // below runs under the state being tested.
        flatTrace(1, 200);
        st->displayReady = c.displayReady;
        st->scopeState = QString::fromLatin1(c.scopeState);
        EXPECT_EQ(draw().drawn, c.drawn);
        // The two rows tell the outcomes apart. If drawn, row 100 is background and row 200 has
        // the trace; if suppressed, compDC is untouched and it is the other way round.
        EXPECT_EQ(at(50, 100), c.drawn ? bgRgb : ch1Rgb);
        EXPECT_EQ(at(50, 200), c.drawn ? ch1Rgb : bgRgb);
    }
}

TEST_F(ComposeTest, MaskSelectsTheParts)
{
    in.ch2enable = true;
    flatTrace(1, 100);
    flatTrace(2, 300);
    // Mode 1 draws two horizontal cursors, the first solid and the second dotted, so the overlay
    // part shows up in two distinguishable lines.
    st->cursorMode = 1;
    st->intcr1vpos = 400;
    st->intcr2vpos = 480;
    const PixelRun ch1 = traceRun(100, ch1Rgb), ch2 = traceRun(300, ch2Rgb);
    // The solid cursor covers columns 0 to 639 and leaves the border at 640 alone. The dotted one
    // lights the even columns, 0 to 638.
    const PixelRun cursor1{400, 0, 639, ch1CursorRgb}, cursor2{480, 0, 638, ch1CursorRgb, 2};

    struct Case {
        std::uint8_t mask;
        std::vector<PixelRun> runs;
    };
    // A mask of 0 still counts as drawn and yields the bare graticule. DrawMarkerLabels adds
    // nothing to the graticule area in this set-up.
    const Case cases[] = {
        {0, {}},
        {DrawCH1, {ch1}},
        {DrawCH2, {ch2}},
        {DrawCH1 | DrawCH2, {ch2, ch1}},
        {DrawOverlays, {cursor1, cursor2}},
        {DrawMarkerLabels, {}},
        {DrawAll, {ch2, ch1, cursor1, cursor2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mask});
        ASSERT_TRUE(draw(DrawAll).drawn); // parts left out vanish whatever was there before
        ASSERT_TRUE(draw(c.mask).drawn);
        expectPicture(withRuns(c.runs));
    }
}

TEST_F(ComposeTest, ChannelConditions)
{
    struct Case {
        const char* name;
        bool ch1enable, ch2enable, dataValidCH1, dataValidCH2;
        const char* textstatus;
        bool ch1Shown, ch2Shown;
    };
    const Case cases[] = {
        {"both", true, true, true, true, "Running", true, true},
        {"CH1 needs no valid data", true, true, false, true, "Running", true, true},
        {"CH2 needs valid data", true, true, true, false, "Running", true, false},
        {"CH1 off", false, true, true, true, "Running", false, true},
        {"CH2 off", true, false, true, true, "Running", true, false},
        {"waiting for trigger", true, true, true, true, "Waiting For TRIGGER", false, false},
        {"other status", true, true, true, true, "Getting Data", true, true},
    };
    flatTrace(1, 100);
    flatTrace(2, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.ch1enable = c.ch1enable;
        in.ch2enable = c.ch2enable;
        st->dataValidCH1 = c.dataValidCH1;
        st->dataValidCH2 = c.dataValidCH2;
        in.waitingForTrigger = QLatin1String(c.textstatus) == QLatin1String("Waiting For TRIGGER");
        ASSERT_TRUE(draw().drawn);
        std::vector<PixelRun> runs;
        if (c.ch2Shown) runs.push_back(traceRun(300, ch2Rgb));
        if (c.ch1Shown) runs.push_back(traceRun(100, ch1Rgb));
        expectPicture(withRuns(runs));
    }
}

TEST_F(ComposeTest, Ch1LiesOnTopOfCh2)
{
    in.ch2enable = true;
    flatTrace(1, 100);
    flatTrace(2, 100);
    samples(2)[300] = 2304 - 400; // a spike of CH2 alone at point 300
    // Refreshes point 300 alone, so its neighbours keep row 100 and the trace runs down to row 400
    // and back up around that column.
    screen.refreshCH2(*st, 300);
    ASSERT_TRUE(draw().drawn);
    EXPECT_EQ(at(100, 100), ch1Rgb);
    // Column 299 belongs to both traces, and CH1 must win there as well as in the middle of a flat
    // stretch.
    EXPECT_EQ(at(299, 100), ch1Rgb);
    EXPECT_EQ(at(300, 250), ch2Rgb); // the steep flank of the spike
}

TEST_F(ComposeTest, TraceInTheBackgroundColourIsInvisible)
{
    in.gridenable = true;
    in.persist = true;
    // The trace now has the very colour that the copy from the trace surface leaves out.
    st->colorch1 = st->colorbgnd;
    // Has to run after the colour and the grid setting were changed: it renews the pens and the
    // graticule, and the checks below rely on grid pixels although makegrid is not called here.
    screen.colorupdate(*st, in);
    flatTrace(1, 64); // on a division row
    // Persistence is on, so the history is drawn too. With trace and background equal, the fade
    // between them has a single colour, and no older trace may show either.
    ASSERT_TRUE(draw().drawn);
    // The keyed copy leaves the trace's pixels out, so the graticule shows through.
    EXPECT_EQ(at(13, 64), gridRgb);
    // Division rows are dotted: column 13 carries a grid pixel and column 14 does not. The pair
    // proves that the graticule is seen here and not a trace across both columns.
    EXPECT_EQ(at(14, 64), bgRgb);
    const QImage& comp = screen.compDC();
    const QImage& grid = screen.gridDC();
    // Counts pixels that differ from the graticule surface, a comparison adding 0 or 1. The result
    // must be 0 over the whole graticule area, not just on the trace's row.
    int differing = 0;
    for (int y = 0; y < graticuleHeight; ++y)
        for (int x = 0; x < graticuleWidth; ++x) differing += comp.pixel(x, y) != grid.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(ComposeTest, TraceCoversTheGraticuleWhereItRuns)
{
    in.gridenable = true;
    // The graticule is a surface of its own, so switching gridenable on has no effect on the
    // picture until it is drawn again.
    screen.makegrid(*st, in);
    flatTrace(1, 64);
    ASSERT_TRUE(draw().drawn);
    // Column 13 of this row is a grid pixel when no trace covers it, so the trace has to lie above
    // the graticule. The rows directly above and below stay background, which fixes the line width
    // at one pixel.
    EXPECT_EQ(at(13, 64), ch1Rgb);
    EXPECT_EQ(at(13, 65), bgRgb);
    EXPECT_EQ(at(13, 63), bgRgb);
    EXPECT_EQ(at(638, 64), ch1Rgb);  // over the minor tick of the right border
    EXPECT_EQ(at(639, 64), gridRgb); // the polyline stops short of its last point
    EXPECT_EQ(at(640, 64), gridRgb);
}

// History built by sweeps on rows 100, then 150 (each followed by movepersistance), then the
// current sweep on row 200; the rows before them hold the start-up trace on row 256.
TEST_F(ComposeTest, PersistenceShowsTheFadingHistory)
{
    struct Case {
        const char* name;
        bool persist, eyeon;
        std::int16_t persisttime;
        bool fullRefreshAfter;
        std::vector<std::pair<int, QRgb>> rows; // in drawing order, the current trace last
    };
    // Background (16, 32, 48), CH1 (255, 255, 0). P = 3: steps (59, 55, -12);
    // P = 1: (119, 111, -24); P = 9: (23, 22, -5).
    const Case cases[] = {
        {"persistence off", false, false, 3, false, {{200, ch1Rgb}}},
        {"persisttime 0", true, false, 0, false, {{200, ch1Rgb}}},
        {"persisttime 1", true, false, 1, false, {{150, qRgb(136, 144, 24)}, {200, ch1Rgb}}},
        {"persisttime 3",
         true,
         false,
         3,
         false,
         {{256, qRgb(78, 90, 36)},
          {100, qRgb(137, 145, 24)},
          {150, qRgb(196, 200, 12)},
          {200, ch1Rgb}}},
        {"persisttime 9",
         true,
         false,
         9,
         false,
         {{256, qRgb(186, 189, 15)},
          {100, qRgb(209, 211, 10)},
          {150, qRgb(232, 233, 5)},
          {200, ch1Rgb}}},
        {"dots persisttime 3",
         true,
         true,
         3,
         false,
         {{256, qRgb(78, 90, 36)},
          {100, qRgb(137, 145, 24)},
          {150, qRgb(196, 200, 12)},
          {200, ch1Rgb}}},
        {"dots without persistence", false, true, 3, false, {{200, ch1Rgb}}},
        {"full refresh resets the history", true, false, 3, true, {{200, ch1Rgb}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand because the cases share one fixture. It makes a new state and puts the
        // history back on row 256; otherwise sweeps of the case before would turn up in the longer
        // histories.
        SetUp();
        st->persisttime = c.persisttime;
        // SetUp has prepared the colours for a persisttime of 3, so they must be computed again
        // after the value is changed.
        screen.calcPersistColors(*st);
        // A sweep refreshes points 1 to 640 one at a time and leaves out index 0, because that
        // index means a full refresh, which would wipe the history being built here.
        sweepAtRow(1, 100);
        // Moves the sweep just finished into the history before the next one overwrites the
        // current trace. After the second call row 150 is one step old and row 100 two.
        screen.movepersistance();
        sweepAtRow(1, 150);
        screen.movepersistance();
        sweepAtRow(1, 200);
        // Index 0 rebuilds the whole trace and resets the history to it. The older traces then lie
        // on row 200 under the current one, and none is left on the other rows.
        if (c.fullRefreshAfter) screen.refreshCH1(*st, 0);
        in.persist = c.persist;
        in.eyeon = c.eyeon;
        ASSERT_TRUE(draw().drawn);
        std::vector<PixelRun> runs;
        for (const auto& [row, color] : c.rows)
            runs.push_back(c.eyeon ? dotRun(row, color) : traceRun(row, color));
        expectPicture(withRuns(runs));
    }
}

TEST_F(ComposeTest, SweepEraserBlanksNineteenColumnsRightOfTheNewestPoint)
{
    struct Case {
        const char* name;
        bool pointSweep;
        std::int16_t currentPoint;
        std::int16_t delayPts;
        int traceFrom, traceTo;   // visible columns of the trace on row 100
        int erasedFrom, erasedTo; // blank columns inside that, or -1
    };
    // The eraser covers the 19 columns after the newest point: point 300 blanks 301 to 319.
    // Nothing is blanked on a fast time base, for points 640 and 641, or for -1, although 19
    // columns counted from -1 would reach into the picture. With the delay moved by 100, point 300
    // lies at column 200, which gives 201 to 219, and the trace end moves from 638 to 538.
    const Case cases[] = {
        {"fast time base", false, 300, 0, 1, 638, -1, -1},
        {"slow time base", true, 300, 0, 1, 638, 301, 319},
        {"first point", true, 1, 0, 1, 638, 2, 20},
        {"point 0 lies at column 0", true, 0, 0, 1, 638, 1, 19},
        {"last point lies at column 640", true, 640, 0, 1, 638, -1, -1},
        {"after a full single-channel sweep", true, 641, 0, 1, 638, -1, -1},
        {"negative point", true, -1, 0, 1, 638, -1, -1},
        // Delay moved by 100 points: the stored trace and its eraser lie 100 columns left.
        {"delay moved", true, 300, 100, 0, 538, 201, 219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st->pointSweep = c.pointSweep;
        st->delayPtsCH1 = c.delayPts;
        in.currentPoint = c.currentPoint;
        flatTrace(1, 100);
        ASSERT_TRUE(draw().drawn);
        // In the delayed case the left part of the trace has moved out of the picture, so the run
        // begins at column 0 and covers the border pixel there.
        std::vector<PixelRun> runs{{100, c.traceFrom, c.traceTo, ch1Rgb}};
        // The blank stretch is laid over the trace as a run in the background colour; -1 means
        // that the case expects none.
        if (c.erasedFrom >= 0) runs.push_back({100, c.erasedFrom, c.erasedTo, bgRgb});
        // PixelColumn 0 is the border where the trace does not reach it.
        expectPicture(withRuns(runs));
    }
}

TEST_F(ComposeTest, CursorModes)
{
    // With CH1 off, and CH2 off from the set-up, the cursors are the sole lines on the graticule.
    in.ch1enable = false;
    // The v lines are horizontal, at the rows held in intcr1vpos and intcr2vpos. The h lines are
    // vertical, at the columns held in intcr1hpos and intcr2hpos.
    const PixelRun v1Solid{400, 0, 639, ch1CursorRgb}, v1Dotted{400, 0, 638, ch1CursorRgb, 2};
    const PixelRun v2Solid{100, 0, 639, ch1CursorRgb}, v2Dotted{100, 0, 638, ch1CursorRgb, 2};
    // A vertical cursor stops at row 511 and leaves the lower border at 512 alone, just as a
    // horizontal one stops at column 639. The dotted form lights even rows, up to 510.
    const PixelColumn h1Solid{100, 0, 511, ch1CursorRgb}, h1Dotted{100, 0, 510, ch1CursorRgb, 2};
    const PixelColumn h2Solid{300, 0, 511, ch1CursorRgb}, h2Dotted{300, 0, 510, ch1CursorRgb, 2};
    struct Case {
        std::int16_t mode;
        std::vector<PixelRun> runs;
        std::vector<PixelColumn> columns;
    };
    // Modes 1, 2 and 5 give the horizontal pair and 3, 4 and 6 the vertical one. In each set the
    // first mode makes cursor 1 solid, the second makes cursor 2 solid and the third makes both
    // dotted. Modes 0 and 7 draw nothing.
    const Case cases[] = {
        {0, {}, {}},
        {1, {v1Solid, v2Dotted}, {}},
        {2, {v1Dotted, v2Solid}, {}},
        {5, {v1Dotted, v2Dotted}, {}},
        {3, {}, {h1Solid, h2Dotted}},
        {4, {}, {h1Dotted, h2Solid}},
        {6, {}, {h1Dotted, h2Dotted}},
        {7, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        st->cursorMode = c.mode;
        ASSERT_TRUE(draw().drawn);
        expectPicture(withRuns(c.runs, c.columns));
    }
}

TEST(CursorColour, IsTheMeanOfTraceAndCursorColourHalvesToEven)
{
    struct Case {
        std::int16_t cursorChannel;
        QRgb ch1, ch2, cursor, expected;
    };
    // Each colour part is averaged on its own. In the first case (4 + 1) / 2 = 2.5 goes to 2, (0 +
    // 5) / 2 = 2.5 goes to 2 and 255 / 2 = 127.5 goes to 128, so a half goes to the even
    // neighbour. The last case shows that cursor channel 0 is coloured like CH1.
    const Case cases[] = {
        {1, qRgb(4, 0, 0), qRgb(0, 0, 0), qRgb(1, 5, 255), qRgb(2, 2, 128)},
        {2, qRgb(4, 0, 0), qRgb(10, 3, 7), qRgb(1, 5, 255), qRgb(6, 4, 131)},
        {2, qRgb(9, 9, 9), qRgb(0, 1, 2), qRgb(0, 0, 1), qRgb(0, 0, 2)},
        {0, qRgb(4, 0, 0), qRgb(10, 3, 7), qRgb(1, 5, 255), qRgb(2, 2, 128)},
    };
    for (const Case& c : cases) {
        InstrumentState st;
        st.cursorChannel = c.cursorChannel;
        st.colorch1 = valueOf(c.ch1);
        st.colorch2 = valueOf(c.ch2);
        st.colorcursor = valueOf(c.cursor);
        EXPECT_EQ(cursorColor(st), c.expected) << c.cursorChannel;
    }
}

TEST_F(ComposeTest, CursorsUseTheCursorChannelsColour)
{
    // Both traces are hidden here, and the cursor still takes its colour from channel 2: the
    // colour depends on cursorChannel and not on which channel is shown.
    in.ch1enable = false;
    st->cursorMode = 1;
    st->cursorChannel = 2;
    ASSERT_TRUE(draw().drawn);
    // CH2 (0, 128, 255) with white: (127.5 -> 128, 191.5 -> 192, 255).
    EXPECT_EQ(at(50, 400), qRgb(128, 192, 255));
}

// Other stands for a pixel pattern that is neither shape. No case expects it, so a half-drawn or
// misplaced mark makes the test fail instead of passing as None.
enum class MarkKind { None, Line, Ellipse, Other };

// Gives the kinds a text, so that a failed comparison prints words and not bare enum numbers.
const char* name(MarkKind k)
{
    switch (k) {
    case MarkKind::None:
        return "none";
    case MarkKind::Line:
        return "line";
    case MarkKind::Ellipse:
        return "ellipse";
    default:
        return "other";
    }
}

// ch1 and ch2 at the end are the kinds of mark expected for each channel; the members before them
// are the inputs that decide it.
struct MarkCase {
    const char* name;
    bool Check1;
    std::array<bool, 3> anno;
    std::array<int, 3> cmbMeas;
    const char* textCH1;
    const char* textCH2;
    bool ch1enable, ch2enable, dataValidCH2;
    const char* textstatus;
    MarkKind ch1, ch2;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

// ScreenFixture is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MarkTest : public ScreenFixture, public ::testing::WithParamInterface<MarkCase> {
protected:
    // The 8 x 8 box (l, t)-(l + 8, t + 8) as a dotted line covers (l, t), (l + 2, t + 2), ..;
    // as a filled ellipse (l + 1, t + 1) and (l, t + 4) but not the corner (l, t).
    MarkKind kindAt(int l, int t) const
    {
        // Three pixels are enough to tell the shapes apart. A dotted diagonal lights the corner
        // and skips the next pixel, while a filled ellipse leaves the corner out and covers the
        // other two.
        const bool corner = at(l, t) == annosRgb;
        const bool inner = at(l + 1, t + 1) == annosRgb;
        const bool side = at(l, t + 4) == annosRgb;
        if (!corner && !inner && !side) return MarkKind::None;
        if (corner && !inner && !side) return MarkKind::Line;
        if (!corner && inner && side) return MarkKind::Ellipse;
        return MarkKind::Other;
    }
};

TEST_P(MarkTest, MarksOfTheLowestAnnotatedSlot)
{
    const MarkCase& c = GetParam();
    in.Check1 = c.Check1;
    in.chkMeasAnno = c.anno;
    in.cmbMeas = c.cmbMeas;
    in.annoTextCH1 = QString::fromLatin1(c.textCH1);
    in.annoTextCH2 = QString::fromLatin1(c.textCH2);
    in.ch1enable = c.ch1enable;
    in.ch2enable = c.ch2enable;
    st->dataValidCH2 = c.dataValidCH2;
    in.waitingForTrigger = QLatin1String(c.textstatus) == QLatin1String("Waiting For TRIGGER");
    in.markCH1A = {100, 200, 108, 208};
    in.markCH1B = {200, 200, 208, 208};
    in.markCH2A = {300, 200, 308, 208};
    in.markCH2B = {400, 200, 408, 208};
    flatTrace(1, 450);
    flatTrace(2, 470);
    ASSERT_TRUE(draw().drawn);
    EXPECT_STREQ(name(kindAt(100, 200)), name(c.ch1));
    EXPECT_STREQ(name(kindAt(200, 200)), name(c.ch1));
    EXPECT_STREQ(name(kindAt(300, 200)), name(c.ch2));
    EXPECT_STREQ(name(kindAt(400, 200)), name(c.ch2));
}

// Just the first slot is annotated, so cmbMeas[0] alone decides the shape in the cases that use
// it.
constexpr std::array<bool, 3> first{true, false, false};
using K = MarkKind;

// Selections 0, 3 and 8 give lines, while 9, 10 and 14 give ellipses. In "lowest_checked_slot"
// slot 0 is unchecked, so slot 1 with selection 10 decides, and the 3 in slot 2 is ignored. A
// channel's marks are dropped when its text is exactly "--- " or "-inf- "; the same texts without
// the trailing space, and "--", do not drop them. Switching a channel off affects that channel
// alone, while Check1 off or the trigger wait removes both. CH2 needs valid data as well.
INSTANTIATE_TEST_SUITE_P(Marks, MarkTest,
                         ::testing::Values(MarkCase{"no_annotation",
                                                    true,
                                                    {false, false, false},
                                                    {3, 9, 1},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::None,
                                                    K::None},
                                           MarkCase{"level",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Line,
                                                    K::Line},
                                           MarkCase{"last_level",
                                                    true,
                                                    first,
                                                    {8, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Line,
                                                    K::Line},
                                           MarkCase{"empty_slot_as_level",
                                                    true,
                                                    first,
                                                    {0, 0, 0},
                                                    "--",
                                                    "--",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Line,
                                                    K::Line},
                                           MarkCase{"frequency",
                                                    true,
                                                    first,
                                                    {9, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Ellipse,
                                                    K::Ellipse},
                                           MarkCase{"last_time",
                                                    true,
                                                    first,
                                                    {14, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Ellipse,
                                                    K::Ellipse},
                                           MarkCase{"lowest_checked_slot",
                                                    true,
                                                    {false, true, true},
                                                    {3, 10, 3},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Ellipse,
                                                    K::Ellipse},
                                           MarkCase{"ch1_dashes",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "--- ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::None,
                                                    K::Line},
                                           MarkCase{"ch1_inf",
                                                    true,
                                                    first,
                                                    {10, 0, 0},
                                                    "-inf- ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::None,
                                                    K::Ellipse},
                                           MarkCase{"ch2_inf",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "1.0 ",
                                                    "-inf- ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Line,
                                                    K::None},
                                           MarkCase{"dashes_without_space",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "---",
                                                    "-inf-",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::Line,
                                                    K::Line},
                                           MarkCase{"ch1_off",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    false,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::None,
                                                    K::Line},
                                           MarkCase{"ch2_off",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    false,
                                                    true,
                                                    "Running",
                                                    K::Line,
                                                    K::None},
                                           MarkCase{"ch2_not_valid",
                                                    true,
                                                    first,
                                                    {9, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    false,
                                                    "Running",
                                                    K::Ellipse,
                                                    K::None},
                                           MarkCase{"display_box_off",
                                                    false,
                                                    first,
                                                    {3, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Running",
                                                    K::None,
                                                    K::None},
                                           MarkCase{"waiting_for_trigger",
                                                    true,
                                                    first,
                                                    {3, 0, 0},
                                                    "1.0 ",
                                                    "2.0 ",
                                                    true,
                                                    true,
                                                    true,
                                                    "Waiting For TRIGGER",
                                                    K::None,
                                                    K::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposeTest, LevelMarksAreDottedLinesAndTimeMarksFilledEllipses)
{
    in.ch1enable = true;
    in.Check1 = true;
    in.chkMeasAnno = first;
    in.annoTextCH1 = QStringLiteral("1.00V ");
    flatTrace(1, 450);

    in.cmbMeas = {1, 0, 0}; // VMax
    // Both ends have the same row, so the mark becomes a horizontal line across the picture.
    // Dotted from column 1, it lights the odd columns up to 637 and stops before its end point at
    // 639.
    in.markCH1A = {1, 150, 639, 150};
    in.markCH1B = {1, 250, 639, 250};
    ASSERT_TRUE(draw().drawn);
    expectPicture(
        withRuns({traceRun(450, ch1Rgb), {150, 1, 637, annosRgb, 2}, {250, 1, 637, annosRgb, 2}}));

    // The second half reuses the same screen. The two lines of the first drawing must be gone,
    // because the expected picture below does not contain them.
    in.cmbMeas = {11, 0, 0}; // tRise
    in.markCH1A = {100, 200, 108, 208};
    in.markCH1B = {200, 300, 208, 308};
    ASSERT_TRUE(draw().drawn);
    std::vector<PixelRun> runs{traceRun(450, ch1Rgb)};
    // Rows of an 8 x 8 ellipse: pixel centres inside dx^2 + dy^2 <= 16 around the box centre.
    const std::pair<int, int> spans[] = {{2, 5}, {1, 6}, {0, 7}, {0, 7},
                                         {0, 7}, {0, 7}, {1, 6}, {2, 5}};
    // For the top row the centre distance is 3.5 and 3.5 * 3.5 = 12.25, which leaves 3.75 for
    // dx^2. So dx can be 1.5 but not 2.5, which gives columns 2 to 5 of the box.
    for (int row = 0; row < 8; ++row) {
        runs.push_back({200 + row, 100 + spans[row].first, 100 + spans[row].second, annosRgb});
        runs.push_back({300 + row, 200 + spans[row].first, 200 + spans[row].second, annosRgb});
    }
    expectPicture(withRuns(runs));
}

TEST(TrigLineRow, InTheScaleOfTheSelectedTriggerInput)
{
    struct Case {
        const char* source;
        std::int16_t trigpos1, trigpos2;
        double pxPerCodeCH1, pxPerCodeCH2, inputFactorCH2;
        std::int16_t gndRowCH1, gndRowCH2;
        std::optional<std::int32_t> row;
    };
    // The selected input uses its own level and ground row. TRIG1 at 1998 is 50 codes below 2048,
    // so at scale 1.0 it lies 50 rows below ground row 256, at 356. A level of 2048 lies on the
    // ground row itself, 200 in the second case, whatever the other input holds. The source text
    // is compared with case, so "trig1" and the empty text give no row.
    const Case cases[] = {
        {"TRIG1", 1998, 2048, 1.0, 1.0, 1.0, 256, 256, 356},
        {"TRIG1", 2048, 1998, 1.0, 1.0, 1.0, 200, 256, 200},
        {"TRIG1", 2047, 2048, 0.25, 1.0, 1.0, 256, 256, 256}, // 256.5
        {"TRIG1", 2045, 2048, 0.25, 1.0, 1.0, 256, 256, 258}, // 257.5
        {"TRIG2", 1998, 2148, 1.0, 0.5, 2.0, 256, 300, 100},
        {"", 1998, 1998, 1.0, 1.0, 1.0, 256, 256, std::nullopt},
        {"trig1", 1998, 1998, 1.0, 1.0, 1.0, 256, 256, std::nullopt},
    };
    for (const Case& c : cases) {
        InstrumentState st;
        st.trigpos1 = c.trigpos1;
        st.trigpos2 = c.trigpos2;
        st.pxPerCodeCH1 = c.pxPerCodeCH1;
        st.inputFactorCH1 = 1.0;
        st.pxPerCodeCH2 = c.pxPerCodeCH2;
        st.inputFactorCH2 = c.inputFactorCH2;
        st.gndRowCH1 = c.gndRowCH1;
        st.gndRowCH2 = c.gndRowCH2;
        EXPECT_EQ(trigLineRow(st, QString::fromLatin1(c.source)), c.row)
            << c.source << " " << c.trigpos1 << " " << c.trigpos2;
    }
}

TEST_F(ComposeTest, TriggerLevelLine)
{
    struct Case {
        const char* name;
        bool showTrigLine;
        std::uint8_t mask;
        const char* textstatus;
        std::vector<PixelRun> runs;
    };
    const PixelRun line{356, 0, 638, cursorRgb, 2};
    const Case cases[] = {
        {"shown", true, DrawAll, "Running", {line}},
        {"not shown", false, DrawAll, "Running", {}},
        {"not in the mask", true, DrawCH1 | DrawCH2 | DrawMarkerLabels, "Running", {}},
        {"waiting for trigger", true, DrawAll, "Waiting For TRIGGER", {line}},
    };
    in.ch1enable = false;
    st->trigpos1 = 1998;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.showTrigLine = c.showTrigLine;
        in.waitingForTrigger = QLatin1String(c.textstatus) == QLatin1String("Waiting For TRIGGER");
        ASSERT_TRUE(draw(c.mask).drawn);
        expectPicture(withRuns(c.runs));
    }
}

TEST_F(ComposeTest, WaitingForTriggerShowsGraticuleCursorsAndTriggerLineOnly)
{
    in.ch2enable = true;
    flatTrace(1, 100);
    flatTrace(2, 300);
    st->cursorMode = 5;
    st->intcr1vpos = 400;
    st->intcr2vpos = 480;
    in.showTrigLine = true;
    st->trigpos1 = 1998; // row 356
    in.Check1 = true;
    in.chkMeasAnno = first;
    in.cmbMeas = {3, 0, 0};
    in.annoTextCH1 = in.annoTextCH2 = QStringLiteral("1.0 ");
    in.markCH1A = {1, 150, 639, 150};
    in.markCH2A = {1, 250, 639, 250};
    in.waitingForTrigger = true;
    ASSERT_TRUE(draw().drawn);
    expectPicture(withRuns({{400, 0, 638, ch1CursorRgb, 2},
                            {480, 0, 638, ch1CursorRgb, 2},
                            {356, 0, 638, cursorRgb, 2}}));
}

TEST_F(ComposeTest, ClearTraceFillsTheWholeTraceSurfaceWithTheBackground)
{
    in.ch2enable = true;
    flatTrace(1, 100);
    flatTrace(2, 300);
    ASSERT_TRUE(draw().drawn);
    // Makes sure that there is a trace to clear, since the check after ClearTrace would also hold
    // on a surface that was blank from the start.
    ASSERT_EQ(screen.traceDC(1).pixel(50, 100), ch1Rgb);
    // copy() gives an image with pixels of its own, so later drawing on the trace surface cannot
    // change the reference.
    const QImage before2 = screen.traceDC(2).copy();

    screen.ClearTrace(1);
    const QImage& t1 = screen.traceDC(1);
    // Counts over the full surface, including the part outside the graticule area, because the
    // whole of it must be filled.
    int notBackground = 0;
    for (int y = 0; y < t1.height(); ++y)
        for (int x = 0; x < t1.width(); ++x) notBackground += t1.pixel(x, y) != bgRgb;
    EXPECT_EQ(notBackground, 0);
    EXPECT_EQ(screen.traceDC(2), before2);

    // There is no channel 3; the call must not fall through to CH2, whose surface is compared once
    // more.
    screen.ClearTrace(3);
    EXPECT_EQ(screen.traceDC(2), before2);
}

TEST_F(ComposeTest, ColorupdateMakesPensAndBrushesInTheCurrentColours)
{
    // The test makes no call of its own: the fixture's SetUp has already run colorupdate, and its
    // results are read here.
    EXPECT_EQ(screen.penCH1().color().rgb(), ch1Rgb);
    EXPECT_EQ(screen.penCH2().color().rgb(), ch2Rgb);
    EXPECT_EQ(screen.penAnno().color().rgb(), annosRgb);
    EXPECT_EQ(screen.penAnno().style(), Qt::SolidLine);
    EXPECT_EQ(screen.penAnnoDot().color().rgb(), annosRgb);
    EXPECT_EQ(screen.penAnnoDot().style(), Qt::DotLine);
    EXPECT_EQ(screen.brushAnno().color().rgb(), annosRgb);
    EXPECT_EQ(screen.brushBgnd().color().rgb(), bgRgb);
    EXPECT_EQ(screen.brushBgnd().style(), Qt::SolidPattern);
    EXPECT_EQ(screen.traceDC(1).pixel(0, 0), bgRgb);
    // The last pixel of the 704 x 576 surface; together with (0, 0) above, it shows that the fill
    // reaches beyond the graticule area.
    EXPECT_EQ(screen.traceDC(2).pixel(703, 575), bgRgb);
}

TEST_F(ComposeTest, CopyToPictureCopiesTheGraticuleAreaOnly)
{
    in.gridenable = true;
    screen.makegrid(*st, in);
    flatTrace(1, 100);
    // Mode 3 adds the vertical cursors, so the copied area holds graticule, trace and cursor
    // pixels together.
    st->cursorMode = 3;
    ASSERT_TRUE(draw().drawn);
    // A colour that nothing on this screen uses, so a pixel written outside the target area is
    // noticed.
    const QRgb magenta = 0xFFFF00FFu;

    struct Case {
        const char* name;
        QImage::Format format;
        bool painter;
    };
    // The same result is expected whatever the pixel format of the target, and whether an image or
    // a painter already open on it is handed over.
    const Case cases[] = {
        {"RGB32", QImage::Format_RGB32, false},
        {"ARGB32", QImage::Format_ARGB32, false},
        {"RGB888 through a painter", QImage::Format_RGB888, false},
        {"painter", QImage::Format_ARGB32_Premultiplied, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(704, 576, c.format);
        picture.fill(magenta);
        if (c.painter) {
            // The painter lives just inside this block, so it has finished with the picture before
            // the pixels are read below.
            QPainter p(&picture);
            screen.copyToPicture(p, *st);
        } else {
            screen.copyToPicture(picture, *st);
        }
        int wrong = 0;
        for (int y = 0; y < 576; ++y) {
            for (int x = 0; x < 704; ++x) {
                // The area is 641 x 513 pixels and starts at screenLeft 30 and screenTop 20, so it
                // covers columns 30 to 670 and rows 20 to 532.
                const bool inside = x >= 30 && x < 30 + 641 && y >= 20 && y < 20 + 513;
                const QRgb want = inside ? screen.compDC().pixel(x - 30, y - 20) : magenta;
                wrong += picture.pixel(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Guards against a comparison that holds because compDC itself is empty: point (50, 100)
        // of the area must carry the trace.
        EXPECT_EQ(picture.pixel(30 + 50, 20 + 100), ch1Rgb);
    }
}

TEST_F(ComposeTest, OutsideTheGraticuleAreaCompDcIsTheGraticuleSurface)
{
    in.gridenable = true;
    screen.makegrid(*st, in);
    flatTrace(1, 100);
    st->cursorMode = 6;
    // Column 640 is the last one of the graticule area, so this cursor runs along its very edge.
    st->intcr1hpos = 640;
    in.Check1 = true;
    in.chkMeasAnno = first;
    in.cmbMeas = {9, 0, 0};
    in.annoTextCH1 = QStringLiteral("1.0 ");
    in.markCH1A = {636, 508, 646, 518}; // an ellipse across the corner
    ASSERT_TRUE(draw().drawn);
    // Confirms that the ellipse was drawn at all; otherwise finding nothing outside the area would
    // prove little.
    EXPECT_EQ(at(639, 510), annosRgb);
    // The box runs to column 646 and row 518, past the area's last column 640 and row 512. The
    // part of the ellipse beyond them must be cut off, leaving the graticule surface unchanged
    // there.
    int differing = 0;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 704; ++x)
            if (x >= graticuleWidth || y >= graticuleHeight)
                differing += at(x, y) != screen.gridDC().pixel(x, y);
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace kamre::test
