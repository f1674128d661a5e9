// Converting one SCPI parameter (as parseLine cut it) into a value: decimal numbers with unit
// suffixes, booleans, character data, quoted strings and definite-length blocks.
#pragma once

#include "remote/ScpiError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>

namespace kamre::remote {

// A converted value or the error that the parameter gives instead.
template <typename T> struct Converted {
    T value{};
    ScpiError error = ScpiError::None;
    bool ok() const { return error == ScpiError::None; }
};

// The unit a numeric parameter is in; its suffix may name it, with a multiplier.
enum class Unit { None, Volt, Second, Hertz, Percent };

// A decimal number: optional sign, digits with an optional '.', an optional exponent (E or e,
// optional sign, digits), then optionally blanks and a suffix naming the unit: V, S, HZ or PCT,
// case-insensitive, with a multiplier in front: EX 1e18, PE 1e15, T 1e12, G 1e9, MA 1e6, K 1e3,
// M 1e-3, U 1e-6, N 1e-9, P 1e-12, F 1e-15, A 1e-18 ("200mV", "5 NS"; M is milli, MA mega,
// and MHZ alone is megahertz). The value is the decimal one correctly rounded to a double.
// Errors: -224 for character data or a string where a number belongs, -102 for a malformed
// number, -131 for a suffix this unit does not have, -138 for a suffix on a plain number, -222
// for a value beyond the double range (too large or too small to be held).
Converted<double> toNumber(QByteArrayView param, Unit unit = Unit::None);

// ON, OFF (any case) or a number: 0 is false, any other value rounded to a whole number true.
// -224 otherwise.
Converted<bool> toBoolean(QByteArrayView param);

// The index of the choice that character data names in short or long form (choices in mixed
// case: "POSitive" takes POS and POSITIVE, not POSI). -224 for anything else.
Converted<int> toChoice(QByteArrayView param, std::initializer_list<const char*> choices);

// A quoted string (single or double quotes; the quote doubled inside stands for itself), its
// text without the quotes. -224 for a parameter that is not one string.
Converted<QByteArray> toText(QByteArrayView param);

// A definite-length block `#<n><len><bytes>`, its bytes. -161 for a parameter that is not one
// complete block, -223 for a block longer than maxBytes.
Converted<QByteArray> toBlock(QByteArrayView param, qsizetype maxBytes);

} // namespace kamre::remote
