// The spectrum's remote commands: :SPECtrum:DATA? and :SPECtrum:PEAK? of a source, and the
// window function they use (:SPECtrum:WINDow), over the session's spectrum model.
#pragma once

#include "remote/ScpiParam.h"
#include "state/TraceId.h"

#include <QByteArray>
#include <QByteArrayView>

namespace kamre {
class SpectrumModel;
}

namespace kamre::remote {

// A trace named as a parameter, in short or long form: CHANnel<n> and REFerence<n> (n 1 when
// left out, or 2), MATH. -224 for anything else.
Converted<TraceId> traceParam(QByteArrayView p);

// :SPECtrum:DATA? <source>: the levels of bins 0..320 in dBV RMS as a definite-length block of
// float32 little-endian values. -221 while the source has no complete data.
ScpiError spectrumData(SpectrumModel& model, QByteArrayView source, QByteArray* answer);
// :SPECtrum:PEAK? <source>: "<frequency>,<level>" in NR3, the highest bin above 0 Hz at its
// centre. -221 while the source has no complete data.
ScpiError spectrumPeak(SpectrumModel& model, QByteArrayView source, QByteArray* answer);
// :SPECtrum:WINDow RECTangular|HANN|FLATtop, and its query (the short form).
ScpiError spectrumWindow(SpectrumModel& model, bool query, QByteArrayView param,
                         QByteArray* answer);

} // namespace kamre::remote
