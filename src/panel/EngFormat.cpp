// Engineering number format: prefix choice, fixed decimals in the user's number format, cut.
#include "panel/EngFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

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

} // namespace

EngFormat::EngFormat(const QLocale& locale) : locale_(locale)
{
    const QString one = locale_.toString(1.0, 'f', 1);
    separator_ = one.size() >= 2 ? one.at(1) : QChar(u'.');

    const QString point = locale_.decimalPoint();
    minus_ = locale_.negativeSign();
    direct_ = point.size() == 1 && point.at(0) == separator_ &&
              locale_.zeroDigit() == QLatin1String("0") && !minus_.isEmpty() &&
              one == QString(QChar(u'1')) + separator_ + QChar(u'0');
    if (direct_) point_ = point.at(0);
    grouping_ = !(locale_.numberOptions() & QLocale::OmitGroupSeparator);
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

    // std::to_chars rounds a value exactly halfway between two texts to the even digit, QLocale
    // away from zero. That changes only the last of the digits + 3 decimals (a halfway value at
    // d >= 1 decimals has 2 or 7 before its final 5, so nothing carries), and the cut below
    // always drops the last three characters: both ways give the same text.
    const bool direct = direct_ && decimals <= directMaxDecimals && ax < directMaxMagnitude;
    if (!direct) return viaLocale(x, negative, wanted, decimals, prefix, unit);

    std::array<char, 40> digitsText; // at most 15 + 1 + 17 characters
    const auto written = std::to_chars(digitsText.data(), digitsText.data() + digitsText.size(),
                                       ax, std::chars_format::fixed, decimals);
    const int size = static_cast<int>(written.ptr - digitsText.data());
    const char* dot = std::find(digitsText.data(), written.ptr, '.');
    const int integerDigits = static_cast<int>(dot - digitsText.data());
    // Four or more integer digits (999.9999999 rounds to 1000) would be grouped: QLocale knows
    // how.
    if (grouping_ && integerDigits > 3)
        return viaLocale(x, negative, wanted, decimals, prefix, unit);

    // Positions as in the locale's text, which starts with the locale's minus sign.
    const int sign = negative ? static_cast<int>(minus_.size()) : 0;
    const int pos = dot == written.ptr ? 0 : sign + integerDigits + 1;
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
        *out++ = c == '.' ? point_ : QChar(static_cast<char16_t>(c));
    }
    for (int k = 0; k < prefixLength; ++k) *out++ = QChar(static_cast<char16_t>(prefix[k]));
    for (const char c : unit) *out++ = QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
}

QString EngFormat::viaLocale(double x, bool negative, int wanted, int decimals,
                             const char* prefix, QLatin1String unit) const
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
    return EngFormat(locale)(value, digits);
}

} // namespace kamre
