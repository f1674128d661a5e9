// Level and crossing analysis of one sweep per channel: extremes, top and base from two
// histograms, mean and RMS, and the rise, fall, pulse and period times from the crossings of the
// 50 % level with hysteresis at 10 % and 90 %.
#pragma once

#include "state/MeasurementState.h"
#include "state/Sizes.h"

#include <QLocale>
#include <array>

namespace kamre {

struct InstrumentState;

inline constexpr int measPoints = 640;  // points 1..640 of a sweep are analysed
inline constexpr int maxCrossings = 17; // crossings kept per channel and sweep
inline constexpr int maxEdgeTimes = 16; // rise (and fall) times kept: 8 (start, end) pairs
using MvSweep = MvArray;                // millivolts per point, as mvCH1/mvCH2

// The edge lists of one channel and sweep. Crossing times are signed: +t a rising crossing of
// the 50 % level at point t, -t a falling one. rise holds (10 %, 90 %) pairs and fall
// (90 %, 10 %) pairs, one after the other; the counts count entries, not pairs. Entries
// beyond the counts are 0.
struct EdgeLists {
    std::array<double, maxCrossings> crossings{};
    int crossCount = 0;
    std::array<double, maxEdgeTimes> rise{};
    int riseCount = 0;
    std::array<double, maxEdgeTimes> fall{};
    int fallCount = 0;
};

// Analyses points 1..640 of both channels with the levels that the previous analysis left in
// meas.measRec, and overwrites measRec, measText and markPosA/markPosB (fields 0..4 and 6..14;
// the text of field 5 and the marks of fields 5 and 9 are never written). Both channels are
// analysed whether or not they are switched on. ptsPerSecond turns points into seconds for the
// texts. With check1 false nothing is analysed, meas is left as it is and the returned lists
// are empty. Returns the edge lists of CH1 and CH2 as found.
std::array<EdgeLists, 2> makemeasurement(MeasurementState& meas, bool check1, const MvSweep& mvCH1,
                                         const MvSweep& mvCH2, double ptsPerSecond,
                                         const QLocale& locale = QLocale::system());

// The same on the program-wide state: reads mvCH1, mvCH2 and ptsPerSecond, writes its
// measurement records, and then withholds the time results of a flat channel
// (withholdFlatTimes with pxPerMvCH1 and pxPerMvCH2).
std::array<EdgeLists, 2> makemeasurement(InstrumentState& state, bool check1,
                                         const QLocale& locale = QLocale::system());

// A trace whose top and base lie less than half a division apart is flat but for its noise: the
// crossings of its 50 % level are the noise's, and a frequency, a period or an edge time read
// from them means nothing. For such a channel (pxPerMv: screen pixels per millivolt, 64 to a
// division, per record index) the texts of fields 9..14 become "---", so that no marks are drawn
// for them either, and timesUnmeasurable is set; otherwise it is cleared and the texts stay. The
// numbers in measRec are left as the analysis made them. A scale that is not positive judges
// nothing (the flag is cleared).
void withholdFlatTimes(MeasurementState& meas, const std::array<double, 2>& pxPerMv);

// Averages the lists of one channel (1 or 2; any other channel changes nothing) into
// measRec fields 13 and 14 (pulse widths, 0 without an interval) and 11 and 12 (rise and fall
// times, -1 with fewer than one pair). Counts beyond the list sizes are taken as the sizes.
void avgTimes(MeasurementState& meas, int channel, const EdgeLists& edges);

// Writes the result texts of one channel (all fields but 5) from its record, with four
// significant characters and the unit; undetermined times read "---", a rise or fall time of
// exactly 0 reads "-inf-". Stores period (field 10) and frequency (field 9) in the record when
// both pulse widths are positive, and leaves them otherwise.
void formatResults(MeasTextRecord& text, MeasRecord& rec, double ptsPerSecond,
                   const QLocale& locale = QLocale::system());

} // namespace kamre
