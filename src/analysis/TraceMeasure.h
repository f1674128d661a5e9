// The automatic measurements of a trace that is not an input channel (the math trace, a
// reference): the analysis of a channel's sweep on the trace's values.
#pragma once

#include "state/MeasurementState.h"
#include "state/Sizes.h"

#include <QLocale>

namespace kamre {

struct TraceMeasurement {
    bool valid = false; // the trace has values (shown or not)
    MeasRecord rec{};   // levels in the trace's thousandths (mV), times in points
    MeasTextRecord text{};
    bool timesUnmeasurable = false;
};

// Analyses points 1..640 of values at ptsPerSecond. A single sweep is analysed from its own
// levels: the analysis, which takes its 50 % level from the previous sweep, runs twice, the
// second time on the levels of the first. pxPerValue (screen pixels per value) judges a flat
// trace as the channels' are judged (its time results read "---").
TraceMeasurement measureTrace(const MvArray& values, double ptsPerSecond, double pxPerValue,
                              const QLocale& locale = QLocale::system());

} // namespace kamre
