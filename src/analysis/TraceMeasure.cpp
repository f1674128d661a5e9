// Measurements of the math trace and the references.
#include "analysis/TraceMeasure.h"

#include "measure/Measurement.h"

namespace kamre {

TraceMeasurement measureTrace(const MvArray& values, double ptsPerSecond, double pxPerValue,
                              const QLocale& locale)
{
    MeasurementState meas;
    makemeasurement(meas, true, values, values, ptsPerSecond, locale);
    makemeasurement(meas, true, values, values, ptsPerSecond, locale);
    withholdFlatTimes(meas, {pxPerValue, pxPerValue});
    TraceMeasurement m;
    m.valid = true;
    m.rec = meas.measRec[measCH1];
    m.text = meas.measText[measCH1];
    m.timesUnmeasurable = meas.timesUnmeasurable[measCH1];
    return m;
}

} // namespace kamre
