// Engineering number format: prefix choice, fixed decimals in the user's number format, cut.
#include "panel/EngFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace kamre {

namespace {

// The largest number of decimals, and the largest magnitude, written without QLocale. Both
// hold every value the panel shows (scaled into 1..1000, 3 to 7 decimals); anything beyond
// goes through QLocale.
constexpr int directMaxDecimals = 17;
constexpr double directMaxMagnitude = 1e15;

// The text keeps the characters up to `width` (the sign counting as one), never cutting the
// integer part, and drops trailing zeros after the first decimal. `pos` is the 1-based place of
// the separator, 0 if there is none.
int keptLength(int size, int pos, int width, const auto& charAt)
{
    int keep = std::min(size, std::max(0, pos < width ? width : pos - 1));
    while (keep > 0 && charAt(keep - 1) == u'0' && keep - 1 > pos) --keep;
    return keep;
}

// |x| with `decimals` decimals and a point, as std::to_chars writes it in fixed notation,
// into out (room for 40 characters); returns the length.
//
// std::to_chars takes about 100 ns for this on our machines, most of a result text. The values
// shown are scaled into 1..1000 with 7 decimals, so x * 10^decimals is mostly below 10^19:
// that is rounded exactly in 128-bit integers from x's binary form (mantissa * 2^-shift) and
// written as one 64-bit integer. Everything else goes to std::to_chars.
int fixedText(double ax, int decimals, char* out)
{
#if defined(__SIZEOF_INT128__)
    static constexpr auto pow10 = [] {
        std::array<std::uint64_t, 18> p{1};
        for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
        return p;
    }();
    if (ax >= 1 && ax < directMaxMagnitude && decimals < static_cast<int>(pow10.size())) {
        // A normal double: ax = (2^52 + fraction bits) * 2^(biased exponent - 1075).
        const auto bits = std::bit_cast<std::uint64_t>(ax);
        const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
        const int shift = 1075 - static_cast<int>(bits >> 52); // 3..52 for 1 <= ax < 1e15
        using u128 = unsigned __int128;
        const u128 scaled = static_cast<u128>(mantissa) * pow10[static_cast<std::size_t>(decimals)];
        u128 n = scaled >> shift;
        const u128 rest = scaled - (n << shift), half = static_cast<u128>(1) << (shift - 1);
        if (rest > half || (rest == half && (n & 1))) ++n; // to the nearest, halves to even
        if (n < static_cast<u128>(10'000'000'000'000'000'000ULL)) {
            std::array<char, 20> reversed;
            auto m = static_cast<std::uint64_t>(n);
            int count = 0;
            do {
                reversed[static_cast<std::size_t>(count++)] = static_cast<char>('0' + m % 10);
                m /= 10;
            } while (m != 0 || count <= decimals); // at least one integer digit
            int length = 0;
            for (int k = count - 1; k >= 0; --k) {
                if (k == decimals - 1) out[length++] = '.';
                out[length++] = reversed[static_cast<std::size_t>(k)];
            }
            return length;
        }
    }
#endif
    const auto written = std::to_chars(out, out + 40, ax, std::chars_format::fixed, decimals);
    return static_cast<int>(written.ptr - out);
}

} // namespace

EngFormat::EngFormat(const QLocale& locale) : locale_(locale)
{
    const QString one = locale_.toString(1.0, 'f', 1);
    separator_ = one.size() >= 2 ? one.at(1) : QChar(u'.');
    minus_ = locale_.negativeSign();
    // "1.0" as three characters with ASCII digits: ASCII digits and a one-unit separator.
    direct_ = one.size() == 3 && one.at(0) == u'1' && one.at(2) == u'0';
    grouping_ = !(locale_.numberOptions() & QLocale::OmitGroupSeparator);
}

EngFormat EngFormat::of(const QLocale& locale)
{
    thread_local std::optional<EngFormat> last;
    if (!last || !(last->locale_ == locale)) last.emplace(locale);
    return *last;
}

QString EngFormat::operator()(double value, std::int16_t digits, QLatin1String unit) const
{
    const double a = std::fabs(value);
    double x = value;
    const char* prefix = "";
    if (a < 1e-12) {
        x = 0.0;
        value = 0.0; // counts as zero (and as not negative) from here on
    } else if (a < 1e-9) {
        x = value * 1e12;
        prefix = "p";
    } else if (a < 1e-6) {
        x = value * 1e9;
        prefix = "n";
    } else if (a < 1e-3) {
        x = value * 1e6;
        prefix = "u";
    } else if (a < 1) {
        x = value * 1000;
        prefix = "m";
    } else if (a >= 1e9) {
        x = value / 1e9;
        prefix = "G";
    } else if (a >= 1e6) {
        x = value / 1e6;
        prefix = "M";
    } else if (a >= 1000) {
        x = value / 1000;
        prefix = "k";
    }

    const int wanted = static_cast<int>(digits);
    const int decimals = std::max(0, wanted + 3);
    const bool negative = value < 0;
    const double ax = std::fabs(x);

    // fixedText rounds a value exactly halfway between two texts to the even digit, QLocale
    // away from zero. That changes only the last of the digits + 3 decimals (a halfway value at
    // d >= 1 decimals has 2 or 7 before its final 5, so nothing carries), and the cut below
    // always drops the last three characters: both ways give the same text.
    const bool direct = direct_ && decimals <= directMaxDecimals && ax < directMaxMagnitude;
    if (!direct) return viaLocale(x, negative, wanted, decimals, prefix, unit);

    std::array<char, 40> digitsText; // at most 15 + 1 + 17 characters
    const int size = fixedText(ax, decimals, digitsText.data());
    const char* end = digitsText.data() + size;
    const char* dot = std::find(static_cast<const char*>(digitsText.data()), end, '.');
    const int integerDigits = static_cast<int>(dot - digitsText.data());
    // Four or more integer digits (999.9999999 rounds to 1000) would be grouped: QLocale knows
    // how.
    if (grouping_ && integerDigits > 3)
        return viaLocale(x, negative, wanted, decimals, prefix, unit);

    // Positions as in the locale's text, which starts with the locale's minus sign.
    const int sign = negative ? static_cast<int>(minus_.size()) : 0;
    const int pos = dot == end ? 0 : sign + integerDigits + 1;
    const int width = negative ? wanted + 2 : wanted + 1;
    const int keep = keptLength(size + sign, pos, width, [&](int k) {
        return k < sign ? minus_.at(k).unicode()
                        : static_cast<char16_t>(digitsText[static_cast<std::size_t>(k - sign)]);
    });

    const auto prefixLength = static_cast<int>(std::char_traits<char>::length(prefix));
    const int signLength = std::min(keep, sign);
    const int digitLength = keep - signLength;
    QString text(signLength + digitLength + prefixLength + static_cast<int>(unit.size()),
                 Qt::Uninitialized);
    QChar* out = text.data();
    for (int k = 0; k < signLength; ++k) *out++ = minus_.at(k);
    for (int k = 0; k < digitLength; ++k) {
        const char c = digitsText[static_cast<std::size_t>(k)];
        *out++ = c == '.' ? separator_ : QChar(static_cast<char16_t>(c));
    }
    for (int k = 0; k < prefixLength; ++k) *out++ = QChar(static_cast<char16_t>(prefix[k]));
    for (const char c : unit) *out++ = QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
}

QString EngFormat::viaLocale(double x, bool negative, int wanted, int decimals, const char* prefix,
                             QLatin1String unit) const
{
    const QString s = locale_.toString(x, 'f', decimals);
    const int pos = static_cast<int>(s.indexOf(separator_)) + 1; // 1-based, 0 if absent
    const int width = negative ? wanted + 2 : wanted + 1;
    const int keep = keptLength(static_cast<int>(s.size()), pos, width,
                                [&](int k) { return s.at(k).unicode(); });
    return s.left(keep) + QLatin1String(prefix) + unit;
}

QString engFormat(double value, std::int16_t digits, const QLocale& locale)
{
    return EngFormat::of(locale)(value, digits);
}

} // namespace kamre
