// Cursor read-outs.
#include "panel/Cursors.h"

#include "panel/EngFormat.h"
#include "panel/TimeBase.h"
#include "util/Rounding.h"

#include <cmath>

namespace kamre::panel {

namespace {

// A difference of two 16-bit positions as a 16-bit point count, saturated.
std::int16_t absDiff16(std::int16_t a, std::int16_t b)
{
    // The subtraction needs 32 bits: 32767 and -32768 lie 65535 apart, which the next line limits
    // to 32767.
    const std::int32_t d = std::abs(static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b));
    return saturateTo<std::int16_t>(static_cast<double>(d));
}

QString volts(double v, const QLocale& locale)
{
    // engFormat already appends the prefix, so 0.5 becomes "500mV" and 1.25 becomes "1.25V".
    return engFormat(v, 3, locale) + QLatin1Char('V');
}

} // namespace

std::optional<std::int16_t> cursorChannelFromText(QStringView text)
{
    if (text == QLatin1String("CH1")) return std::int16_t{1};
    if (text == QLatin1String("CH2")) return std::int16_t{2};
    return std::nullopt;
}

std::optional<double> cursorSeconds(std::int16_t points, QStringView tbText)
{
    const TimeBaseEntry* e = findTimeBase(tbText);
    if (!e) return std::nullopt;
    // At 1 ms per division, 64 points each, ptsPerSecond is 64000, so 32 points give 0.5 ms.
    return static_cast<double>(points) / e->ptsPerSecond;
}

QString deltacursorhor(std::int16_t points, QStringView tbText, const QLocale& locale)
{
    const auto t = cursorSeconds(points, tbText);
    if (!t) return QString();
    return engFormat(*t, 3, locale) + QLatin1Char('s');
}

std::int16_t cursorHeightRows(std::int16_t row, const CursorChannelScale& s)
{
    // With centerCode 2148, 0.25 px per code and factor 1 the trace is shifted by -25 rows, so row
    // 156 is 256 - 131 = 125 rows above 0 V. Rows below 0 V give a negative height.
    return toInt16Even(256.0 - ((2048.0 - s.centerCode) * s.pxPerCode * s.inputFactor + row));
}

double rowsToVolts(double rows, const CursorChannelScale& s)
{
    // Without a scale the division would give infinity or NaN.
    if (s.pxPerMv == 0.0) return 0.0;
    return rows / s.pxPerMv / 1000.0;
}

VoltageCursorValues voltageCursorValues(const CursorPositions& c, const CursorChannelScale& s)
{
    VoltageCursorValues v;
    // The 0 V row cancels out of a difference, so delta works on the raw rows; it carries no sign
    // for which cursor is higher.
    v.delta = rowsToVolts(absDiff16(c.intcr2vpos, c.intcr1vpos), s);
    v.c1 = rowsToVolts(cursorHeightRows(c.intcr1vpos, s), s);
    v.c2 = rowsToVolts(cursorHeightRows(c.intcr2vpos, s), s);
    return v;
}

std::optional<TimeCursorValues> timeCursorValues(const CursorPositions& c, QStringView tbText)
{
    const auto delta = cursorSeconds(absDiff16(c.intcr2hpos, c.intcr1hpos), tbText);
    if (!delta) return std::nullopt;
    TimeCursorValues v;
    v.delta = *delta;
    // The dereference relies on the check above: the same tbText has already been found for delta.
    v.c1 = *cursorSeconds(c.intcr1hpos, tbText);
    v.c2 = *cursorSeconds(c.intcr2hpos, tbText);
    return v;
}

std::optional<CursorReadouts> calccursors(const CalcCursorsInput& in, const QLocale& locale)
{
    if (in.cursorTab == kCursorTabVertical) {
        // Tested before the scale is chosen, since the selection below would take any number other
        // than 1 as CH2.
        if (in.cursorChannel != 1 && in.cursorChannel != 2) return std::nullopt;
        const auto v = voltageCursorValues(in.positions, in.cursorChannel == 1 ? in.ch1 : in.ch2);
        return CursorReadouts{QStringLiteral("Delta Cursor : ") + volts(v.delta, locale),
                              QStringLiteral("C1: ") + volts(v.c1, locale),
                              QStringLiteral("C2: ") + volts(v.c2, locale)};
    }
    // An unknown time base still rewrites the captions here: deltacursorhor returns an empty text,
    // leaving just the labels such as "C1: ".
    if (in.cursorTab == kCursorTabHorizontal) {
        const auto& p = in.positions;
        return CursorReadouts{
            QStringLiteral("Delta Cursor: ") +
                deltacursorhor(absDiff16(p.intcr2hpos, p.intcr1hpos), in.timeBaseText, locale),
            QStringLiteral("C1: ") + deltacursorhor(p.intcr1hpos, in.timeBaseText, locale),
            QStringLiteral("C2: ") + deltacursorhor(p.intcr2hpos, in.timeBaseText, locale)};
    }
    return std::nullopt;
}

} // namespace kamre::panel
