// The statistics view's rows without its widgets: for each slot of the results panel and each
// channel, the current, mean, minimum, maximum, deviation and count as texts in the panel's
// engineering format and units.
#pragma once

#include "analysis/MeasurementStatistics.h"

#include <QLocale>
#include <QString>
#include <vector>

namespace kamre {

struct StatisticsRow {
    int slot = 0;                               // 0..2
    TraceId trace = TraceId::CH1;               // the trace the row counts
    QString measurement;                        // the slot's entry ("Vpp"), "---" for an empty slot
    QString traceName;                          // "CH1"
    QString current, mean, min, max, deviation; // "---" where nothing was measured
    QString count; // "0" where nothing was measured, empty for an empty slot
};

// One value as the panel writes it: four significant characters and the unit; "---" for NaN.
QString statisticText(double value, const char* unit, const QLocale& locale = QLocale::system());

// A row per slot and trace, slot by slot, the traces in the order given.
std::vector<StatisticsRow> statisticsRows(const MeasurementStatistics& stats,
                                          const SlotKinds& shown,
                                          const std::vector<TraceId>& traces,
                                          const QLocale& locale = QLocale::system());

} // namespace kamre
