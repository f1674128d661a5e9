// The measured results of one trace's analysis as numbers in base units (V, s, Hz, %), one per
// kind of measurement, with NaN where the analysis could not measure it: what the statistics
// count and the measurement log writes.
#pragma once

#include "state/MeasurementState.h"
#include "state/TraceId.h"

#include <QLatin1String>
#include <array>
#include <optional>

namespace kamre {

struct InstrumentState;

// Every kind the analysis gives: the thirteen results the panel and the remote control share,
// the duty cycle the remote control adds and the RMS value the panel adds.
enum class MeasureKind : int {
    VMax,
    VMin,
    Vpp,
    VAmplitude, // top - base
    VTop,
    VBase,
    VAverage,
    Frequency,
    Period,
    RiseTime,
    FallTime,
    PWidth,
    NWidth,
    DutyCycle, // positive pulse width / period
    VRms,
};
inline constexpr int kMeasureKindCount = 15;

struct MeasureKindInfo {
    MeasureKind kind;
    const char* name; // the measurement list's entry ("Vpp", "Frequency"); DutyCycle: "Duty"
    const char* unit; // "V", "s", "Hz" or "%"
};

// In the order of MeasureKind.
const std::array<MeasureKindInfo, kMeasureKindCount>& measureKinds();
inline const MeasureKindInfo& kindInfo(MeasureKind k)
{
    return measureKinds()[static_cast<std::size_t>(k)];
}

// The kind a slot shows for its measurement list index (1..14); none for "---" (0) or any
// other index.
std::optional<MeasureKind> slotKind(int listIndex);

// One value per kind, indexed by MeasureKind; NaN: not measurable in this analysis.
using KindValues = std::array<double, kMeasureKindCount>;

// The results of one analysed record: rec and text as the analysis left them, ptsPerSecond the
// sweep's screen points per second. A result is not measurable when its text is empty (nothing
// analysed yet), "---" (no edge, too few crossings, a flat trace's times) or "-inf-" (an edge
// within one point: no time to tell), or when its number is not finite; the duty cycle needs
// both the positive pulse width and the period. Values are computed as the panel's texts are,
// so that each formats to the text the panel shows.
KindValues measuredValues(const MeasRecord& rec, const MeasTextRecord& text, double ptsPerSecond);

// The same for input channel trace (CH1 or CH2) of the program-wide state; all NaN while the
// channel has no valid data, and for any other trace.
KindValues measuredValues(const InstrumentState& st, TraceId trace);

} // namespace kamre
