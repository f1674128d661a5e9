// Numbers with an SI prefix and a fixed number of significant characters, for every value the
// panel shows with a unit (the caller appends the unit).
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace kamre {

// value scaled into 1..1000 with a prefix from "p" to "G" ("G" also above 1e12: 5e12 gives
// "5000G"); magnitudes below 1e-12 count as 0 and give "0.0" style text without a prefix.
// The text is cut, not rounded, to `digits` characters (one more for a negative value, so the
// sign does not count) but never inside the integer part; trailing zeros after the first
// decimal are dropped. Written in `locale`'s decimal separator, digit grouping and minus sign:
// engFormat(0.0123, 3) is "12.3m", engFormat(1, 3) is "1.0", engFormat(123.456, 3) is "123".
// digits below 1 keep only the characters the rules above leave (possibly none).
QString engFormat(double value, std::int16_t digits, const QLocale& locale = QLocale::system());

} // namespace kamre
