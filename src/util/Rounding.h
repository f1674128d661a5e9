// Conversions between real numbers and the instrument's fixed-width integers.
// Rounding is to the nearest whole number with halves to even; out-of-range values saturate,
// NaN becomes 0, so no conversion is ever undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kamre {

inline double roundHalfEven(double x)
{
    if (!std::isfinite(x)) return x;
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

template <typename Int> Int saturateTo(double x)
{
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (x >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(x);
}

inline std::int16_t toInt16Even(double x)
{
    return saturateTo<std::int16_t>(roundHalfEven(x));
}
inline std::int32_t toInt32Even(double x)
{
    return saturateTo<std::int32_t>(roundHalfEven(x));
}

// Two's-complement truncation to 16 bits, as the instrument's 16-bit registers do.
inline std::int16_t wrap16(std::int32_t v)
{
    return static_cast<std::int16_t>(v);
}

// Leading number of a text, rest ignored; a text that does not start with a number gives 0.
// Accepted: blanks or tabs, an optional sign, digits with an optional '.' fraction and an
// optional exponent; the point is always '.', whatever the process's locale. "inf", "nan" and
// hexadecimal forms are not numbers here. A value too large for a double gives +-HUGE_VAL
// (infinity), one too small gives a zero of its sign.
double leadingNumber(const char* text);

} // namespace kamre
