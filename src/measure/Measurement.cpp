// Level and crossing analysis of a sweep; the levels of one sweep come from the sweep before.
#include "measure/Measurement.h"

#include "panel/EngFormat.h"
#include "state/InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kamre {

namespace {

constexpr int histBins = 32; // bins 1..32; bin 0 is never filled and reads as zero

// The edge finder: after a rising crossing the next falling one counts only once the signal
// has been above the 90 % level, and the other way round with the 10 % level.
enum class EdgeState { None, CrossPOS, AmpPOS, CrossNEG, AmpNEG };

struct Histogram {
    std::array<int, histBins + 1> count{};
    std::array<double, histBins + 1> sum{};

    // The most populated bin, the lowest on a tie, 0 when all are empty.
    int mode() const
    {
        int best = 0;
        for (int k = 1; k <= histBins; ++k)
            if (count[k] > count[best]) best = k;
        return best;
    }
    double mean(int k) const { return count[k] > 0 ? sum[k] / count[k] : 0.0; }
};

// Working state of one channel for one analysis.
struct ChannelWork {
    // Levels from the previous analysis.
    double mid = 0, lo = 0, hi = 0;
    std::array<double, histBins + 1> binLow{}, binHigh{}; // bin k: binLow[k] < v <= binHigh[k]
    // With a finite positive width the bins follow each other (bin k's upper edge is bin
    // k + 1's lower edge, both computed alike), so a value's bin is found from its distance to
    // the minimum and then checked against the exact edges.
    bool direct = false;
    double vmin = 0, perWidth = 0;

    EdgeLists edges;
    double minimum = 10000, maximum = -10000, sum = 0, sumSq = 0;
    Histogram upper, lower;
};

ChannelWork startChannel(const MeasRecord& prev)
{
    ChannelWork w;
    const double vmax = prev[MeasVMax], vmin = prev[MeasVMin];
    const double top = prev[MeasTop], base = prev[MeasBase];
    w.mid = vmin + (vmax - vmin) / 2;
    w.lo = base + 0.1 * (top - base);
    w.hi = top - 0.1 * (top - base);
    const double width = prev[MeasPeakToPeak] / histBins;
    for (int k = 1; k <= histBins; ++k) {
        w.binLow[k] = vmin + (k - 1) * width;
        w.binHigh[k] = vmin + k * width;
    }
    // vmin + 32 * width is the previous maximum in exact arithmetic; take the maximum itself so
    // that a point on it always lands in the top bin, whatever the rounding of the sum.
    if (width > 0) w.binHigh[histBins] = vmax;
    w.direct = width > 0 && std::isfinite(width) && std::isfinite(vmin) && std::isfinite(vmax);
    w.vmin = vmin;
    w.perWidth = 1 / width;
    return w;
}

// The bin 1..32 whose range holds v, 0 for none, walking from bin k.
int binFrom(const ChannelWork& w, double v, int k)
{
    while (k > 1 && !(w.binLow[k] < v)) --k;
    while (k < histBins && v > w.binHigh[k]) ++k;
    return w.binLow[k] < v && v <= w.binHigh[k] ? k : 0;
}

// The bin 1..32 whose range holds v, 0 for none.
int binOf(const ChannelWork& w, double v)
{
    if (!w.direct) {
        for (int k = 1; k <= histBins; ++k)
            if (w.binLow[k] < v && v <= w.binHigh[k]) return k;
        return 0;
    }
    // The estimate from the distance to the minimum can be one off where rounding moved an
    // edge, and is the nearest bin for a value outside them all; the edges decide.
    double q = (v - w.vmin) * w.perWidth;
    q = q > 0 ? q : 0.0; // also for a NaN
    q = q < histBins - 1 ? q : histBins - 1;
    const int k = static_cast<int>(q) + 1;
    if (w.binLow[k] < v && v <= w.binHigh[k]) [[likely]]
        return k;
    return binFrom(w, v, k);
}

// Point index at which the step from p (point i - 1) to v (point i) passes level.
double crossingTime(int i, double p, double v, double level)
{
    if (v == p) return i;
    return (i - 1) + std::fabs(level - p) / std::fabs(v - p);
}

// Sums, extremes and histograms of points 1..640 of one channel. The running values are
// locals: kept in the work record, each point's sums would wait on the previous point's store.
void addLevels(ChannelWork& w, const MvSweep& mv)
{
    const double mid = w.mid;
    double sum = 0, sumSq = 0, minimum = w.minimum, maximum = w.maximum;
    for (int i = 1; i <= measPoints; ++i) {
        const double v = mv[static_cast<std::size_t>(i)];
        sum += v;
        sumSq += v * v;
        minimum = std::min(minimum, v); // v < minimum takes v
        maximum = std::max(maximum, v);
        if (const int k = binOf(w, v)) {
            Histogram& h = v > mid ? w.upper : w.lower;
            ++h.count[k];
            h.sum[k] += v;
        }
    }
    w.sum = sum;
    w.sumSq = sumSq;
    w.minimum = minimum;
    w.maximum = maximum;
}

// The open interval between the levels that holds x, bounded by the nearest level below and
// above (or infinity); empty where x is on a level or is not a number.
struct Zone {
    double low, high;
    bool holds(double x) const { return low < x && x < high; }
};

Zone zoneOf(double x, double lo, double mid, double hi)
{
    Zone z{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    if (std::isnan(x)) return {x, x};
    for (const double level : {lo, mid, hi}) {
        if (level == x) return {x, x};
        if (level < x) z.low = std::max(z.low, level);
        if (level > x) z.high = std::min(z.high, level);
    }
    return z;
}

// The edge finder over points 2..640 of one channel.
//
// Every crossing, arming and completion compares p and v with a level and needs a level
// between them or on one of them; the only other changes are the states that wait for the 90 %
// or the 10 % level. So a point inside the open zone of the point before changes nothing,
// unless such a state waits for a level inside that zone; most points are, and are passed by
// two comparisons.
void findEdges(ChannelWork& w, const MvSweep& mv)
{
    const double mid = w.mid, lo = w.lo, hi = w.hi;
    Zone zone = zoneOf(mv[1], lo, mid, hi);

    EdgeState state = EdgeState::None;
    bool riseArmed = false, fallArmed = false;
    double riseStart = 0, fallStart = 0;
    EdgeLists e;
    for (int i = 2; i <= measPoints; ++i) {
        const double v = mv[static_cast<std::size_t>(i)];
        if (zone.holds(v)) continue;
        const double p = mv[static_cast<std::size_t>(i - 1)];

        if (e.crossCount < maxCrossings || state == EdgeState::None) {
            if (state == EdgeState::CrossPOS && v > hi)
                state = EdgeState::AmpPOS;
            else if (state == EdgeState::CrossNEG && v < lo)
                state = EdgeState::AmpNEG;

            if (v < mid && mid <= p && (state == EdgeState::None || state == EdgeState::AmpPOS)) {
                if (e.crossCount < maxCrossings)
                    e.crossings[e.crossCount++] = -crossingTime(i, p, v, mid);
                state = EdgeState::CrossNEG;
            }
            if (v > mid && mid >= p && (state == EdgeState::None || state == EdgeState::AmpNEG)) {
                if (e.crossCount < maxCrossings)
                    e.crossings[e.crossCount++] = crossingTime(i, p, v, mid);
                state = EdgeState::CrossPOS;
            }
        }

        if (e.riseCount < maxEdgeTimes) {
            if (p <= lo && lo < v) {
                riseArmed = true;
                riseStart = crossingTime(i, p, v, lo);
            }
            if (riseArmed && p <= hi && hi < v) {
                e.rise[e.riseCount++] = riseStart;
                e.rise[e.riseCount++] = crossingTime(i, p, v, hi);
                riseArmed = false;
            }
        }
        if (e.fallCount < maxEdgeTimes) {
            if (v < hi && hi <= p) {
                fallArmed = true;
                fallStart = crossingTime(i, p, v, hi);
            }
            if (fallArmed && v < lo && lo <= p) {
                e.fall[e.fallCount++] = fallStart;
                e.fall[e.fallCount++] = crossingTime(i, p, v, lo);
                fallArmed = false;
            }
        }

        zone = zoneOf(v, lo, mid, hi);
        // A state waiting for a level this zone does not end at: the next point has to be
        // looked at even inside it (v > hi within a zone at or above the 90 % level).
        if ((state == EdgeState::CrossPOS && !(zone.high <= hi)) ||
            (state == EdgeState::CrossNEG && !(zone.low >= lo)))
            zone = {v, v};
    }
    w.edges = e;
}

void finishLevels(const ChannelWork& w, MeasRecord& rec, MeasRecord& markA, MeasRecord& markB)
{
    const double top = w.upper.mean(w.upper.mode());
    const double base = w.lower.mean(w.lower.mode());
    rec[MeasTop] = top;
    rec[MeasBase] = base;
    rec[MeasMid] = w.mid;
    rec[MeasVMax] = w.maximum;
    rec[MeasVMin] = w.minimum;
    rec[MeasPeakToPeak] = w.maximum - w.minimum;
    rec[MeasAmplitude] = top - base;
    rec[MeasMean] = w.sum / measPoints;
    rec[MeasRms] = std::sqrt(w.sumSq / measPoints);

    const auto both = [&](int field, double a, double b) {
        markA[field] = a;
        markB[field] = b;
    };
    both(MeasVMax, w.maximum, w.maximum);
    both(MeasVMin, w.minimum, w.minimum);
    both(MeasPeakToPeak, w.maximum, w.minimum);
    both(MeasTop, top, top);
    both(MeasBase, base, base);
    both(MeasAmplitude, top, base);
    both(MeasMean, rec[MeasMean], rec[MeasMean]);
    both(MeasRms, rec[MeasRms], rec[MeasRms]);
}

void timeMarks(const EdgeLists& e, MeasRecord& markA, MeasRecord& markB)
{
    const double c0 = e.crossings[0], c1 = e.crossings[1], c2 = e.crossings[2];
    const auto both = [&](int field, double a, double b) {
        markA[field] = a;
        markB[field] = b;
    };
    both(MeasPeriod, std::fabs(c0), std::fabs(c2));
    if (c0 <= 0) {
        both(MeasPulsePos, std::fabs(c1), std::fabs(c2));
        both(MeasPulseNeg, std::fabs(c0), std::fabs(c1));
    } else {
        both(MeasPulsePos, std::fabs(c0), std::fabs(c1));
        both(MeasPulseNeg, std::fabs(c1), std::fabs(c2));
    }
    both(MeasRiseTime, e.rise[0], e.rise[1]);
    both(MeasFallTime, e.fall[0], e.fall[1]);
}

// Mean of (end - start) over the first whole-part-of(count / 2) pairs, -1 without a pair.
double averagePairs(const std::array<double, maxEdgeTimes>& list, int count)
{
    count = std::clamp(count, 0, maxEdgeTimes);
    if (count < 2) return -1;
    double sum = 0;
    for (int j = 1; j <= count - 1; j += 2) sum += list[j] - list[j - 1];
    return sum / (count / 2);
}

QString timeText(double points, double ptsPerSecond, const EngFormat& format)
{
    return format(points / ptsPerSecond, 4, QLatin1String("s"));
}

} // namespace

void avgTimes(MeasurementState& meas, int channel, const EdgeLists& edges)
{
    if (channel != 1 && channel != 2) return;
    MeasRecord& rec = meas.measRec[channel - 1];

    const int crossCount = std::clamp(edges.crossCount, 0, maxCrossings);
    double posSum = 0, negSum = 0;
    int posCount = 0, negCount = 0;
    for (int j = 1; j <= crossCount - 1; ++j) {
        const double d = std::fabs(edges.crossings[j]) - std::fabs(edges.crossings[j - 1]);
        if (edges.crossings[j - 1] > 0) {
            posSum += d;
            ++posCount;
        } else if (edges.crossings[j - 1] < 0) {
            negSum += d;
            ++negCount;
        }
    }
    rec[MeasPulsePos] = posCount > 0 ? posSum / posCount : 0.0;
    rec[MeasPulseNeg] = negCount > 0 ? negSum / negCount : 0.0;
    rec[MeasRiseTime] = averagePairs(edges.rise, edges.riseCount);
    rec[MeasFallTime] = averagePairs(edges.fall, edges.fallCount);
}

void formatResults(MeasTextRecord& text, MeasRecord& rec, double ptsPerSecond,
                   const QLocale& locale)
{
    const EngFormat format = EngFormat::of(locale);
    for (int field :
         {MeasVMax, MeasVMin, MeasTop, MeasBase, MeasAmplitude, MeasPeakToPeak, MeasRms, MeasMean})
        text[field] = format(rec[field] / 1000, 4, QLatin1String("V"));

    for (int field : {MeasPulsePos, MeasPulseNeg})
        text[field] =
            rec[field] <= 0 ? QStringLiteral("---") : timeText(rec[field], ptsPerSecond, format);

    for (int field : {MeasRiseTime, MeasFallTime}) {
        if (rec[field] == 0)
            text[field] = QStringLiteral("-inf-");
        else if (rec[field] < 0)
            text[field] = QStringLiteral("---");
        else
            text[field] = timeText(rec[field], ptsPerSecond, format);
    }

    if (rec[MeasPulsePos] <= 0 || rec[MeasPulseNeg] <= 0) {
        text[MeasPeriod] = QStringLiteral("---");
        text[MeasFrequency] = QStringLiteral("---");
        return;
    }
    const double period = rec[MeasPulsePos] + rec[MeasPulseNeg];
    text[MeasPeriod] = timeText(period, ptsPerSecond, format);
    text[MeasFrequency] = format(ptsPerSecond / period, 4, QLatin1String("Hz"));
    rec[MeasPeriod] = period;
    rec[MeasFrequency] = 1 / period;
}

std::array<EdgeLists, 2> makemeasurement(MeasurementState& meas, bool check1, const MvSweep& mvCH1,
                                         const MvSweep& mvCH2, double ptsPerSecond,
                                         const QLocale& locale)
{
    if (!check1) return {};

    std::array<ChannelWork, 2> work{startChannel(meas.measRec[measCH1]),
                                    startChannel(meas.measRec[measCH2])};
    const std::array<const MvSweep*, 2> mv{&mvCH1, &mvCH2};
    // The channels do not meet in the analysis: each is taken whole in turn.
    for (int ch = 0; ch < 2; ++ch) {
        addLevels(work[ch], *mv[ch]);
        findEdges(work[ch], *mv[ch]);
    }

    for (int ch = 0; ch < 2; ++ch)
        finishLevels(work[ch], meas.measRec[ch], meas.markPosA[ch], meas.markPosB[ch]);
    avgTimes(meas, 1, work[measCH1].edges);
    avgTimes(meas, 2, work[measCH2].edges);
    for (int ch = 0; ch < 2; ++ch)
        formatResults(meas.measText[ch], meas.measRec[ch], ptsPerSecond, locale);
    for (int ch = 0; ch < 2; ++ch) timeMarks(work[ch].edges, meas.markPosA[ch], meas.markPosB[ch]);

    return {work[measCH1].edges, work[measCH2].edges};
}

std::array<EdgeLists, 2> makemeasurement(InstrumentState& state, bool check1, const QLocale& locale)
{
    const auto edges =
        makemeasurement(state, check1, state.mvCH1, state.mvCH2, state.ptsPerSecond, locale);
    if (check1) withholdFlatTimes(state, {state.pxPerMvCH1, state.pxPerMvCH2});
    return edges;
}

void withholdFlatTimes(MeasurementState& meas, const std::array<double, 2>& pxPerMv)
{
    constexpr double halfDivisionPx = 32;
    for (int ch = 0; ch < 2; ++ch) {
        const MeasRecord& rec = meas.measRec[ch];
        const double apartPx = std::fabs(rec[MeasTop] - rec[MeasBase]) * pxPerMv[ch];
        // Written so that a NaN level withholds too; a scale of 0 or less judges nothing.
        const bool flat = pxPerMv[ch] > 0 && !(apartPx >= halfDivisionPx);
        meas.timesUnmeasurable[ch] = flat;
        if (!flat) continue;
        for (int field :
             {MeasFrequency, MeasPeriod, MeasRiseTime, MeasFallTime, MeasPulsePos, MeasPulseNeg})
            meas.measText[ch][field] = QStringLiteral("---");
    }
}

} // namespace kamre
