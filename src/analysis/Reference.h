// A reference waveform: a channel's millivolts kept with the settings that give them meaning,
// and how it lies on the screen at the current time base (stretched in time so that a moment
// keeps its place) and the caption that says its own settings.
#pragma once

#include "state/InstrumentState.h"
#include "state/Sizes.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace kamre {

inline constexpr int kReferenceCount = 2;      // REF1, REF2
inline constexpr int kReferenceFirstPoint = 1; // points 1..640 of a sweep are kept
inline constexpr int kReferenceLastPoint = 640;

struct Reference {
    bool saved = false;      // holds a waveform
    int channel = 1;         // the channel it was taken from (its scale and position draw it)
    MvArray mv{};            // millivolts, points 1..640
    double ptsPerSecond = 0; // the time base's screen points per second
    double delaySeconds = 0; // the channel's delay: point i lies i / ptsPerSecond after it
    QString timeBase;        // "5ns/div"
    QString voltsDiv;        // "0.2V"
    double inputFactor = 1;  // 2 with the input via the trigger
    bool invert = false;
    QDateTime when; // the time of capture
};

// One point of a reference on the screen: column x (1..640) and the millivolts there.
struct ColumnMv {
    int x = 0;
    double mv = 0;
    friend bool operator==(const ColumnMv&, const ColumnMv&) = default;
};

// The columns 1..640 where the reference has a value at the current time base (ptsPerSecond)
// and delay of its channel: column x shows the moment x / ptsPerSecond + delaySeconds, read
// from the reference between its two nearest points (linearly). Columns whose moment lies
// outside the reference's points 1..640 are left out; nothing for an unsaved reference or a
// rate that is not positive.
std::vector<ColumnMv> referenceColumns(const Reference& r, double ptsPerSecond,
                                       double delaySeconds);

// The screen row (1..511, halves to even) of mv millivolts at channel ch's present scale and
// position: the row that channel's own trace gives a sample of mv millivolts.
std::int32_t channelRow(const InstrumentState& st, int ch, double mv);

// "REF1: CH1 0.2V 5ns/div (VT) (inv) 2027-01-03 00:45:12": the reference's own settings.
QString referenceCaption(int n, const Reference& r);

} // namespace kamre
