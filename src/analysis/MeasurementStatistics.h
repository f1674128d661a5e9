// The statistics of the measured results since the last reset: count, current, mean, minimum,
// maximum and sample deviation for every trace and every kind of measurement, whether a slot of
// the results panel shows it or not.
#pragma once

#include "analysis/MeasuredValues.h"
#include "analysis/RunningStats.h"
#include "state/TraceId.h"

#include <array>
#include <optional>

namespace kamre {

// What the three slots of the results panel show: a kind, or none for an empty slot.
using SlotKinds = std::array<std::optional<MeasureKind>, 3>;

// Slot kinds from the measurement list indexes of the three slots.
SlotKinds slotKinds(const std::array<int, 3>& listIndexes);

class MeasurementStatistics {
public:
    // One analysis of trace: each finite value is counted for its kind, a NaN (not measurable)
    // is not.
    void add(TraceId trace, const KindValues& values);

    // Every trace and kind starts again.
    void reset();
    // One kind starts again, for every trace.
    void resetKind(MeasureKind kind);
    // Every kind of one trace starts again.
    void resetTrace(TraceId trace);

    // The slots' kinds as they stand now. A slot that shows another kind than at the previous
    // call (or than none before the first) starts that kind again, for every trace, so that a
    // slot's statistics begin with its selection; emptying a slot resets nothing. True when
    // something was reset.
    bool setSlots(const SlotKinds& kinds);
    const SlotKinds& shownKinds() const { return m_slots; }

    const RunningStats& at(TraceId trace, MeasureKind kind) const
    {
        return m_stats[std::size_t(traceIndex(trace))][std::size_t(kind)];
    }

private:
    std::array<std::array<RunningStats, kMeasureKindCount>, kTraceCount> m_stats{};
    SlotKinds m_slots{};
};

} // namespace kamre
