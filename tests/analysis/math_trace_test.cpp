// The math trace's operations per point, with a channel off, its scales and rows; the
// references' place on the screen at another time base.
#include "analysis/MathTrace.h"
#include "analysis/Reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kamre {
namespace {

struct OpCase {
    MathOp op;
    const char* label;
    const char* scpi;
    // At the two fixture points (ch1, ch2) = (300, -120) and (-50, 40) mV.
    double at1, at2;
    // The reasons with CH1 off, with CH2 off, with both off.
    const char* ch1Off;
    const char* ch2Off;
    const char* bothOff;
};

const OpCase kOps[] = {
    {MathOp::Add, "CH1+CH2", "ADD", 180, -10, "MATH: CH1 is off", "MATH: CH2 is off",
     "MATH: CH1 and CH2 are off"},
    {MathOp::Subtract, "CH1-CH2", "SUBTract", 420, -90, "MATH: CH1 is off", "MATH: CH2 is off",
     "MATH: CH1 and CH2 are off"},
    {MathOp::RSubtract, "CH2-CH1", "RSUBtract", -420, 90, "MATH: CH1 is off", "MATH: CH2 is off",
     "MATH: CH1 and CH2 are off"},
    // 0.3 V x -0.12 V = -0.036 V², i.e. -36 thousandths; -0.05 x 0.04 = -0.002 V².
    {MathOp::Multiply, "CH1xCH2", "MULTiply", -36, -2, "MATH: CH1 is off", "MATH: CH2 is off",
     "MATH: CH1 and CH2 are off"},
    {MathOp::Neg1, "-CH1", "NEG1", -300, 50, "MATH: CH1 is off", "", "MATH: CH1 is off"},
    {MathOp::Neg2, "-CH2", "NEG2", 120, -40, "", "MATH: CH2 is off", "MATH: CH2 is off"},
};

TEST(MathTrace, OperationsPerPointAndTheChannelsTheyNeed)
{
    MvArray ch1{}, ch2{};
    ch1[1] = 300;
    ch2[1] = -120;
    ch1[640] = -50;
    ch2[640] = 40;
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(mathOpLabel(c.op), QString::fromLatin1(c.label));
        EXPECT_STREQ(mathOpScpi(c.op), c.scpi);
        const MvArray v = mathValues(c.op, ch1, ch2);
        EXPECT_NEAR(v[1], c.at1, 1e-9);
        EXPECT_NEAR(v[640], c.at2, 1e-9);
        EXPECT_EQ(v[2], 0.0); // both channels 0 there
        EXPECT_EQ(mathUnavailable(c.op, true, true), QString());
        EXPECT_EQ(mathUnavailable(c.op, false, true), QString::fromLatin1(c.ch1Off));
        EXPECT_EQ(mathUnavailable(c.op, true, false), QString::fromLatin1(c.ch2Off));
        EXPECT_EQ(mathUnavailable(c.op, false, false), QString::fromLatin1(c.bothOff));
    }
    EXPECT_FALSE(mathOpFromIndex(-1));
    EXPECT_FALSE(mathOpFromIndex(kMathOpCount));
    EXPECT_EQ(mathOpFromIndex(3), MathOp::Multiply);
}

TEST(MathTrace, ScaleStepsTextsAndNearestStep)
{
    EXPECT_EQ(mathScaleText(0, MathOp::Add), QStringLiteral("1V"));
    EXPECT_EQ(mathScaleText(4, MathOp::Subtract), QStringLiteral("50mV"));
    EXPECT_EQ(mathScaleText(2, MathOp::Multiply), QStringLiteral("0.2V\u00B2"));
    EXPECT_EQ(mathScaleUnits(6), 0.01);
    EXPECT_EQ(mathScaleUnits(99), 0.01); // limited to the steps
    const struct {
        double units;
        int index;
    } cases[] = {
        // The borders: sqrt(0.2 x 0.5) = 0.316 and sqrt(0.01 x 0.02) = 0.01414.
        {1.0, 0},    {5.0, 0},    {0.5, 1},   {0.3, 2}, {0.32, 1}, {0.02, 5},
        {0.0142, 5}, {0.0141, 6}, {0.001, 6}, {0.0, 6}, {-1.0, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(nearestMathScale(c.units), c.index) << c.units;
}

TEST(MathTrace, RowsFollowScaleAndPosition)
{
    MathSettings m;
    m.scaleIndex = 2; // 0.2 V per division: 200 mV is 64 rows
    EXPECT_EQ(mathRow(m, 0), 256);
    EXPECT_EQ(mathRow(m, 200), 192);
    EXPECT_EQ(mathRow(m, -100), 288);
    m.position = 512 + 128; // one division higher
    EXPECT_EQ(mathRow(m, 200), 128);
    EXPECT_EQ(mathRow(m, 5000), 1); // kept on the screen
    EXPECT_EQ(mathRow(m, -5000), 511);
    EXPECT_EQ(mathRow(m, NAN), 511);
    m = MathSettings{};
    m.scaleIndex = 6; // 10 mV per division: 2.5 mV is 16 rows, 0.078125 mV half a row
    EXPECT_EQ(mathRow(m, 2.5), 240);
    EXPECT_EQ(mathRow(m, 10.0 / 128.0), 256); // 255.5 to even
    EXPECT_EQ(mathRow(m, 30.0 / 128.0), 254); // 254.5 to even
}

// A reference whose point j holds 10 j mV, taken at ptsPerSecond p and no delay.
Reference ramp(double p, double delay = 0)
{
    Reference r;
    r.saved = true;
    r.ptsPerSecond = p;
    r.delaySeconds = delay;
    for (int j = 0; j <= 640; ++j) r.mv[std::size_t(j)] = 10.0 * j;
    return r;
}

TEST(Reference, StretchedSoThatAMomentKeepsItsPlace)
{
    const double p = 64e9; // 10 ns a division at 64 points a division
    // The same time base: every column, the point itself.
    auto same = referenceColumns(ramp(p), p, 0);
    ASSERT_EQ(same.size(), 640u);
    EXPECT_EQ(same.front(), (ColumnMv{1, 10}));
    EXPECT_EQ(same.back(), (ColumnMv{640, 6400}));

    // Twice as many points a second now: column x is the moment of reference point x / 2,
    // so columns 2..640 show it at 5 x mV and column 1 (point 0.5) has nothing.
    auto faster = referenceColumns(ramp(p), 2 * p, 0);
    ASSERT_EQ(faster.size(), 639u);
    EXPECT_EQ(faster.front(), (ColumnMv{2, 10}));
    EXPECT_NEAR(faster[1].mv, 15, 1e-9); // column 3, between points 1 and 2
    EXPECT_EQ(faster.back().x, 640);
    EXPECT_NEAR(faster.back().mv, 3200, 1e-9);

    // Half as many: column x is point 2 x, so only columns 1..320 are covered.
    auto slower = referenceColumns(ramp(p), p / 2, 0);
    ASSERT_EQ(slower.size(), 320u);
    EXPECT_EQ(slower.back().x, 320);
    EXPECT_NEAR(slower.back().mv, 6400, 1e-9);

    // A delay 100 points later now than when taken: column x is reference point x + 100.
    auto later = referenceColumns(ramp(p, 1e-9), p, 1e-9 + 100 / p);
    ASSERT_EQ(later.size(), 540u);
    EXPECT_EQ(later.front().x, 1);
    EXPECT_NEAR(later.front().mv, 1010, 1e-6);

    EXPECT_TRUE(referenceColumns(Reference{}, p, 0).empty());
    EXPECT_TRUE(referenceColumns(ramp(p), 0, 0).empty());
}

TEST(Reference, CaptionSaysItsOwnSettings)
{
    Reference r = ramp(64e9);
    r.channel = 2;
    r.voltsDiv = QStringLiteral("50mV");
    r.timeBase = QStringLiteral("10ns/div");
    r.inputFactor = 2;
    r.invert = true;
    r.when = QDateTime(QDate(2027, 1, 3), QTime(0, 45, 12));
    EXPECT_EQ(referenceCaption(1, r),
              QStringLiteral("REF1: CH2 50mV 10ns/div (VT) (inv) 2027-01-03 00:45:12"));
    r.inputFactor = 1;
    r.invert = false;
    EXPECT_EQ(referenceCaption(2, r),
              QStringLiteral("REF2: CH2 50mV 10ns/div 2027-01-03 00:45:12"));
}

} // namespace
} // namespace kamre
