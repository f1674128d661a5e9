// Trace buffers: rows and columns of the screen points, full and single-point refresh, the
// persistence history and its colour ramp, colour value helpers.
#include "display/ColorValue.h"
#include "display/TraceBuffers.h"

#include <gtest/gtest.h>

#include <memory>

namespace kamre {
namespace {

// Checks how TraceBuffers turns the samples held in InstrumentState into screen points, keeps
// earlier sweeps and fades their colours, and checks the colour value helpers underneath. The
// fixture tests write samples and scale settings to a shared state, refresh the buffers and read
// the trace or the history back. A new sweep is converted point by point and enters the history
// only through movepersistance(), while a full refresh overwrites the history with the current
// trace. The ramp tests build their own state and need no samples.
struct Rgb {
    int r, g, b;
};

// Lets the ramp tables be written as components while the comparison is made on the packed 32-bit
// value that TraceBuffers stores.
std::uint32_t value(Rgb c)
{
    return colorValue(c.r, c.g, c.b);
}

// gtest builds a new fixture for each test, but nothing is cleared between the passes of a channel
// loop: what the CH1 pass leaves in the state and the buffers is still there during the CH2 pass.
class TraceBuffersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st = std::make_unique<InstrumentState>();
        // With the centre at 2048, 1 pixel per code and factor 1 the row is 256 - (sample - 2048),
        // that is 2304 - sample. The 2304 in the helper and the tests below depends on these
        // values.
        st->centerCodeCH1 = st->centerCodeCH2 = 2048;
        st->pxPerCodeCH1 = st->pxPerCodeCH2 = 1.0;
        st->inputFactorCH1 = st->inputFactorCH2 = 1.0;
        st->samplesCH1.fill(2048);
        st->samplesCH2.fill(2048);
    }

    SampleArray& samples(int ch) { return ch == 1 ? st->samplesCH1 : st->samplesCH2; }

    // The index selects the mode: 0 converts the whole trace and resets the history, 1..640
    // convert that one point and leave the history alone. Any ch other than 1 means CH2.
    void refresh(int ch, std::int16_t i)
    {
        if (ch == 1)
            tb.refreshCH1(*st, i);
        else
            tb.refreshCH2(*st, i);
    }

    // Every sample of the channel on screen row `row` at 1 pixel per code.
    void samplesAtRow(int ch, int row)
    {
        // Inverts the row formula for the SetUp scale: row 100 needs code 2204, since 256 - (2204
        // - 2048) = 100. It holds only for rows 1..511, because the conversion limits other rows
        // to that range.
        for (int i = 0; i <= 650; ++i)
            samples(ch)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(2304 - row);
    }

    // One acquired sweep: points 1..640 one by one.
    void sweep(int ch, int row)
    {
        samplesAtRow(ch, row);
        // Starts at 1 because index 0 would run a full refresh and wipe the history of the earlier
        // sweeps. The history does not take in this sweep until movepersistance() is called.
        for (std::int16_t i = 1; i <= 640; ++i) refresh(ch, i);
    }

    std::unique_ptr<InstrumentState> st;
    TraceBuffers tb;
};

// The expected row is 256 - (sample - centerCode) * pxPerCode * inputFactor, rounded to the
// nearest integer with ties going to the even one, then limited to 1..511. For {2048, 1959, 0.5,
// 1.0} the difference is -89, so 256 + 44.5 = 300.5 becomes 300.
struct RowCase {
    std::int16_t centerCode;
    std::int16_t sample;
    double pxPerCode;
    double inputFactor;
    std::int32_t row;
};

TEST_F(TraceBuffersTest, RowIsRoundedHalfToEvenAndKeptInsideTheBorder)
{
    // Halves lie on both sides of an even row, so rounding them always up or always down would
    // fail: 300.5 goes down to 300, 301.5 up to 302. In the last case -32768 - 32767 = -65535
    // wraps to +1 in 16 bits and gives row 255; without the wrap the row would end at 511.
    const RowCase cases[] = {
        {2048, 2048, 1.0, 1.0, 256},   // the centre code lies on the centre row
        {1000, 1000, 0.5, 2.0, 256},   // whatever the centre code
        {2048, 1959, 0.5, 1.0, 300},   // 300.5
        {2048, 1957, 0.5, 1.0, 302},   // 301.5
        {2048, 1959, 0.25, 2.0, 300},  // 300.5 through the input factor
        {2048, 2137, 0.5, 1.0, 212},   // 211.5
        {2048, 2139, 0.5, 1.0, 210},   // 210.5
        {2048, 2303, 1.0, 1.0, 1},     // top row a trace may use
        {2048, 2304, 1.0, 1.0, 1},     // row 0 is the border
        {2048, 4095, 1.0, 1.0, 1},     // far above the screen
        {2048, 2559, 0.5, 1.0, 1},     // 0.5 rounds to 0, kept at 1
        {2048, 1793, 1.0, 1.0, 511},   // bottom row a trace may use
        {2048, 1792, 1.0, 1.0, 511},   // row 512 is the border
        {2048, 0, 1.0, 1.0, 511},      // far below the screen
        {2048, 1537, 0.5, 1.0, 511},   // 511.5 rounds to 512, kept at 511
        {32767, -32768, 1.0, 1.0, 255} // the code difference is kept to 16 bits (-1)
    };
    for (int ch : {1, 2}) {
        for (const RowCase& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "CH" << ch << " centre " << c.centerCode << " sample " << c.sample
                         << " px/code " << c.pxPerCode << " factor " << c.inputFactor);
            (ch == 1 ? st->centerCodeCH1 : st->centerCodeCH2) = c.centerCode;
            (ch == 1 ? st->pxPerCodeCH1 : st->pxPerCodeCH2) = c.pxPerCode;
            (ch == 1 ? st->inputFactorCH1 : st->inputFactorCH2) = c.inputFactor;
            samples(ch)[7] = c.sample;
            samples(ch)[8] = c.sample;
            refresh(ch, 7); // single point
            refresh(ch, 0); // full refresh converts point 8 the same way
            EXPECT_EQ(tb.trace(ch)[7].y, c.row);
            EXPECT_EQ(tb.trace(ch)[8].y, c.row);
            EXPECT_EQ(tb.trace(ch)[7].x, 7);
        }
    }
}

// The column is i - (delayPts - acqDelayPts): a delay of 25 with data acquired at 5 puts point 320
// at 300. Columns are not limited to the screen, hence -9 and 649, and the difference is not cut
// to 16 bits as it is for rows: 640 + 65535 = 66175.
TEST_F(TraceBuffersTest, ColumnFollowsTheDelayChangeSinceAcquisition)
{
    struct Case {
        std::int16_t delayPts, acqDelayPts;
        std::int16_t i;
        std::int32_t x;
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {0, 0, 639, 639},
        {0, 0, 640, 640},
        {10, 0, 1, -9},
        {0, 10, 639, 649},
        {25, 5, 320, 300},
        {-32768, 32767, 640, 66175},
    };
    for (int ch : {1, 2}) {
        for (const Case& c : cases) {
            (ch == 1 ? st->delayPtsCH1 : st->delayPtsCH2) = c.delayPts;
            (ch == 1 ? st->acqDelayPtsCH1 : st->acqDelayPtsCH2) = c.acqDelayPts;
            refresh(ch, c.i);
            EXPECT_EQ(tb.trace(ch)[static_cast<std::size_t>(c.i)].x, c.x)
                << "CH" << ch << " delay " << c.delayPts << " acquired at " << c.acqDelayPts;
        }
    }
}

TEST_F(TraceBuffersTest, FullRefreshAfterADelayMoveShiftsTheStoredTraceLeft)
{
    // Equal delays cancel out, so the first refresh puts point i in column i although neither
    // delay is 0.
    st->delayPtsCH1 = st->acqDelayPtsCH1 = 7;
    // The rows vary along the trace so that a row moved to another point would show; a flat trace
    // would hide it.
    for (int i = 1; i <= 640; ++i)
        st->samplesCH1[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(2048 + i % 100);
    tb.refreshCH1(*st, 0);
    // Has to be a copy, because the second refresh rewrites the points inside tb.
    const Trace before = tb.traceCH1();

    st->delayPtsCH1 = 7 + 30;
    tb.refreshCH1(*st, 0);

    for (int i = 1; i <= 639; ++i) {
        EXPECT_EQ(before[static_cast<std::size_t>(i)].x, i);
        // After the move by 30, points 1..29 lie in negative columns; they are kept as they are,
        // neither dropped nor limited.
        EXPECT_EQ(tb.traceCH1()[static_cast<std::size_t>(i)].x, i - 30) << i;
        EXPECT_EQ(tb.traceCH1()[static_cast<std::size_t>(i)].y,
                  before[static_cast<std::size_t>(i)].y)
            << i;
    }
}

// Point 640 is the exception: a single-point refresh stores it, a full refresh leaves it on its
// previous row, and the history does not take it in. The sweep on row 100 gives it a value that a
// conversion on row 200 would visibly replace.
TEST_F(TraceBuffersTest, FullRefreshConvertsPoints1To639AndResetsTheHistory)
{
    for (int ch : {1, 2}) {
        sweep(ch, 100); // also stores point 640
        // Leaves row 100 in the history, so the loop below fails if the full refresh kept the
        // older sweep.
        tb.movepersistance();
        samplesAtRow(ch, 200);
        refresh(ch, 0);

        const Trace& t = tb.trace(ch);
        EXPECT_EQ(t[0], (TracePoint{0, 0})) << "point 0 is never written";
        for (int i = 1; i <= 639; ++i)
            EXPECT_EQ(t[static_cast<std::size_t>(i)], (TracePoint{i, 200}));
        EXPECT_EQ(t[640], (TracePoint{640, 100})) << "point 640 is not part of a full refresh";
        for (int row = 0; row < persistRows; ++row) {
            const Trace& h = tb.persist(ch)[static_cast<std::size_t>(row)];
            for (int i = 0; i <= 639; ++i)
                EXPECT_EQ(h[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(i)])
                    << "row " << row << " point " << i;
            EXPECT_EQ(h[640], (TracePoint{0, 0})) << "point 640 never enters the history";
        }
    }
}

TEST_F(TraceBuffersTest, SinglePointChangesThatPointOnly)
{
    for (int ch : {1, 2}) {
        samplesAtRow(ch, 100);
        refresh(ch, 0);
        const Trace before = tb.trace(ch);
        const PersistHistory history = tb.persist(ch);

        // Points 5 and 6 both get new codes but only 5 is refreshed, so point 6 staying on row 100
        // shows that neighbours are not converted along with it.
        samples(ch)[5] = 2304 - 300;
        samples(ch)[6] = 2304 - 300;
        refresh(ch, 5);

        for (int i = 0; i <= 640; ++i) {
            const TracePoint expected =
                i == 5 ? TracePoint{5, 300} : before[static_cast<std::size_t>(i)];
            EXPECT_EQ(tb.trace(ch)[static_cast<std::size_t>(i)], expected)
                << "CH" << ch << " point " << i;
        }
        EXPECT_EQ(tb.persist(ch), history);
    }
}

// 640 is the last valid index, and a single-point refresh is the only way to store it, as a full
// refresh stops at 639.
TEST_F(TraceBuffersTest, Point640IsStoredForBothChannels)
{
    for (int ch : {1, 2}) {
        samples(ch)[640] = 2304 - 77;
        refresh(ch, 640);
        EXPECT_EQ(tb.trace(ch)[640], (TracePoint{640, 77})) << "CH" << ch;
    }
}

TEST_F(TraceBuffersTest, IndexOutsideTheTraceDoesNothing)
{
    sweep(1, 100);
    sweep(2, 120);
    tb.movepersistance();
    // The new samples on row 300 are not refreshed here, so an index accepted by mistake would
    // change the trace or, if handled like 0, the history too.
    samplesAtRow(1, 300);
    samplesAtRow(2, 300);
    const Trace t1 = tb.traceCH1(), t2 = tb.traceCH2();
    const PersistHistory h1 = tb.persistCH1(), h2 = tb.persistCH2();
    // -1 and 641 are the nearest invalid values on either side of 0..640; the other two are the
    // ends of the 16-bit range.
    for (std::int16_t index :
         {std::int16_t{-1}, std::int16_t{-32768}, std::int16_t{641}, std::int16_t{32767}}) {
        tb.refreshCH1(*st, index);
        tb.refreshCH2(*st, index);
        EXPECT_EQ(tb.traceCH1(), t1) << index;
        EXPECT_EQ(tb.traceCH2(), t2) << index;
        EXPECT_EQ(tb.persistCH1(), h1) << index;
        EXPECT_EQ(tb.persistCH2(), h2) << index;
    }
}

TEST_F(TraceBuffersTest, MovepersistanceShiftsBothHistoriesBySweeps)
{
    // Eleven sweeps; sweep s lies on row 10 + 10 s for CH1 and 300 + 10 s for CH2.
    for (int s = 0; s <= 10; ++s) {
        sweep(1, 10 + 10 * s);
        sweep(2, 300 + 10 * s);
        // One call shifts both channels, so both sweeps have to be complete before it.
        tb.movepersistance();
    }
    // Row 8 gives s = 2, which lies on screen row 30 for CH1 and 320 for CH2. The two channels use
    // separate ranges, 10..110 and 300..400, so a mix-up between them shows.
    for (int row = 0; row < persistRows; ++row) {
        const int s = 10 - row; // row 0 the latest sweep; sweeps 0 and 1 are lost
        for (int i = 1; i <= 639; ++i) {
            const auto k = static_cast<std::size_t>(row), p = static_cast<std::size_t>(i);
            EXPECT_EQ(tb.persistCH1()[k][p], (TracePoint{i, 10 + 10 * s})) << row << "/" << i;
            EXPECT_EQ(tb.persistCH2()[k][p], (TracePoint{i, 300 + 10 * s})) << row << "/" << i;
        }
        EXPECT_EQ(tb.persistCH1()[static_cast<std::size_t>(row)][640], (TracePoint{0, 0}));
    }
}

TEST_F(TraceBuffersTest, FullRefreshDirectlyAfterSweepsMakesAllRowsTheCurrentTrace)
{
    sweep(1, 100);
    tb.movepersistance();
    sweep(1, 150);
    tb.movepersistance();
    // This sweep is not pushed, so the history still holds rows 150 and 100 when the full refresh
    // runs. Afterwards each history row has to show 200, not just row 0.
    sweep(1, 200);
    tb.refreshCH1(*st, 0); // samples still those of the sweep on row 200
    for (const Trace& row : tb.persistCH1())
        for (int i = 1; i <= 639; ++i) EXPECT_EQ(row[static_cast<std::size_t>(i)].y, 200);
}

// For each component the step is (trace - background) / (persisttime + 1), rounded down. Row k is
// trace - (k + 1) * step while k < persisttime, and the later rows are the background. With 255 on
// 0 and persisttime 3 the step is 63, giving 192, 129, 66 and then 0.
struct RampCase {
    const char* name;
    Rgb ch1, ch2, bgnd;
    std::int16_t persisttime;
    std::array<Rgb, 9> rowsCH1, rowsCH2;
};

// gtest finds this function by argument-dependent lookup, so it has to stay in the namespace of
// RampCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const RampCase& c, std::ostream* os)
{
    *os << c.name;
}

class PersistRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(PersistRamp, RowsStepFromTheTraceColourTowardsTheBackground)
{
    const RampCase& c = GetParam();
    auto st = std::make_unique<InstrumentState>();
    st->colorch1 = value(c.ch1);
    st->colorch2 = value(c.ch2);
    st->colorbgnd = value(c.bgnd);
    st->persisttime = c.persisttime;
    TraceBuffers tb;
    tb.calcPersistColors(*st);
    // Row 0 is already one step away from the trace colour, not the trace colour itself.
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(tb.persistColorCH1()[k], value(c.rowsCH1[k])) << "CH1 row " << k;
        EXPECT_EQ(tb.persistColorCH2()[k], value(c.rowsCH2[k])) << "CH2 row " << k;
        for (int ch : {1, 2}) {
            const QPen& pen = tb.persistPen(ch)[k];
            // The pens have to follow the colour table row by row, so calcPersistColors() must
            // fill both together.
            EXPECT_EQ(pen.color(), toQColor(tb.persistColor(ch)[k])) << "CH" << ch << " row " << k;
            EXPECT_EQ(pen.style(), Qt::SolidLine);
            EXPECT_LE(pen.widthF(), 1.0);
        }
    }
}

// The components of bg all differ, so a ramp that took one from the wrong byte would show.
constexpr Rgb black{0, 0, 0}, white{255, 255, 255}, bg{16, 32, 48};

// The function at the end names each test after RampCase::name, so the names have to be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Ramps, PersistRamp,
    ::testing::Values(
        // 255 / 4 = 63.75 rounds down to 63; CH2: 128 / 4 = 32, 255 / 4 = 63.75 -> 63.
        RampCase{
            "yellow_on_black_3",
            {255, 255, 0},
            {0, 128, 255},
            black,
            3,
            {Rgb{192, 192, 0},
             {129, 129, 0},
             {66, 66, 0},
             black,
             black,
             black,
             black,
             black,
             black},
            {Rgb{0, 96, 192}, {0, 64, 129}, {0, 32, 66}, black, black, black, black, black, black}},
        // Below the background the step is negative: -255 / 4 = -63.75 -> -64.
        RampCase{"rising_towards_white_3",
                 {0, 0, 0},
                 {255, 0, 255},
                 white,
                 3,
                 {Rgb{64, 64, 64},
                  {128, 128, 128},
                  {192, 192, 192},
                  white,
                  white,
                  white,
                  white,
                  white,
                  white},
                 {Rgb{255, 64, 255},
                  {255, 128, 255},
                  {255, 192, 255},
                  white,
                  white,
                  white,
                  white,
                  white,
                  white}},
        RampCase{"persisttime_0",
                 {255, 255, 0},
                 {0, 128, 255},
                 bg,
                 0,
                 {bg, bg, bg, bg, bg, bg, bg, bg, bg},
                 {bg, bg, bg, bg, bg, bg, bg, bg, bg}},
        // 255 / 10 -> 25: row 8 lies nine steps away; CH2 0 on white: -25.5 -> -26.
        RampCase{"persisttime_9",
                 {255, 255, 0},
                 {0, 0, 0},
                 {0, 0, 0},
                 9,
                 {Rgb{230, 230, 0},
                  {205, 205, 0},
                  {180, 180, 0},
                  {155, 155, 0},
                  {130, 130, 0},
                  {105, 105, 0},
                  {80, 80, 0},
                  {55, 55, 0},
                  {30, 30, 0}},
                 {black, black, black, black, black, black, black, black, black}},
        RampCase{"white_background_9",
                 {254, 254, 254}, // step -1 (floor of -0.1): 255, then above 255 counts as 255
                 {0, 0, 0},
                 white,
                 9,
                 {white, white, white, white, white, white, white, white, white},
                 {Rgb{26, 26, 26},
                  {52, 52, 52},
                  {78, 78, 78},
                  {104, 104, 104},
                  {130, 130, 130},
                  {156, 156, 156},
                  {182, 182, 182},
                  {208, 208, 208},
                  {234, 234, 234}}},
        RampCase{"trace_colour_is_background",
                 bg,
                 bg,
                 bg,
                 3,
                 {bg, bg, bg, bg, bg, bg, bg, bg, bg},
                 {bg, bg, bg, bg, bg, bg, bg, bg, bg}},
        // A set-up file may carry more than the nine rows: limited to 9.
        RampCase{"persisttime_12_is_9",
                 {255, 255, 0},
                 {0, 0, 0},
                 {0, 0, 0},
                 12,
                 {Rgb{230, 230, 0},
                  {205, 205, 0},
                  {180, 180, 0},
                  {155, 155, 0},
                  {130, 130, 0},
                  {105, 105, 0},
                  {80, 80, 0},
                  {55, 55, 0},
                  {30, 30, 0}},
                 {black, black, black, black, black, black, black, black, black}},
        RampCase{"negative_persisttime_is_0",
                 {255, 255, 0},
                 {0, 128, 255},
                 bg,
                 -1,
                 {bg, bg, bg, bg, bg, bg, bg, bg, bg},
                 {bg, bg, bg, bg, bg, bg, bg, bg, bg}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorValue, SplitsAndBuildsColourValues)
{
    std::array<std::uint8_t, 4> bytes{};
    splitColor(0x00332211u, bytes);
    // Red is the lowest byte, then green, then blue. The top byte is handed on unchanged as the
    // fourth.
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x00}));
    splitColor(0xAB332211u, bytes);
    EXPECT_EQ(bytes[3], 0xAB);

    EXPECT_EQ(colorValue(0x11, 0x22, 0x33), 0x00332211u);
    // Components are limited to 0..255 before packing, so 300 and -5 become 255 and 0 instead of
    // spilling into the neighbouring bytes.
    EXPECT_EQ(colorValue(300, -5, 128), 255u + 128u * 65536u);
    // QRgb keeps red above blue, so the byte order is reversed, and alpha becomes 0xFF whatever
    // the top byte held.
    EXPECT_EQ(toQRgb(0x00332211u), 0xFF112233u);
    EXPECT_EQ(toQRgb(0xAB332211u), 0xFF112233u);
}

} // namespace
} // namespace kamre
