// The statistics of the measured results.
#include "analysis/MeasurementStatistics.h"

namespace kamre {

SlotKinds slotKinds(const std::array<int, 3>& listIndexes)
{
    SlotKinds k;
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = slotKind(listIndexes[i]);
    return k;
}

void MeasurementStatistics::add(TraceId trace, const KindValues& values)
{
    auto& row = m_stats[std::size_t(traceIndex(trace))];
    for (std::size_t k = 0; k < row.size(); ++k) row[k].add(values[k]);
}

void MeasurementStatistics::reset()
{
    for (auto& row : m_stats)
        for (RunningStats& s : row) s.reset();
}

void MeasurementStatistics::resetKind(MeasureKind kind)
{
    for (auto& row : m_stats) row[std::size_t(kind)].reset();
}

void MeasurementStatistics::resetTrace(TraceId trace)
{
    for (RunningStats& s : m_stats[std::size_t(traceIndex(trace))]) s.reset();
}

bool MeasurementStatistics::setSlots(const SlotKinds& kinds)
{
    bool reset = false;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] && kinds[i] != m_slots[i]) {
            resetKind(*kinds[i]);
            reset = true;
        }
    }
    m_slots = kinds;
    return reset;
}

} // namespace kamre
