// The average over sweeps against plain references: the running mean summed in arrival order
// and divided in double, the exponential average by its plain recurrence.
#include "acquisition/SampleCodec.h"
#include "analysis/SweepAverage.h"
#include "panel/Vertical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace kamre {
namespace {

constexpr int kLast = SweepAverage::kLastPoint;

struct Sweep {
    std::vector<std::int16_t> code = std::vector<std::int16_t>(641, 2048);
    std::vector<double> mv = std::vector<double>(641, 0.0);
};

// Sweeps as the engine stores them: codes of a sine with gaussian noise, some at the ends of
// the 12-bit scale, converted by the engine's own conversion for a volts/div entry.
std::vector<Sweep> makeSweeps(int count, double rangeFactor, double inputFactor, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::uniform_int_distribution<int> wild(0, 4095);
    std::vector<Sweep> sweeps(static_cast<std::size_t>(count));
    for (Sweep& s : sweeps)
        for (int i = 1; i <= kLast; ++i) {
            int c = int(std::lround(2048.0 + 1500.0 * std::sin(i / 40.0) + noise(gen)));
            if (i % 97 == 0) c = wild(gen);
            const StoredSample st = storeSample(std::int16_t(std::clamp(c, 0, 4095)), false, 0,
                                                rangeFactor, inputFactor);
            s.code[std::size_t(i)] = st.code;
            s.mv[std::size_t(i)] = st.mv;
        }
    return sweeps;
}

// Feeds one sweep point by point; every point's preview must be what the commit makes of it.
void feed(SweepAverage& a, const Sweep& s)
{
    std::vector<AveragedPoint> preview(641);
    for (int i = 1; i <= kLast; ++i)
        preview[std::size_t(i)] = a.stage(i, s.code[std::size_t(i)], s.mv[std::size_t(i)]);
    a.commit();
    for (int i = 1; i <= kLast; i += 37) {
        ASSERT_EQ(preview[std::size_t(i)].mv, a.value(i).mv) << "point " << i;
        ASSERT_EQ(preview[std::size_t(i)].code, a.value(i).code) << "point " << i;
    }
}

// The mean of sweeps [from, to) at point i, summed in arrival order. On the ranges of 1/2 mV
// per code every millivolt value is a multiple of 1/2 and double sums of them are exact, so
// the sum is done in double; on the 1/6 mV ranges the values are multiples of 2^-55 below 2^12
// and a double sum rounds at each addition: there it is done in __float128 (113 bits hold any
// sum of 256 of them exactly). Either way the exact sum is divided in double.
double referenceMv(const std::vector<Sweep>& s, std::size_t from, std::size_t to, std::size_t i,
                   bool doubleIsExact)
{
    const double n = double(to - from);
    if (doubleIsExact) {
        double sum = 0.0;
        for (std::size_t k = from; k < to; ++k) sum += s[k].mv[i];
        return sum / n;
    }
    __float128 sum = 0;
    for (std::size_t k = from; k < to; ++k) sum += __float128(s[k].mv[i]);
    return double(sum) / n;
}

double referenceCode(const std::vector<Sweep>& s, std::size_t from, std::size_t to, std::size_t i)
{
    std::int64_t sum = 0;
    for (std::size_t k = from; k < to; ++k) sum += s[k].code[i];
    return double(sum) / double(to - from);
}

struct RangeCase {
    const char* vdiv;
    bool viaTrigger;
};
const RangeCase kRanges[] = {{"1V", false}, {"0.1V", true}, {"50mV", false}, {"10mV", true}};

// Exactness, stated: the running average's millivolts and codes equal the reference bit for
// bit, after every sweep, before and after the count is reached.
TEST(SweepAverage, RunningMeanEqualsThePlainReferenceBitForBit)
{
    for (const RangeCase& r : kRanges) {
        const panel::VoltsDivEntry* e = panel::findVoltsDiv(QString::fromLatin1(r.vdiv));
        ASSERT_NE(e, nullptr);
        const double inputFactor = r.viaTrigger ? 2.0 : 1.0;
        const bool doubleIsExact = e->rangeFactor == 0.5;
        for (const int n : {2, 16, 256}) {
            SCOPED_TRACE(testing::Message() << r.vdiv << (r.viaTrigger ? " VT" : "") << " N=" << n);
            const int total = n == 256 ? 300 : 3 * n + 1;
            const std::vector<Sweep> sweeps =
                makeSweeps(total, e->rangeFactor, inputFactor, unsigned(n));
            SweepAverage a;
            a.configure(n, AverageMode::Running);
            for (int k = 0; k < total; ++k) {
                feed(a, sweeps[std::size_t(k)]);
                const std::size_t to = std::size_t(k) + 1;
                const std::size_t from = to > std::size_t(n) ? to - std::size_t(n) : 0;
                ASSERT_EQ(a.reached(), int(to - from));
                // Every point after the first sweeps, then a sample of them.
                const int step = k < 3 || k == total - 1 ? 1 : 29;
                for (int i = 1; i <= kLast; i += step) {
                    const auto p = std::size_t(i);
                    ASSERT_EQ(a.value(i).mv, referenceMv(sweeps, from, to, p, doubleIsExact))
                        << "sweep " << k << " point " << i;
                    ASSERT_EQ(a.value(i).code, referenceCode(sweeps, from, to, p))
                        << "sweep " << k << " point " << i;
                }
            }
        }
    }
}

// A running sum that adds the newest sweep and takes the oldest away would drift in double;
// after thousands of sweeps the average still equals the mean of the last N alone.
TEST(SweepAverage, NoDriftOverManySweeps)
{
    const panel::VoltsDivEntry* e = panel::findVoltsDiv(QStringLiteral("20mV"));
    ASSERT_NE(e, nullptr);
    const std::vector<Sweep> sweeps = makeSweeps(5000, e->rangeFactor, 1.0, 99);
    SweepAverage a;
    a.configure(8, AverageMode::Running);
    for (const Sweep& s : sweeps) {
        for (int i = 1; i <= kLast; ++i) a.stage(i, s.code[std::size_t(i)], s.mv[std::size_t(i)]);
        a.commit();
    }
    for (int i = 1; i <= kLast; ++i)
        ASSERT_EQ(a.value(i).mv, referenceMv(sweeps, 4992, 5000, std::size_t(i), false)) << i;
}

// Worked by hand: N = 2 over 1, 2, 4 mV gives 1, 1.5, 3; the exponential average with N = 4
// over 8, 0, 0, 0, 0 gives 8, then weights 1/2, 1/3, 1/4, 1/4: 4, 8/3, 2, 1.5.
TEST(SweepAverage, WorkedByHand)
{
    const struct {
        AverageMode mode;
        int n;
        std::vector<double> in, out;
    } cases[] = {
        {AverageMode::Running, 2, {1, 2, 4}, {1, 1.5, 3}},
        {AverageMode::Exponential, 4, {8, 0, 0, 0, 0}, {8, 4, 8.0 / 3.0, 2, 1.5}},
    };
    for (const auto& c : cases) {
        SweepAverage a;
        a.configure(c.n, c.mode);
        for (std::size_t k = 0; k < c.in.size(); ++k) {
            for (int i = 1; i <= kLast; ++i) a.stage(i, 2048, c.in[k]);
            a.commit();
            EXPECT_DOUBLE_EQ(a.value(1).mv, c.out[k]) << k;
            EXPECT_DOUBLE_EQ(a.value(kLast).mv, c.out[k]) << k;
        }
    }
}

// Exactness, stated: the exponential average equals its plain recurrence bit for bit (weight
// 1/k for the k-th sweep until N, then 1/N); a constant input stays exactly constant.
TEST(SweepAverage, ExponentialFollowsThePlainRecurrenceBitForBit)
{
    const panel::VoltsDivEntry* e = panel::findVoltsDiv(QStringLiteral("50mV"));
    ASSERT_NE(e, nullptr);
    for (const int n : {2, 64}) {
        const std::vector<Sweep> sweeps = makeSweeps(3 * n, e->rangeFactor, 2.0, 7);
        SweepAverage a;
        a.configure(n, AverageMode::Exponential);
        std::vector<double> ref(641, 0.0), refCode(641, 0.0);
        for (std::size_t k = 0; k < sweeps.size(); ++k) {
            feed(a, sweeps[k]);
            const double w = double(std::min<std::size_t>(k + 1, std::size_t(n)));
            for (std::size_t i = 1; i <= std::size_t(kLast); ++i) {
                const double x = sweeps[k].mv[i], c = sweeps[k].code[i];
                ref[i] = k == 0 ? x : ref[i] + (x - ref[i]) / w;
                refCode[i] = k == 0 ? c : refCode[i] + (c - refCode[i]) / w;
                ASSERT_EQ(a.value(int(i)).mv, ref[i])
                    << "N=" << n << " sweep " << k << " point " << i;
                ASSERT_EQ(a.value(int(i)).code, refCode[i]);
            }
            EXPECT_EQ(a.reached(), int(std::min<std::size_t>(k + 1, std::size_t(n))));
        }
    }
    SweepAverage flat;
    flat.configure(16, AverageMode::Exponential);
    const double v = (1234.0 - 2048.0) * (1.0 / 6.0);
    for (int k = 0; k < 40; ++k) {
        for (int i = 1; i <= kLast; ++i) flat.stage(i, 1234, v);
        flat.commit();
    }
    EXPECT_EQ(flat.value(300).mv, v);
    EXPECT_EQ(flat.value(300).code, 1234.0);
}

// A restart forgets the sweeps (the count reached is 0 at once); a sweep that was in progress
// is then taken alone, all of it; a point a sweep did not give keeps its last value; with no
// sweep the average is a finite 0 mV, not a division by zero.
TEST(SweepAverage, RestartPartialSweepsAndEmptyAverage)
{
    for (const AverageMode mode : {AverageMode::Running, AverageMode::Exponential}) {
        SweepAverage a;
        a.configure(4, mode);
        EXPECT_EQ(a.reached(), 0);
        EXPECT_EQ(a.value(10).mv, 0.0);
        EXPECT_EQ(a.value(10).code, 2048.0);
        for (int k = 0; k < 3; ++k) {
            for (int i = 1; i <= kLast; ++i) a.stage(i, 2048, 100.0);
            a.commit();
        }
        for (int i = 1; i <= 320; ++i) a.stage(i, 2048, 10.0);
        a.restart();
        EXPECT_EQ(a.reached(), 0);
        EXPECT_EQ(a.value(10).mv, 0.0);
        for (int i = 321; i <= kLast; ++i) a.stage(i, 2048, 20.0);
        a.commit();
        EXPECT_EQ(a.reached(), 1);
        EXPECT_EQ(a.value(10).mv, 10.0);
        EXPECT_EQ(a.value(400).mv, 20.0);
        // Points 1..320 are not given again: they keep 10 mV.
        for (int i = 321; i <= kLast; ++i) a.stage(i, 2048, 40.0);
        a.commit();
        EXPECT_EQ(a.value(10).mv, 10.0);
        EXPECT_EQ(a.value(400).mv, 30.0); // (20 + 40) / 2, and 20 + (40 - 20) / 2
        EXPECT_TRUE(std::isfinite(a.value(640).mv));
    }
}

// A count outside the list is taken as the default; out-of-range points change nothing.
TEST(SweepAverage, CountsAndIndices)
{
    SweepAverage a;
    for (const int n : {2, 4, 8, 16, 32, 64, 128, 256}) {
        a.configure(n, AverageMode::Running);
        EXPECT_EQ(a.count(), n);
    }
    for (const int n : {0, 1, 3, 100, 512, -16}) {
        a.configure(n, AverageMode::Running);
        EXPECT_EQ(a.count(), kAverageCountDefault) << n;
    }
    const AveragedPoint p = a.stage(641, 100, 5.0);
    EXPECT_EQ(p.mv, 5.0);
    a.stage(0, 100, 5.0);
    a.commit();
    EXPECT_EQ(a.value(0).mv, 0.0);
    EXPECT_EQ(a.value(641).mv, 0.0);
}

} // namespace
} // namespace kamre
