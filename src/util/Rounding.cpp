// Leading-number parsing for texts typed into the front panel's boxes.
#include "util/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kamre {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// For a value that does not fit a double: true when it is too large, false when it is too small.
// The decimal order of the leading significant digit plus the exponent tells which: the
// magnitude is at least 1 exactly when that sum is positive.
bool isTooLarge(const char* mantissa, const char* mantissaEnd, const char* exponent,
                const char* exponentEnd)
{
    std::int64_t order = 0;
    const char* p = mantissa;
    while (p != mantissaEnd && *p == '0') ++p;
    if (p != mantissaEnd && isDigit(*p)) {
        while (p != mantissaEnd && isDigit(*p)) ++p, ++order;
    } else if (p != mantissaEnd && *p == '.') {
        for (++p; p != mantissaEnd && *p == '0'; ++p) --order;
    }
    std::int64_t exp = 0;
    bool negativeExp = false;
    const char* e = exponent;
    if (e != exponentEnd && (*e == '+' || *e == '-')) negativeExp = *e++ == '-';
    for (; e != exponentEnd; ++e)
        exp = std::min<std::int64_t>(exp * 10 + (*e - '0'), 1'000'000'000);
    return order + (negativeExp ? -exp : exp) > 0;
}

} // namespace

double leadingNumber(const char* text)
{
    if (!text) return 0.0;
    while (*text == ' ' || *text == '\t') ++text;
    // Accept an optional sign, digits, an optional fraction and an optional exponent; stop at
    // the first character that does not fit. The delimited digits are converted with
    // std::from_chars, which neither depends on the process's locale (a comma-decimal LC_NUMERIC
    // would cut "0.5" at the point) nor sees "inf", "nan" or hexadecimal forms here.
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (isDigit(*p)) ++p;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p;
    }
    if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
    const char* mantissaEnd = p;
    const char* exponent = p; // after the 'e', empty when there is no exponent
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (isDigit(*e)) {
            exponent = p + 1;
            while (isDigit(*e)) ++e;
            p = e;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(digits, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = isTooLarge(digits, mantissaEnd, exponent, p) ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

} // namespace kamre
