// Numbers with an SI prefix and a fixed number of significant characters, for every value the
// panel shows with a unit (the caller appends the unit, or hands it to EngFormat).
#pragma once

#include <QLatin1String>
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

// The same format with the locale's number format looked up once, for callers that write many
// numbers in a row (the measurement results after every sweep). Texts are identical to
// engFormat's; `unit` is appended.
class EngFormat {
public:
    explicit EngFormat(const QLocale& locale = QLocale::system());

    // The format of `locale`, looked up again only when the locale differs from the one of the
    // previous call on this thread (looking it up takes about as long as writing ten numbers).
    static EngFormat of(const QLocale& locale);

    QString operator()(double value, std::int16_t digits, QLatin1String unit = {}) const;

private:
    QString viaLocale(double x, bool negative, int wanted, int decimals, const char* prefix,
                      QLatin1String unit) const;

    QLocale locale_;
    QChar separator_;     // as the locale writes "1.0"
    QString minus_;       // negativeSign()
    bool direct_ = false; // ASCII digits and a one-unit separator: the text is built directly
    bool grouping_ = false;
};

} // namespace kamre
