// Cursor read-outs: the voltage of the horizontal cursor lines, the time of the vertical ones
// and the three captions of the cursor panel.
#pragma once

#include "panel/Wheel.h"

#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace kamre::panel {

// Channel of the voltage cursors from the selector text: 1 for "CH1", 2 for "CH2", else nothing
// (the channel stays).
std::optional<std::int16_t> cursorChannelFromText(QStringView text);

// Seconds spanned by `points` screen points at the time base named by tbText (time per division
// / 64 per point); nothing when the text names no time base.
std::optional<double> cursorSeconds(std::int16_t points, QStringView tbText);

// deltacursorhor: the time of `points` points as engineering text with 3 characters followed by
// "s"; empty when tbText names no time base.
QString deltacursorhor(std::int16_t points, QStringView tbText,
                       const QLocale& locale = QLocale::system());

// Vertical scale of the channel the voltage cursors measure.
struct CursorChannelScale {
    std::int16_t centerCode = 2048;
    double pxPerCode = 0;
    double inputFactor = 1.0;
    double pxPerMv = 0;
};

// Height in rows of a cursor row above the channel's 0 V row:
// 256 - ((2048 - centerCode) * pxPerCode * inputFactor + row), rounded to 16 bits, halves to even.
std::int16_t cursorHeightRows(std::int16_t row, const CursorChannelScale& s);

// Rows as volts at the channel's scale: rows / pxPerMv / 1000 (0 before any scale is set).
double rowsToVolts(double rows, const CursorChannelScale& s);

// The voltage read-outs in volts: difference of the two rows, and each cursor's level.
struct VoltageCursorValues {
    double delta = 0, c1 = 0, c2 = 0;
};
VoltageCursorValues voltageCursorValues(const CursorPositions& c, const CursorChannelScale& s);

// The time read-outs in seconds: difference of the two columns, and each cursor's time from the
// graticule's left edge. Nothing when tbText names no time base.
struct TimeCursorValues {
    double delta = 0, c1 = 0, c2 = 0;
};
std::optional<TimeCursorValues> timeCursorValues(const CursorPositions& c, QStringView tbText);

// Captions of the difference read-out (centerfr) and of the two cursors (lblC1, lblC2).
struct CursorReadouts {
    QString centerfr, lblC1, lblC2;
    friend bool operator==(const CursorReadouts&, const CursorReadouts&) = default;
};

struct CalcCursorsInput {
    int cursorTab = kCursorTabOff; // selected tab of the cursor strip, 1..3
    std::int16_t cursorChannel = 1;
    CursorChannelScale ch1, ch2;
    CursorPositions positions;
    QString timeBaseText; // text of the time-base selector
};

// calccursors: the new captions, or nothing when none is rewritten ("OFF", or voltage cursors on
// a channel other than 1 or 2). The labels are repainted at once in every case.
std::optional<CursorReadouts> calccursors(const CalcCursorsInput& in,
                                          const QLocale& locale = QLocale::system());

} // namespace kamre::panel
