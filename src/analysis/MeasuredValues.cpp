// The analysis's results as numbers in base units.
#include "analysis/MeasuredValues.h"

#include "state/InstrumentState.h"

#include <cmath>
#include <limits>

namespace kamre {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool measured(const MeasRecord& rec, const MeasTextRecord& text, MeasField field)
{
    const QString& t = text[std::size_t(field)];
    return !t.isEmpty() && t != QLatin1String("---") && t != QLatin1String("-inf-") &&
           std::isfinite(rec[std::size_t(field)]);
}

} // namespace

const std::array<MeasureKindInfo, kMeasureKindCount>& measureKinds()
{
    static const std::array<MeasureKindInfo, kMeasureKindCount> kinds{{
        {MeasureKind::VMax, "VMax", "V"},
        {MeasureKind::VMin, "VMin", "V"},
        {MeasureKind::Vpp, "Vpp", "V"},
        {MeasureKind::VAmplitude, "VAmplPP", "V"},
        {MeasureKind::VTop, "VAmpl+", "V"},
        {MeasureKind::VBase, "VAmpl-", "V"},
        {MeasureKind::VAverage, "VMean", "V"},
        {MeasureKind::Frequency, "Frequency", "Hz"},
        {MeasureKind::Period, "Period", "s"},
        {MeasureKind::RiseTime, "tRise", "s"},
        {MeasureKind::FallTime, "tFall", "s"},
        {MeasureKind::PWidth, "tPuls+", "s"},
        {MeasureKind::NWidth, "tPuls-", "s"},
        {MeasureKind::DutyCycle, "Duty", "%"},
        {MeasureKind::VRms, "VRMS", "V"},
    }};
    return kinds;
}

std::optional<MeasureKind> slotKind(int listIndex)
{
    // The measurement list's entries 1..14, in list order.
    static constexpr std::array<MeasureKind, 14> byEntry{
        MeasureKind::VMax,   MeasureKind::VMin,     MeasureKind::Vpp,
        MeasureKind::VTop,   MeasureKind::VBase,    MeasureKind::VAmplitude,
        MeasureKind::VRms,   MeasureKind::VAverage, MeasureKind::Frequency,
        MeasureKind::Period, MeasureKind::RiseTime, MeasureKind::FallTime,
        MeasureKind::PWidth, MeasureKind::NWidth};
    if (listIndex < 1 || listIndex > int(byEntry.size())) return std::nullopt;
    return byEntry[std::size_t(listIndex - 1)];
}

KindValues measuredValues(const MeasRecord& rec, const MeasTextRecord& text, double ptsPerSecond)
{
    KindValues v;
    v.fill(kNaN);
    const auto set = [&](MeasureKind k, double value) { v[std::size_t(k)] = value; };
    const auto volts = [&](MeasureKind k, MeasField f) {
        if (measured(rec, text, f)) set(k, rec[std::size_t(f)] / 1000);
    };
    volts(MeasureKind::VMax, MeasVMax);
    volts(MeasureKind::VMin, MeasVMin);
    volts(MeasureKind::Vpp, MeasPeakToPeak);
    volts(MeasureKind::VAmplitude, MeasAmplitude);
    volts(MeasureKind::VTop, MeasTop);
    volts(MeasureKind::VBase, MeasBase);
    volts(MeasureKind::VAverage, MeasMean);
    volts(MeasureKind::VRms, MeasRms);

    if (!(ptsPerSecond > 0) || !std::isfinite(ptsPerSecond)) return v;
    const auto seconds = [&](MeasureKind k, MeasField f) {
        if (measured(rec, text, f)) set(k, rec[std::size_t(f)] / ptsPerSecond);
    };
    seconds(MeasureKind::RiseTime, MeasRiseTime);
    seconds(MeasureKind::FallTime, MeasFallTime);
    seconds(MeasureKind::PWidth, MeasPulsePos);
    seconds(MeasureKind::NWidth, MeasPulseNeg);
    // The period in points is the sum of the two pulse widths, as the analysis stored it.
    const double period = rec[MeasPeriod];
    if (measured(rec, text, MeasPeriod) && period > 0) {
        set(MeasureKind::Period, period / ptsPerSecond);
        if (measured(rec, text, MeasFrequency)) set(MeasureKind::Frequency, ptsPerSecond / period);
        if (measured(rec, text, MeasPulsePos))
            set(MeasureKind::DutyCycle, 100.0 * rec[MeasPulsePos] / period);
    }
    return v;
}

KindValues measuredValues(const InstrumentState& st, TraceId trace)
{
    const int ch = channelNumber(trace);
    const bool valid = ch == 1 ? st.dataValidCH1 : ch == 2 ? st.dataValidCH2 : false;
    if (!valid) {
        KindValues none;
        none.fill(kNaN);
        return none;
    }
    const auto r = std::size_t(ch - 1);
    return measuredValues(st.measRec[r], st.measText[r], st.ptsPerSecond);
}

} // namespace kamre
