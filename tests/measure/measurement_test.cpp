// Level and crossing analysis on synthetic sweeps, over several analyses in a row, against
// values worked out by hand from the sweeps.
#include "Sweeps.h"

#include "measure/Measurement.h"
#include "state/InstrumentState.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace kamre;
using namespace kamre::test;

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
constexpr double pps20ns = 3.2e9; // points per second at 20 ns/div
constexpr double tol = 1e-9;

// Expected record: every field, in field order.
using Fields = std::array<double, measFieldCount>;
using Texts = std::array<const char*, measFieldCount>;

void expectFields(const MeasRecord& actual, const Fields& expected, const char* what,
                  std::initializer_list<int> skip = {})
{
    for (int f = 0; f < measFieldCount; ++f) {
        if (std::find(skip.begin(), skip.end(), f) != skip.end()) continue;
        EXPECT_NEAR(actual[f], expected[f], tol) << what << " field " << f;
    }
}

void expectTexts(const MeasTextRecord& actual, const Texts& expected, const char* what)
{
    for (int f = 0; f < measFieldCount; ++f)
        EXPECT_EQ(actual[f], QString::fromUtf8(expected[f])) << what << " text " << f;
}

// Crossings alternate in sign, |c_n| = first + n * step.
std::vector<double> alternating(double first, double step, int count, bool firstRising)
{
    std::vector<double> c;
    for (int n = 0; n < count; ++n) {
        const bool rising = (n % 2 == 0) == firstRising;
        c.push_back((rising ? 1 : -1) * (first + n * step));
    }
    return c;
}

void expectCrossings(const EdgeLists& e, const std::vector<double>& expected)
{
    ASSERT_EQ(e.crossCount, static_cast<int>(expected.size()));
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_NEAR(e.crossings[n], expected[n], tol) << "crossing " << n;
}

// (start, start + width) pairs at start = first + m * step.
void expectPairs(const std::array<double, maxEdgeTimes>& list, int count, double first,
                 double width, double step, int pairs)
{
    ASSERT_EQ(count, 2 * pairs);
    for (int m = 0; m < pairs; ++m) {
        EXPECT_NEAR(list[2 * m], first + m * step, tol) << "pair " << m;
        EXPECT_NEAR(list[2 * m + 1], first + m * step + width, tol) << "pair " << m;
    }
}

const double squareRms = std::sqrt(400.0 * 400.0 / 2); // half the points at 400 mV

} // namespace

// CH1: 0 mV for 40 points, 400 mV for 40 points, from point 1 (8 rising, 7 falling steps);
// CH2: a flat -100 mV. The levels of each analysis come from the one before.
class SquareWaveAnalyses : public ::testing::Test {
protected:
    MeasurementState meas;
    const MvSweep ch1 = square(0, 400, 40, 40);
    const MvSweep ch2 = flat(-100);
    std::array<EdgeLists, 2> analyse()
    {
        return makemeasurement(meas, true, ch1, ch2, pps20ns, us);
    }
};

TEST_F(SquareWaveAnalyses, FirstAnalysisWorksWithZeroLevels)
{
    // 50 %, 10 % and 90 % all at 0 mV, no histogram range: no top or base. The one rising
    // crossing of 0 mV arms nothing that lets a falling one count (0 < 0 is false), and every
    // rising step gives a rise pair of equal times.
    const auto edges = analyse();
    expectFields(meas.measRec[measCH1],
                 {400, 0, 0, 0, 0, 0, 400, squareRms, 200, 0, 0, 0, -1, 0, 0}, "CH1");
    expectTexts(meas.measText[measCH1],
                {"400.0mV", "0.0V", "0.0V", "0.0V", "0.0V", "", "400.0mV", "282.8mV", "200.0mV",
                 "---", "---", "-inf-", "---", "---", "---"},
                "CH1");
    expectCrossings(edges[measCH1], {40});
    expectPairs(edges[measCH1].rise, edges[measCH1].riseCount, 40, 0, 80, 8);
    EXPECT_EQ(edges[measCH1].fallCount, 0);

    expectFields(meas.markPosA[measCH1],
                 {400, 0, 0, 0, 0, 0, 400, squareRms, 200, 0, 40, 40, 0, 40, 0}, "CH1 A");
    expectFields(meas.markPosB[measCH1], {400, 0, 0, 0, 0, 0, 0, squareRms, 200, 0, 0, 40, 0, 0, 0},
                 "CH1 B");

    // The flat line never crosses 0 mV.
    expectFields(meas.measRec[measCH2], {-100, -100, 0, 0, 0, 0, 0, 100, -100, 0, 0, -1, -1, 0, 0},
                 "CH2");
    expectTexts(meas.measText[measCH2],
                {"-100.0mV", "-100.0mV", "0.0V", "0.0V", "0.0V", "", "0.0V", "100.0mV", "-100.0mV",
                 "---", "---", "---", "---", "---", "---"},
                "CH2");
    EXPECT_EQ(edges[measCH2].crossCount, 0);
    EXPECT_EQ(edges[measCH2].riseCount, 0);
    EXPECT_EQ(edges[measCH2].fallCount, 0);
}

TEST_F(SquareWaveAnalyses, SecondAnalysisFindsTopButNotBase)
{
    analyse();
    const auto edges = analyse();
    // mid = 200, 10 % and 90 % still 0: the 400 mV points fill bin 32, the 0 mV points lie on
    // the exclusive lower edge of bin 1. After the first falling crossing the signal never
    // gets below 0 mV, so the edge finder stays in "CrossNEG".
    expectFields(meas.measRec[measCH1],
                 {400, 0, 400, 0, 400, 200, 400, squareRms, 200, 0, 0, 0, -1, 40, 0}, "CH1");
    expectTexts(meas.measText[measCH1],
                {"400.0mV", "0.0V", "400.0mV", "0.0V", "400.0mV", "", "400.0mV", "282.8mV",
                 "200.0mV", "---", "---", "-inf-", "---", "12.5ns", "---"},
                "CH1");
    expectCrossings(edges[measCH1], {40.5, -80.5});
    expectPairs(edges[measCH1].rise, edges[measCH1].riseCount, 40, 0, 80, 8);
    EXPECT_EQ(edges[measCH1].fallCount, 0);
    expectFields(meas.markPosA[measCH1],
                 {400, 0, 400, 0, 400, 0, 400, squareRms, 200, 0, 40.5, 40, 0, 40.5, 80.5},
                 "CH1 A");
    expectFields(meas.markPosB[measCH1],
                 {400, 0, 400, 0, 0, 0, 0, squareRms, 200, 0, 0, 40, 0, 80.5, 0}, "CH1 B");

    // The flat line now has its own level as 50 % level and still never crosses it.
    expectFields(meas.measRec[measCH2],
                 {-100, -100, 0, 0, 0, -100, 0, 100, -100, 0, 0, -1, -1, 0, 0}, "CH2");
    EXPECT_EQ(edges[measCH2].crossCount, 0);
}

TEST_F(SquareWaveAnalyses, ThirdAnalysisIsSettled)
{
    analyse();
    analyse();
    const auto edges = analyse();
    // mid 200, lo 40, hi 360: every step crosses all three levels; a rising step from 0 to
    // 400 passes lo at +0.1, mid at +0.5 and hi at +0.9 points.
    expectFields(meas.measRec[measCH1],
                 {400, 0, 400, 0, 400, 200, 400, squareRms, 200, 1.0 / 80, 80, 0.8, 0.8, 40, 40},
                 "CH1");
    expectTexts(meas.measText[measCH1],
                {"400.0mV", "0.0V", "400.0mV", "0.0V", "400.0mV", "", "400.0mV", "282.8mV",
                 "200.0mV", "40.0MHz", "25.0ns", "250.0ps", "250.0ps", "12.5ns", "12.5ns"},
                "CH1");
    expectCrossings(edges[measCH1], alternating(40.5, 40, 15, true));
    expectPairs(edges[measCH1].rise, edges[measCH1].riseCount, 40.1, 0.8, 80, 8);
    expectPairs(edges[measCH1].fall, edges[measCH1].fallCount, 80.1, 0.8, 80, 7);
    expectFields(meas.markPosA[measCH1],
                 {400, 0, 400, 0, 400, 0, 400, squareRms, 200, 0, 40.5, 40.1, 80.1, 40.5, 80.5},
                 "CH1 A");
    expectFields(meas.markPosB[measCH1],
                 {400, 0, 400, 0, 0, 0, 0, squareRms, 200, 0, 120.5, 40.9, 80.9, 80.5, 120.5},
                 "CH1 B");

    // A fourth analysis gives the same.
    const MeasurementState third = meas;
    analyse();
    expectFields(meas.measRec[measCH1], third.measRec[measCH1], "4th vs 3rd");
    EXPECT_EQ(meas.measText, third.measText);
}

TEST_F(SquareWaveAnalyses, ClearedDisplayBoxKeepsEverything)
{
    analyse();
    const MeasurementState before = meas;
    const auto edges = makemeasurement(meas, false, flat(-300), sine(50, 32), pps20ns, us);
    EXPECT_EQ(meas.measRec, before.measRec);
    EXPECT_EQ(meas.measText, before.measText);
    EXPECT_EQ(meas.markPosA, before.markPosA);
    EXPECT_EQ(meas.markPosB, before.markPosB);
    EXPECT_EQ(edges[0].crossCount + edges[1].crossCount, 0);

    // The skipped sweep leaves no trace in the carried levels: the next analysis is a second
    // analysis of the square wave.
    const auto next = analyse();
    EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasTop], 400);
    EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasMid], 200);
    expectCrossings(next[measCH1], {40.5, -80.5});
}

TEST(Analysis, InstrumentStateOverloadReadsSweepsAndTimeBase)
{
    InstrumentState st;
    st.mvCH1 = flat(-100);
    st.mvCH2 = square(0, 400, 40, 40);
    st.ptsPerSecond = 6.4e10; // 1 ns/div
    for (int n = 0; n < 3; ++n) makemeasurement(st, true, us);
    EXPECT_DOUBLE_EQ(st.measRec[measCH2][MeasPeriod], 80);
    EXPECT_EQ(st.measText[measCH2][MeasPeriod], QStringLiteral("1.25ns"));
    EXPECT_EQ(st.measText[measCH2][MeasFrequency], QStringLiteral("800.0MHz"));
    EXPECT_EQ(st.measText[measCH1][MeasMean], QStringLiteral("-100.0mV"));
}

// Levels given as a previous analysis would have left them, then one analysis.
TEST(Analysis, HistogramBinsHaveExclusiveLowerEdges)
{
    struct Case {
        const char* what;
        double vmin, vmax; // previous sweep; base and top as 0 and vmax
        MvSweep mv;
        double top, base;
    };
    const Case cases[] = {
        // Previous range 100..500 mV, bins of 12.5 mV, mid 300. 100 is the previous minimum
        // (no bin), 50 below it and 600 above the maximum (no bin); 110 is in bin 1 and
        // 500, the previous maximum, in bin 32.
        {"on and beyond the previous extremes", 100, 500, sweep([](int i) {
             if (i <= 580) return 100.0;
             if (i <= 600) return 50.0;
             if (i <= 620) return 110.0;
             if (i <= 630) return 500.0;
             return 600.0;
         }),
         500, 110},
        // Range 0..400: 25 mV is the upper edge of bin 2, so 30 x 25 and 10 x 20 (bin 2,
        // 40 points) outnumber 20 x 30 (bin 3). Above mid: 390 is bin 32, 380 bin 31.
        {"interior edge belongs to the lower bin", 0, 400, sweep([](int i) {
             if (i <= 30) return 25.0;
             if (i <= 40) return 20.0;
             if (i <= 60) return 30.0;
             if (i <= 63) return 390.0;
             if (i <= 65) return 380.0;
             return 0.0;
         }),
         390, (30 * 25.0 + 10 * 20.0) / 40},
        // Ties go to the lower bin: 3 x 212.5 (bin 17) against 3 x 237.5 (bin 19).
        {"ties go to the lowest bin", 0, 400, sweep([](int i) {
             if (i <= 3) return 237.5;
             if (i <= 6) return 212.5;
             return 0.0;
         }),
         212.5, 0},
        // No range at all: every point falls outside the empty bins.
        {"empty range", 50, 50, flat(50), 0, 0},
    };
    for (const Case& c : cases) {
        MeasurementState meas;
        setLevels(meas.measRec[measCH1], c.vmin, c.vmax, c.vmin, c.vmax);
        makemeasurement(meas, true, c.mv, flat(0), pps20ns, us);
        EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasTop], c.top) << c.what;
        EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasBase], c.base) << c.what;
        EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasAmplitude], c.top - c.base) << c.what;
    }
}

TEST(Analysis, PreviousMaximumIsInTheTopBinWhateverTheRounding)
{
    // Codes 0 and 2062 at 1/6 mV per code: min + 32 * ((max - min) / 32) rounds below max.
    const double vmin = (0 - 2048) / 6.0, vmax = (2062 - 2048) / 6.0;
    ASSERT_LT(vmin + 32 * ((vmax - vmin) / 32), vmax);
    MeasurementState meas;
    setLevels(meas.measRec[measCH1], vmin, vmax, vmin, vmax);
    makemeasurement(meas, true, flat(vmax), flat(0), pps20ns, us);
    EXPECT_NEAR(meas.measRec[measCH1][MeasTop], vmax, tol); // 0 if it fell into no bin
}

TEST(Analysis, CrossingExactlyOnAPoint)
{
    // Levels 0/400 mV: mid 200, lo 40, hi 360. Point 100 and point 301 lie exactly on mid.
    MeasurementState meas;
    setLevels(meas.measRec[measCH1], 0, 400, 0, 400);
    const MvSweep mv = sweep([](int i) {
        if (i < 100) return 0.0;
        if (i == 100 || i == 301) return 200.0;
        if (i < 301) return 400.0;
        return 0.0;
    });
    const auto edges = makemeasurement(meas, true, mv, flat(0), pps20ns, us);
    // The step 100 -> 101 starts on mid and counts as rising at 100; the step 300 -> 301 ends
    // on mid and does not count, the step 301 -> 302 does, at 301.
    expectCrossings(edges[measCH1], {100, -301});
    // lo crossed at 99 + 40/200, hi at 100 + 160/200; hi at 300 + 40/200, lo at 301 + 160/200.
    expectPairs(edges[measCH1].rise, edges[measCH1].riseCount, 99.2, 1.6, 0, 1);
    expectPairs(edges[measCH1].fall, edges[measCH1].fallCount, 300.2, 1.6, 0, 1);
    const MeasRecord& r = meas.measRec[measCH1];
    EXPECT_NEAR(r[MeasPulsePos], 201, tol);
    EXPECT_EQ(r[MeasPulseNeg], 0);
    EXPECT_NEAR(r[MeasRiseTime], 1.6, tol);
    EXPECT_NEAR(r[MeasFallTime], 1.6, tol);
    EXPECT_EQ(meas.measText[measCH1][MeasPulseNeg], QStringLiteral("---"));
    EXPECT_EQ(meas.measText[measCH1][MeasPeriod], QStringLiteral("---"));
    EXPECT_EQ(meas.measText[measCH1][MeasPulsePos], QStringLiteral("62.81ns")); // 201 / 3.2e9
    EXPECT_EQ(meas.measText[measCH1][MeasRiseTime], QStringLiteral("500.0ps"));
}

TEST(Analysis, SeventeenCrossingsAndEightPairsAtMost)
{
    // Points 1..200: 10 low, 10 high (sharp steps, rise and fall 0.8, widths 10);
    // from 201 on a 12-point pattern with ramps (rise and fall 1.6, widths 6) that the
    // bounded lists must leave out.
    const std::array<double, 12> ramp{0, 0, 0, 0, 200, 400, 400, 400, 400, 400, 200, 0};
    const MvSweep mv = sweep([&](int i) {
        if (i <= 200) return (i - 1) % 20 < 10 ? 0.0 : 400.0;
        return ramp[(i - 201) % 12];
    });
    MeasurementState meas;
    setLevels(meas.measRec[measCH1], 0, 400, 0, 400);
    const auto edges = makemeasurement(meas, true, mv, flat(0), pps20ns, us);
    const EdgeLists& e = edges[measCH1];
    // Rising at 10.5, 30.5, ..; falling at 20.5, 40.5, ..; the 17th is the rising one at 170.5.
    expectCrossings(e, alternating(10.5, 10, 17, true));
    expectPairs(e.rise, e.riseCount, 10.1, 0.8, 20, 8);
    expectPairs(e.fall, e.fallCount, 20.1, 0.8, 20, 8);
    const MeasRecord& r = meas.measRec[measCH1];
    EXPECT_NEAR(r[MeasPulsePos], 10, tol);
    EXPECT_NEAR(r[MeasPulseNeg], 10, tol);
    EXPECT_NEAR(r[MeasPeriod], 20, tol);
    EXPECT_NEAR(r[MeasRiseTime], 0.8, tol);
    EXPECT_NEAR(r[MeasFallTime], 0.8, tol);
}

TEST(Analysis, FallingFirstEdge)
{
    // 30 points high, then 50 low, from point 1: falling at 30.5, rising at 80.5, ..
    MeasurementState meas;
    setLevels(meas.measRec[measCH1], 0, 400, 0, 400);
    const auto edges =
        makemeasurement(meas, true, square(0, 400, 50, 30, false), flat(0), pps20ns, us);
    std::vector<double> expected;
    for (int m = 0; m < 8; ++m) {
        expected.push_back(-(30.5 + 80 * m));
        if (m < 7) expected.push_back(80.5 + 80 * m);
    }
    expectCrossings(edges[measCH1], expected);
    const MeasRecord& r = meas.measRec[measCH1];
    EXPECT_NEAR(r[MeasPulsePos], 30, tol);
    EXPECT_NEAR(r[MeasPulseNeg], 50, tol);
    EXPECT_NEAR(r[MeasPeriod], 80, tol);
    // The positive pulse is marked from the second to the third crossing, the negative one
    // from the first to the second; the period from the first to the third.
    const MeasRecord &a = meas.markPosA[measCH1], &b = meas.markPosB[measCH1];
    EXPECT_NEAR(a[MeasPulsePos], 80.5, tol);
    EXPECT_NEAR(b[MeasPulsePos], 110.5, tol);
    EXPECT_NEAR(a[MeasPulseNeg], 30.5, tol);
    EXPECT_NEAR(b[MeasPulseNeg], 80.5, tol);
    EXPECT_NEAR(a[MeasPeriod], 30.5, tol);
    EXPECT_NEAR(b[MeasPeriod], 110.5, tol);
    EXPECT_NEAR(a[MeasFallTime], 30.1, tol);
    EXPECT_NEAR(b[MeasFallTime], 30.9, tol);
    EXPECT_NEAR(a[MeasRiseTime], 80.1, tol);
    EXPECT_NEAR(b[MeasRiseTime], 80.9, tol);
}

TEST(Analysis, SineOverThreeAnalyses)
{
    // 200 sin(2 pi i / 64): ten whole periods, zero near 32, 64, 96, ..; first edge falling.
    const MvSweep mv = sine(200, 64);
    MeasurementState meas;
    std::array<EdgeLists, 2> edges;
    for (int n = 0; n < 3; ++n) edges = makemeasurement(meas, true, flat(0), mv, pps20ns, us);
    const MeasRecord& r = meas.measRec[measCH2];
    EXPECT_DOUBLE_EQ(r[MeasVMax], 200);
    EXPECT_DOUBLE_EQ(r[MeasVMin], -200);
    EXPECT_DOUBLE_EQ(r[MeasPeakToPeak], 400);
    EXPECT_NEAR(r[MeasMean], 0, tol);
    EXPECT_NEAR(r[MeasRms], 200 / std::numbers::sqrt2, tol);
    // Bin 32 (above 187.5 mV) holds the 7 points around each crest, 200 cos(k pi / 32) for
    // |k| <= 3; bin 1 the 6 around each trough, the trough itself (-200, the previous
    // minimum) being on its exclusive lower edge.
    const double c1 = std::cos(std::numbers::pi / 32), c2 = std::cos(2 * std::numbers::pi / 32),
                 c3 = std::cos(3 * std::numbers::pi / 32);
    EXPECT_NEAR(r[MeasTop], 200 * (1 + 2 * (c1 + c2 + c3)) / 7, tol);
    EXPECT_NEAR(r[MeasBase], -200 * 2 * (c1 + c2 + c3) / 6, tol);
    // 19 zero crossings in the sweep; the first 17 are kept.
    expectCrossings(edges[measCH2], alternating(32, 32, 17, false));
    EXPECT_NEAR(r[MeasPulsePos], 32, tol);
    EXPECT_NEAR(r[MeasPulseNeg], 32, tol);
    EXPECT_EQ(meas.measText[measCH2][MeasPeriod], QStringLiteral("20.0ns"));
    EXPECT_EQ(meas.measText[measCH2][MeasFrequency], QStringLiteral("50.0MHz"));
    EXPECT_EQ(meas.measText[measCH2][MeasRms], QStringLiteral("141.4mV"));
    EXPECT_EQ(meas.measText[measCH2][MeasMean], QStringLiteral("0.0V"));
    EXPECT_NEAR(meas.markPosA[measCH2][MeasPulsePos], 64, tol);
    EXPECT_NEAR(meas.markPosB[measCH2][MeasPulsePos], 96, tol);
}

TEST(AvgTimes, AveragesTheLists)
{
    struct Case {
        const char* what;
        std::vector<double> crossings, rise, fall;
        double pulsePos, pulseNeg, riseTime, fallTime;
    };
    const Case cases[] = {
        {"none", {}, {}, {}, 0, 0, -1, -1},
        {"one crossing", {12}, {}, {}, 0, 0, -1, -1},
        {"rising first", {10, -25, 50}, {1, 2, 10, 10.5}, {20, 23}, 15, 25, 0.75, 3},
        {"falling first", {-5, 12}, {}, {3, 3}, 0, 7, -1, 0},
        {"two positive pulses", {10, -14, 20, -27, 30}, {4, 4}, {}, 5.5, 4.5, 0, -1},
        // An odd count leaves the last entry without its partner.
        {"odd count", {}, {1, 3, 7}, {}, 0, 0, 2, -1},
    };
    for (const Case& c : cases) {
        EdgeLists e;
        std::copy(c.crossings.begin(), c.crossings.end(), e.crossings.begin());
        e.crossCount = static_cast<int>(c.crossings.size());
        std::copy(c.rise.begin(), c.rise.end(), e.rise.begin());
        e.riseCount = static_cast<int>(c.rise.size());
        std::copy(c.fall.begin(), c.fall.end(), e.fall.begin());
        e.fallCount = static_cast<int>(c.fall.size());

        MeasurementState meas;
        meas.measRec[measCH2].fill(77);
        avgTimes(meas, 2, e);
        const MeasRecord& r = meas.measRec[measCH2];
        EXPECT_DOUBLE_EQ(r[MeasPulsePos], c.pulsePos) << c.what;
        EXPECT_DOUBLE_EQ(r[MeasPulseNeg], c.pulseNeg) << c.what;
        EXPECT_DOUBLE_EQ(r[MeasRiseTime], c.riseTime) << c.what;
        EXPECT_DOUBLE_EQ(r[MeasFallTime], c.fallTime) << c.what;
        for (int f = 0; f <= MeasPeriod; ++f) EXPECT_EQ(r[f], 77) << c.what << " field " << f;
        for (double v : meas.measRec[measCH1]) EXPECT_EQ(v, 0) << c.what << ": CH1 untouched";
    }
}

TEST(AvgTimes, UnknownChannelAndOversizedCounts)
{
    EdgeLists e;
    e.crossings[0] = 10;
    e.crossings[1] = -20;
    e.crossCount = 2;
    MeasurementState meas;
    avgTimes(meas, 0, e);
    avgTimes(meas, 3, e);
    EXPECT_EQ(meas.measRec, MeasurementState{}.measRec);

    // Counts beyond the lists are read as full lists, never past them.
    e.crossCount = 1000;
    e.riseCount = 1000;
    e.rise.fill(1);
    avgTimes(meas, 1, e);
    EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasPulsePos], 10);
    EXPECT_DOUBLE_EQ(meas.measRec[measCH1][MeasRiseTime], 0);
}

TEST(FormatResults, TextsAndPeriod)
{
    struct Case {
        const char* what;
        double pulsePos, pulseNeg, rise, fall;
        const char *tPos, *tNeg, *tRise, *tFall, *tPeriod, *tFreq;
        bool periodStored;
    };
    const Case cases[] = {
        {"all valid", 40, 40, 0.8, 1.6, "12.5ns", "12.5ns", "250.0ps", "500.0ps", "25.0ns",
         "40.0MHz", true},
        {"no positive pulse", 0, 40, 0, -1, "---", "12.5ns", "-inf-", "---", "---", "---", false},
        {"negative width", 40, -3, -0.5, 0, "12.5ns", "---", "---", "-inf-", "---", "---", false},
        {"unequal", 1, 3199, 32, 3.2e6, "312.5ps", "999.6ns", "10.0ns", "1.0ms", "1.0us", "1.0MHz",
         true},
    };
    for (const Case& c : cases) {
        MeasRecord rec{};
        rec[MeasVMax] = 400;
        rec[MeasVMin] = -1234.5;
        rec[MeasPeakToPeak] = 1500;
        rec[MeasRms] = 0;
        rec[MeasMean] = 5;
        rec[MeasTop] = 0.02;
        rec[MeasBase] = -0.0004;
        rec[MeasAmplitude] = 2e6;
        rec[MeasFrequency] = 7;
        rec[MeasPeriod] = 8;
        rec[MeasPulsePos] = c.pulsePos;
        rec[MeasPulseNeg] = c.pulseNeg;
        rec[MeasRiseTime] = c.rise;
        rec[MeasFallTime] = c.fall;
        MeasTextRecord text;
        text[MeasMid] = QStringLiteral("untouched");
        formatResults(text, rec, pps20ns, us);
        expectTexts(text,
                    {"400.0mV", "-1.234V", "20.0uV", "-400.0nV", "2.0kV", "untouched", "1.5V",
                     "0.0V", "5.0mV", c.tFreq, c.tPeriod, c.tRise, c.tFall, c.tPos, c.tNeg},
                    c.what);
        if (c.periodStored) {
            EXPECT_DOUBLE_EQ(rec[MeasPeriod], c.pulsePos + c.pulseNeg) << c.what;
            EXPECT_DOUBLE_EQ(rec[MeasFrequency], 1 / (c.pulsePos + c.pulseNeg)) << c.what;
        } else {
            EXPECT_EQ(rec[MeasPeriod], 8) << c.what;
            EXPECT_EQ(rec[MeasFrequency], 7) << c.what;
        }
    }
}

namespace {

constexpr double pxPerMv200mV = 0.32; // 0.2V/div: 200 mV to 64 pixels, half a division 100 mV
constexpr double pxPerMv10mV = 6.4;   // 10mV/div: half a division 5 mV

constexpr std::array timeFields{MeasFrequency, MeasPeriod,   MeasRiseTime,
                                MeasFallTime,  MeasPulsePos, MeasPulseNeg};

} // namespace

// At 20ns/div and 0.2V/div, CH2 at a steady 400 mV with noise: its crossings are the noise's,
// so it has no frequency, period, edge or pulse time; the square wave on CH1 keeps all of its.
TEST(FlatTrace, NoiseOnASteadyLevelHasNoTimeResults)
{
    InstrumentState st;
    st.mvCH1 = square(0, 400, 40, 40);
    st.mvCH2 = noisy(400, 25);
    st.ptsPerSecond = pps20ns;
    st.pxPerMvCH1 = st.pxPerMvCH2 = pxPerMv200mV;
    for (int n = 0; n < 3; ++n) makemeasurement(st, true, us);

    // The noise alone gives edges, and would read as a frequency.
    MeasurementState again = st;
    ASSERT_GT(makemeasurement(again, true, st.mvCH1, st.mvCH2, pps20ns, us)[measCH2].crossCount, 2);
    EXPECT_TRUE(st.timesUnmeasurable[measCH2]);
    for (int f : timeFields)
        EXPECT_EQ(st.measText[measCH2][f], QStringLiteral("---")) << "CH2 text " << f;
    EXPECT_EQ(st.measText[measCH2][MeasVMax].right(2), QStringLiteral("mV"));

    EXPECT_FALSE(st.timesUnmeasurable[measCH1]);
    EXPECT_EQ(st.measText[measCH1][MeasPeriod], QStringLiteral("25.0ns"));
    EXPECT_EQ(st.measText[measCH1][MeasFrequency], QStringLiteral("40.0MHz"));
    EXPECT_EQ(st.measText[measCH1][MeasPulsePos], QStringLiteral("12.5ns"));
}

// Less than half a division between top and base withholds the times; from half a division on
// every result, text and number, is the analysis' own. Square waves from 0 mV keep their base
// at 0 (the minimum lies on the lower edge of the first bin), so top - base is their height.
TEST(FlatTrace, HalfADivisionBetweenTopAndBaseDecides)
{
    const struct {
        const char* what;
        double pxPerMv, height;
        bool withheld;
    } cases[] = {
        {"99 mV at 0.2V/div", pxPerMv200mV, 99, true},
        {"101 mV at 0.2V/div", pxPerMv200mV, 101, false},
        {"4.9 mV at 10mV/div", pxPerMv10mV, 4.9, true},
        {"5.1 mV at 10mV/div", pxPerMv10mV, 5.1, false},
        {"400 mV at 10mV/div", pxPerMv10mV, 400, false},
        {"no scale", 0, 4.9, false},
    };
    for (const auto& c : cases) {
        InstrumentState st;
        st.mvCH1 = flat(-20);
        st.mvCH2 = square(0, c.height, 40, 40);
        st.ptsPerSecond = pps20ns;
        st.pxPerMvCH1 = c.pxPerMv;
        st.pxPerMvCH2 = c.pxPerMv;
        MeasurementState plain;
        for (int n = 0; n < 3; ++n) {
            makemeasurement(st, true, us);
            makemeasurement(plain, true, st.mvCH1, st.mvCH2, pps20ns, us);
        }
        EXPECT_EQ(st.timesUnmeasurable[measCH2], c.withheld) << c.what;
        EXPECT_EQ(st.measRec, plain.measRec) << c.what;
        EXPECT_EQ(st.markPosA, plain.markPosA) << c.what;
        EXPECT_EQ(st.markPosB, plain.markPosB) << c.what;
        for (int f = 0; f < measFieldCount; ++f) {
            const bool isTime =
                std::find(timeFields.begin(), timeFields.end(), f) != timeFields.end();
            const QString expected =
                c.withheld && isTime ? QStringLiteral("---") : plain.measText[measCH2][f];
            EXPECT_EQ(st.measText[measCH2][f], expected) << c.what << " text " << f;
        }
        if (!c.withheld) {
            EXPECT_NE(st.measText[measCH2][MeasPeriod], QStringLiteral("---")) << c.what;
        }
    }
}

// A withheld channel is judged again by each analysis: once the signal is back, so are its
// times; and with the display box cleared nothing is judged.
TEST(FlatTrace, EachAnalysisJudgesAgain)
{
    InstrumentState st;
    st.ptsPerSecond = pps20ns;
    st.pxPerMvCH1 = st.pxPerMvCH2 = pxPerMv200mV;
    st.mvCH1 = noisy(400, 25);
    for (int n = 0; n < 3; ++n) makemeasurement(st, true, us);
    ASSERT_TRUE(st.timesUnmeasurable[measCH1]);

    const MeasurementState before = st;
    st.mvCH1 = square(0, 400, 40, 40);
    makemeasurement(st, false, us);
    EXPECT_TRUE(st.timesUnmeasurable[measCH1]);
    EXPECT_EQ(st.measText, before.measText);

    for (int n = 0; n < 3; ++n) makemeasurement(st, true, us);
    EXPECT_FALSE(st.timesUnmeasurable[measCH1]);
    EXPECT_EQ(st.measText[measCH1][MeasPeriod], QStringLiteral("25.0ns"));
}
