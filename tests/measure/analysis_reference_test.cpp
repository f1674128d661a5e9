// The analysis against a plain reference that follows the rules point by point (every bin
// scanned for every value, both channels interleaved), over many random sweeps and three
// analyses in a row, so that each analysis runs with the levels the previous one left. Every
// number and edge must be the same to the last bit. (The texts follow from the numbers through
// formatResults, which the format's own tests hold.)
#include "Sweeps.h"

#include "measure/Measurement.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace kamre;
using namespace kamre::test;

namespace {

// Everything one channel carries through a single analysis. The levels and bin edges are set once,
// before the scan, from the record the previous analysis left, so the scan's own minimum and
// maximum do not influence its levels. An empty state means no crossing has been seen yet.
struct PlainChannel {
    double mid = 0, lo = 0, hi = 0;
    std::array<double, 33> low{}, high{};
    std::string state;
    EdgeLists e;
    bool riseArmed = false, fallArmed = false;
    double t10 = 0, t90 = 0;
    double minimum = 10000, maximum = -10000, sum = 0, sumSq = 0;
    std::array<int, 33> upCount{}, downCount{};
    std::array<double, 33> upSum{}, downSum{};
};

// Position, in points, where the straight line from p at point i - 1 to v at point i passes level.
// With i = 41, p = 0, v = 400 and level = 200 it is 40 + 200 / 400 = 40.5. Equal values give i,
// which avoids a division by zero.
double at(int i, double p, double v, double level)
{
    return v == p ? i : (i - 1) + std::fabs(level - p) / std::fabs(v - p);
}

// Runs one analysis in place: levels from meas, one pass over the points, then the new record, the
// averaged times and the marks. The order matters, because the old levels must be read before the
// record is overwritten.
std::array<EdgeLists, 2> plainAnalysis(MeasurementState& meas, const MvSweep& ch1,
                                       const MvSweep& ch2)
{
    std::array<PlainChannel, 2> c;
    for (int ch = 0; ch < 2; ++ch) {
        const MeasRecord& r = meas.measRec[ch];
        PlainChannel& w = c[ch];
        // The results are compared bit by bit, so the form of these expressions counts: (min +
        // max) / 2 can round differently. A previous base of 0 and top of 400 give lo = 40 and hi
        // = 360.
        w.mid = r[MeasVMin] + (r[MeasVMax] - r[MeasVMin]) / 2;
        w.lo = r[MeasBase] + 0.1 * (r[MeasTop] - r[MeasBase]);
        w.hi = r[MeasTop] - 0.1 * (r[MeasTop] - r[MeasBase]);
        // A previous range of 0 to 400 mV gives a width of 12.5, so bin 1 takes values above 0 up
        // to 12.5 and bin 32 those above 387.5 up to 400. With a width of 0 the edges of each bin
        // coincide and no value fits.
        const double width = r[MeasPeakToPeak] / 32;
        for (int k = 1; k <= 32; ++k) {
            w.low[k] = r[MeasVMin] + (k - 1) * width;
            w.high[k] = r[MeasVMin] + k * width;
        }
        if (width > 0) w.high[32] = r[MeasVMax]; // the previous maximum is in the top bin
    }
    const std::array<const MvSweep*, 2> mv{&ch1, &ch2};
    for (int i = 1; i <= measPoints; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            PlainChannel& w = c[ch];
            EdgeLists& e = w.e;
            // Point 0 is read as p when i is 1, but the edge rules start at i = 2, so its value
            // affects no result.
            const double v = (*mv[ch])[i], p = (*mv[ch])[i - 1];
            w.sum += v;
            w.sumSq += v * v;
            for (int k = 1; k <= 32; ++k)
                if (w.low[k] < v && v <= w.high[k]) {
                    if (v > w.mid) {
                        ++w.upCount[k];
                        w.upSum[k] += v;
                    } else {
                        ++w.downCount[k];
                        w.downSum[k] += v;
                    }
                }
            if (v < w.minimum) w.minimum = v;
            if (v > w.maximum) w.maximum = v;
            if (i < 2) continue;
            if (e.crossCount < 17 || w.state.empty()) {
                // The state advances before the crossing tests, so the point that completes a
                // crossing cannot also confirm it: a later point beyond hi or lo must do that
                // before the opposite crossing counts. With mid 200 and hi 360, the values 0, 400,
                // 0 can give a rising crossing but no falling one after it.
                if (w.state == "CrossPOS" && v > w.hi)
                    w.state = "AmpPOS";
                else if (w.state == "CrossNEG" && v < w.lo)
                    w.state = "AmpNEG";
                // The new value must be strictly past mid while the old one may lie on it, so a
                // sample exactly on mid counts with the step that leaves it. The stored sign gives
                // the direction, negative for falling.
                if (v < w.mid && w.mid <= p && (w.state.empty() || w.state == "AmpPOS")) {
                    if (e.crossCount < 17) e.crossings[e.crossCount++] = -at(i, p, v, w.mid);
                    w.state = "CrossNEG";
                }
                if (v > w.mid && w.mid >= p && (w.state.empty() || w.state == "AmpNEG")) {
                    if (e.crossCount < 17) e.crossings[e.crossCount++] = at(i, p, v, w.mid);
                    w.state = "CrossPOS";
                }
            }
            if (e.riseCount < 16) {
                // Testing lo before hi lets one steep step do both: from 0 to 400 between points
                // 40 and 41, with lo 40 and hi 360, the pair is 40.1 and 40.9. Crossing lo again
                // before hi is reached replaces the start time.
                if (p <= w.lo && w.lo < v) {
                    w.riseArmed = true;
                    w.t10 = at(i, p, v, w.lo);
                }
                if (w.riseArmed && p <= w.hi && w.hi < v) {
                    e.rise[e.riseCount++] = w.t10;
                    e.rise[e.riseCount++] = at(i, p, v, w.hi);
                    w.riseArmed = false;
                }
            }
            if (e.fallCount < 16) {
                if (v < w.hi && w.hi <= p) {
                    w.fallArmed = true;
                    w.t90 = at(i, p, v, w.hi);
                }
                if (w.fallArmed && v < w.lo && w.lo <= p) {
                    e.fall[e.fallCount++] = w.t90;
                    e.fall[e.fallCount++] = at(i, p, v, w.lo);
                    w.fallArmed = false;
                }
            }
        }
    for (int ch = 0; ch < 2; ++ch) {
        const PlainChannel& w = c[ch];
        // Mean of the values in the fullest bin, not the bin's centre. The strict comparison keeps
        // the lowest bin on a tie, and a half without values gives 0.
        const auto modeMean = [](const std::array<int, 33>& count,
                                 const std::array<double, 33>& sum) {
            int mode = 0;
            for (int k = 1; k <= 32; ++k)
                if (count[k] > count[mode]) mode = k;
            return count[mode] > 0 ? sum[mode] / count[mode] : 0.0;
        };
        const double top = modeMean(w.upCount, w.upSum), base = modeMean(w.downCount, w.downSum);
        MeasRecord& r = meas.measRec[ch];
        MeasRecord &a = meas.markPosA[ch], &b = meas.markPosB[ch];
        r[MeasTop] = top;
        r[MeasBase] = base;
        // This is the level the scan just used, taken from the previous extremes; the extremes
        // stored below set the mid of the next analysis.
        r[MeasMid] = w.mid;
        r[MeasVMax] = w.maximum;
        r[MeasVMin] = w.minimum;
        r[MeasPeakToPeak] = w.maximum - w.minimum;
        r[MeasAmplitude] = top - base;
        r[MeasMean] = w.sum / 640;
        r[MeasRms] = std::sqrt(w.sumSq / 640);
        a[MeasVMax] = b[MeasVMax] = w.maximum;
        a[MeasVMin] = b[MeasVMin] = w.minimum;
        a[MeasPeakToPeak] = w.maximum;
        b[MeasPeakToPeak] = w.minimum;
        a[MeasTop] = b[MeasTop] = top;
        a[MeasBase] = b[MeasBase] = base;
        a[MeasAmplitude] = top;
        b[MeasAmplitude] = base;
        a[MeasMean] = b[MeasMean] = r[MeasMean];
        a[MeasRms] = b[MeasRms] = r[MeasRms];
    }
    // Averaged times: pulse widths from the crossings, rise and fall times from their pairs,
    // and the period and frequency when both widths are positive.
    const auto pairMean = [](const std::array<double, maxEdgeTimes>& list, int count) {
        // The -1 tells a missing pair from a genuine time of 0. The times 1, 2, 10, 10.5 give (1 +
        // 0.5) / 2 = 0.75.
        if (count < 2) return -1.0;
        double sum = 0;
        for (int j = 1; j <= count - 1; j += 2) sum += list[j] - list[j - 1];
        return sum / (count / 2);
    };
    for (int ch = 0; ch < 2; ++ch) {
        const EdgeLists& e = c[ch].e;
        MeasRecord& r = meas.measRec[ch];
        double pos = 0, neg = 0;
        int posCount = 0, negCount = 0;
        for (int j = 1; j <= e.crossCount - 1; ++j) {
            const double d = std::fabs(e.crossings[j]) - std::fabs(e.crossings[j - 1]);
            // A width belongs to the crossing that opens it: a rising one starts a positive pulse.
            // Crossings at 10, -25 and 50 give a positive width of 15 and a negative one of 25.
            if (e.crossings[j - 1] > 0) {
                pos += d;
                ++posCount;
            } else if (e.crossings[j - 1] < 0) {
                neg += d;
                ++negCount;
            }
        }
        r[MeasPulsePos] = posCount > 0 ? pos / posCount : 0.0;
        r[MeasPulseNeg] = negCount > 0 ? neg / negCount : 0.0;
        r[MeasRiseTime] = pairMean(e.rise, e.riseCount);
        r[MeasFallTime] = pairMean(e.fall, e.fallCount);
        // Otherwise the period and frequency keep what an earlier analysis stored, and the
        // comparison over several analyses in a row depends on that.
        if (r[MeasPulsePos] > 0 && r[MeasPulseNeg] > 0) {
            r[MeasPeriod] = r[MeasPulsePos] + r[MeasPulseNeg];
            r[MeasFrequency] = 1 / r[MeasPeriod];
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        const EdgeLists& e = c[ch].e;
        MeasRecord &a = meas.markPosA[ch], &b = meas.markPosB[ch];
        const double c0 = e.crossings[0], c1 = e.crossings[1], c2 = e.crossings[2];
        a[MeasPeriod] = std::fabs(c0);
        b[MeasPeriod] = std::fabs(c2);
        // A first crossing that falls puts the positive pulse between the second and third
        // crossings; one that rises puts it between the first and second. Crossings at -30.5, 80.5
        // and -110.5 mark it from 80.5 to 110.5, and the negative pulse from 30.5 to 80.5.
        a[MeasPulsePos] = std::fabs(c0 <= 0 ? c1 : c0);
        b[MeasPulsePos] = std::fabs(c0 <= 0 ? c2 : c1);
        a[MeasPulseNeg] = std::fabs(c0 <= 0 ? c0 : c1);
        b[MeasPulseNeg] = std::fabs(c0 <= 0 ? c1 : c2);
        a[MeasRiseTime] = e.rise[0];
        b[MeasRiseTime] = e.rise[1];
        a[MeasFallTime] = e.fall[0];
        b[MeasFallTime] = e.fall[1];
    }
    return {c[0].e, c[1].e};
}

// Bitwise equality, so that -0.0 against 0.0 and any last-bit difference shows.
bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void expectSame(const MeasRecord& actual, const MeasRecord& expected, const std::string& what)
{
    for (int f = 0; f < measFieldCount; ++f)
        EXPECT_TRUE(same(actual[f], expected[f]))
            << what << " field " << f << ": " << actual[f] << " instead of " << expected[f];
}

void expectSame(const EdgeLists& actual, const EdgeLists& expected, const std::string& what)
{
    EXPECT_EQ(actual.crossCount, expected.crossCount) << what;
    EXPECT_EQ(actual.riseCount, expected.riseCount) << what;
    EXPECT_EQ(actual.fallCount, expected.fallCount) << what;
    for (int n = 0; n < maxCrossings; ++n)
        EXPECT_TRUE(same(actual.crossings[n], expected.crossings[n])) << what << " crossing " << n;
    for (int n = 0; n < maxEdgeTimes; ++n) {
        EXPECT_TRUE(same(actual.rise[n], expected.rise[n])) << what << " rise " << n;
        EXPECT_TRUE(same(actual.fall[n], expected.fall[n])) << what << " fall " << n;
    }
}

// Signals of every kind the analysis meets: noisy sines and squares of random size, period and
// offset, slow ramps, flat lines, sample-code steps (values on bin edges, repeated values),
// sudden spikes beyond the previous range, and a change of range between analyses.
MvSweep randomSweep(std::mt19937_64& random, int kind)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double amplitude = 1 + 900 * u(random), offset = 600 * (u(random) - 0.5);
    const double period = 4 + 300 * u(random), noise = 20 * u(random) * u(random);
    const double step = 1 / 6.0; // a sample code in mV at one input range
    const auto jitter = [&] { return noise * (u(random) - 0.5); };
    return sweep([&](int i) {
        const double phase = std::fmod(i / period, 1.0);
        switch (kind % 6) {
        case 0:
            return offset + amplitude * std::sin(2 * std::numbers::pi * phase) + jitter();
        case 1:
            return offset + (phase < 0.5 ? amplitude : 0) + jitter();
        case 2:
            return offset + amplitude * phase;
        case 3:
            return offset;
        case 4: // quantised to sample codes, so many values repeat and fall on edges
            return std::round((offset + amplitude * std::sin(2 * std::numbers::pi * phase)) /
                              step) *
                   step;
        default:
            return i % 97 == 0 ? offset + 3 * amplitude : offset + jitter();
        }
    });
}

} // namespace

TEST(AnalysisReference, SameResultsAsThePlainRulesOverRandomSweeps)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    std::mt19937_64 random(20261218);
    for (int run = 0; run < 400; ++run) {
        MeasurementState fast, plain;
        if (run % 4 == 3) { // start from random levels instead of zero
            std::uniform_real_distribution<double> u(-500, 500);
            for (auto& rec : fast.measRec) {
                const double a = u(random), b = u(random), t = u(random), s = u(random);
                setLevels(rec, std::min(a, b), std::max(a, b), std::min(t, s), std::max(t, s));
            }
            plain = fast;
        }
        for (int n = 0; n < 3; ++n) {
            // Even runs keep one kind of signal on CH1 for all three analyses, odd runs move on to
            // the next: run 2 uses kinds 2, 2, 2 and run 3 uses 3, 4, 5. Runs 0 to 35 start with
            // every pairing of the six kinds on the two channels.
            const MvSweep ch1 = randomSweep(random, run + n * (run % 2));
            const MvSweep ch2 = randomSweep(random, run / 6 + n);
            // Ranges from 1.6 to about 8.8e11 points per second. The reference does not take it,
            // because the compared numbers are in mV and points and must not depend on the time
            // base.
            const double pps = std::ldexp(1.0, static_cast<int>(random() % 40)) * 1.6;
            const auto edgesFast = makemeasurement(fast, true, ch1, ch2, pps, us);
            const auto edgesPlain = plainAnalysis(plain, ch1, ch2);
            const std::string what =
                "run " + std::to_string(run) + " analysis " + std::to_string(n);
            for (int ch = 0; ch < 2; ++ch) {
                const std::string where = what + " CH" + std::to_string(ch + 1);
                expectSame(fast.measRec[ch], plain.measRec[ch], where + " record");
                expectSame(fast.markPosA[ch], plain.markPosA[ch], where + " mark A");
                expectSame(fast.markPosB[ch], plain.markPosB[ch], where + " mark B");
                expectSame(edgesFast[ch], edgesPlain[ch], where + " edges");
            }
            // A difference would carry into the next analysis through the levels, so the first
            // failure ends the test.
            if (HasFailure()) return;
        }
    }
}
