// Answer formats: NR3 and NR1 numbers, quoted strings, IEEE 488.2 definite-length blocks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

namespace kamre::remote {

// SCPI's not-a-number: the answer for a value that cannot be measured.
inline constexpr const char* kNotANumber = "9.91E+37";

// NR3 with six significant digits: "1.00000E-08", "-2.50000E+00", "0.00000E+00". NaN and
// infinities answer kNotANumber. The point is always '.', whatever the locale.
QByteArray formatNR3(double value);

// NR1: a whole number, "-12".
QByteArray formatNR1(std::int64_t value);

// A string answer: the text in double quotes, each quote inside doubled.
QByteArray formatString(QByteArrayView text);

// A definite-length block: '#', the number of length digits, the length, the bytes, then a
// newline (which ends the answer; it is not counted in the length). An empty block is "#10".
QByteArray formatBlock(QByteArrayView bytes);

// count values, each divided by divisor and rounded to a 32-bit float, as a definite-length
// block of little-endian floats.
QByteArray formatFloatBlock(const double* values, std::size_t count, double divisor = 1.0);

} // namespace kamre::remote
