// Engineering number format: prefixes, significant characters, cutting, and the number format
// of the user's locale.
#include "panel/EngFormat.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace kamre;

namespace {

// Point as separator, comma grouping, leading zero, leading minus.
const QLocale us(QLocale::English, QLocale::UnitedStates);

struct Case {
    double value;
    int digits;
    const char* text;
};

void expectAll(const QLocale& locale, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(engFormat(c.value, static_cast<std::int16_t>(c.digits), locale),
                  QString::fromUtf8(c.text))
            << c.value << " digits " << c.digits << " in " << locale.name().toStdString();
}

} // namespace

TEST(EngFormat, DocumentedExamples)
{
    expectAll(us, {{0.0123, 3, "12.3m"},
                   {-0.0123, 3, "-12.3m"},
                   {1, 3, "1.0"},
                   {12.345, 3, "12.3"},
                   {123.456, 3, "123"},
                   {0.5, 3, "500m"},
                   {2.5e-9, 3, "2.5n"},
                   {1234567, 3, "1.23M"},
                   {1e-13, 3, "0.0"},
                   {0.12, 4, "120.0m"}});
}

TEST(EngFormat, EveryPrefixAndItsBoundaries)
{
    expectAll(us, {{47e-12, 3, "47.0p"},
                   {1e-12, 3, "1.0p"},
                   {1e-9, 3, "1.0n"},
                   {3.3e-6, 3, "3.3u"},
                   {1e-6, 3, "1.0u"},
                   {1e-3, 3, "1.0m"},
                   {999, 3, "999"},
                   {1000, 3, "1.0k"},
                   {1500, 3, "1.5k"},
                   {1e6, 3, "1.0M"},
                   {2.2e9, 3, "2.2G"},
                   {1e9, 3, "1.0G"},
                   // nothing above G: the scaled value grows, with the digit grouping
                   {5e12, 3, "5,000G"},
                   {-47e-12, 3, "-47.0p"},
                   {-2.2e9, 3, "-2.2G"}});
}

TEST(EngFormat, TinyValuesAreZeroWithoutSign)
{
    expectAll(us, {{0.0, 3, "0.0"},
                   {-0.0, 3, "0.0"},
                   {9.99e-13, 3, "0.0"},
                   {-9.99e-13, 3, "0.0"},
                   {-1e-13, 3, "0.0"},
                   {-1e-300, 4, "0.0"}});
}

TEST(EngFormat, CutNotRoundedExceptAtTheFixedDecimals)
{
    expectAll(us, {{12.399, 3, "12.3"},
                   {0.0129999, 3, "12.9m"},
                   {-12.399, 3, "-12.3"},
                   // written with digits + 3 decimals first: 1.9999996 becomes 2.000000
                   {1.9999996, 3, "2.0"},
                   {1.9999994, 3, "1.99"},
                   // rounds up to the next thousand inside the same prefix
                   {999.9999999, 3, "1,000"},
                   {-999.9999999, 3, "-1,000"}});
}

TEST(EngFormat, NegativeValuesShowAsManyDigitsAsPositive)
{
    expectAll(us, {{123.456, 3, "123"},
                   {-123.456, 3, "-123"},
                   {1.23456, 3, "1.23"},
                   {-1.23456, 3, "-1.23"},
                   {-1234567, 3, "-1.23M"},
                   {3.125, 4, "3.125"},
                   {-3.125, 4, "-3.125"},
                   {12345.678, 4, "12.34k"},
                   {-12345.678, 4, "-12.34k"}});
}

TEST(EngFormat, TrailingZerosDroppedButOneDecimalKept)
{
    expectAll(us, {{1, 3, "1.0"},
                   {0.05, 3, "50.0m"},
                   {100, 3, "100"},
                   {-1, 3, "-1.0"},
                   {10, 3, "10.0"},
                   {20, 4, "20.0"},
                   {0.4, 4, "400.0m"},
                   {100.5, 4, "100.5"},
                   {1.05, 4, "1.05"}});
}

TEST(EngFormat, CursorReadouts)
{
    // 64 rows at 200 mV/div (64 rows per division) and one cursor 64 rows above 0 V.
    const double pxPerMv = 64.0 / 200.0;
    EXPECT_EQ(engFormat(64 / pxPerMv / 1000, 3, us), QStringLiteral("200m"));
    EXPECT_EQ(engFormat(0 / pxPerMv / 1000, 3, us), QStringLiteral("0.0"));
    // 200 points at 1 ns/div (64 points per division): 3.125 ns, cut to three characters.
    EXPECT_EQ(engFormat(200 * (1e-9 / 64), 3, us), QStringLiteral("3.12n"));
}

TEST(EngFormat, FollowsTheLocalesNumberFormat)
{
    // Comma as separator, point grouping.
    const QLocale de(QLocale::German, QLocale::Germany);
    expectAll(de, {{12.345, 3, "12,3"},
                   {-0.0123, 3, "-12,3m"},
                   {1, 3, "1,0"},
                   {999.9999999, 3, "1.000"},
                   {1e-13, 3, "0,0"},
                   {0.12, 4, "120,0m"}});
    // Its own minus sign (U+2212) and a no-break space for grouping.
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    expectAll(sv,
              {{-0.0123, 3, "\u221212,3m"}, {999.9999999, 3, "1\u00a0000"}, {2.5e-9, 3, "2,5n"}});
    // Without grouping the thousand shows as plain digits.
    expectAll(QLocale::c(), {{999.9999999, 3, "1000"}, {-0.0123, 3, "-12.3m"}});
}

TEST(EngFormat, DegenerateDigitCounts)
{
    // Digits below 1 leave at most the integer part; no count becomes negative.
    expectAll(us, {{12.345, 0, "12"}, {12.345, -5, ""}, {0.0123, -5, "m"}, {1, 1, "1"}});
}

namespace {

// The format written the plain way, each text from QLocale's own fixed-decimals text.
QString plainEngFormat(double value, int wanted, const QLocale& locale)
{
    const double a = std::fabs(value);
    double x = value;
    const char* prefix = "";
    if (a < 1e-12) {
        x = 0.0;
        value = 0.0;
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
    const QString s = locale.toString(x, 'f', std::max(0, wanted + 3));
    const QString one = locale.toString(1.0, 'f', 1);
    const QChar separator = one.size() >= 2 ? one.at(1) : QChar(u'.');
    const int pos = static_cast<int>(s.indexOf(separator)) + 1;
    const int width = value < 0 ? wanted + 2 : wanted + 1;
    QString kept = s.left(std::max(0, pos < width ? width : pos - 1));
    while (kept.endsWith(u'0') && kept.size() - 1 > pos) kept.chop(1);
    return kept + QLatin1String(prefix);
}

// Values that reach every branch: random magnitudes over the whole prefix range and beyond,
// values exactly halfway between two texts (binary fractions), values that round up to
// the next power of ten or thousand, prefix boundaries, and values QLocale writes as words.
std::vector<double> probeValues(unsigned seed, int count)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> exponent(-15, 16), unit(0, 1);
    std::vector<double> v = {0.0,
                             -0.0,
                             1e-12,
                             1e-9,
                             1e-6,
                             1e-3,
                             1,
                             1000,
                             1e6,
                             1e9,
                             5e12,
                             999.9999999,
                             -999.9999999,
                             1.9999996,
                             0.0129999,
                             2.5,
                             0.125,
                             -0.0625,
                             1.0000005,
                             3.00000025,
                             12.5e-9,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (int n = 0; n < count; ++n) {
        const double sign = random() % 2 ? -1.0 : 1.0;
        switch (n % 3) {
        case 0:
            v.push_back(sign * std::pow(10.0, exponent(random)));
            break;
        case 1: // a binary fraction with up to 12 bits, scaled by a power of 1000
            v.push_back(sign *
                        std::ldexp(static_cast<double>(random() % 1'000'000),
                                   -static_cast<int>(random() % 13)) *
                        std::pow(1000.0, static_cast<int>(random() % 7) - 4));
            break;
        default: // just below a power of ten
            v.push_back(sign * std::pow(10.0, static_cast<int>(random() % 12) - 6) *
                        (1 - unit(random) * 1e-7));
        }
    }
    return v;
}

} // namespace

TEST(EngFormat, SameTextsAsThePlainFormatInEveryLocale)
{
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QLocale ungrouped(QLocale::English, QLocale::UnitedStates);
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    locales.push_back(ungrouped);
    locales.push_back(grouped);
    ASSERT_GT(locales.size(), 100);

    // Many values in three locales, fewer in every other.
    const std::vector<double> many = probeValues(1, 2000), few = probeValues(2, 30);
    const std::vector<int> allDigits = {-4, -3, -2, 0, 1, 2, 3, 4, 5, 8, 14, 15, 30},
                           someDigits = {-2, 1, 3, 4, 15};
    int differences = 0;
    for (const QLocale& locale : locales) {
        const bool main = locale.name() == QLatin1String("en_US") ||
                          locale.name() == QLatin1String("de_DE") || locale == QLocale::c();
        const EngFormat format(locale);
        for (double value : main ? many : few)
            for (int digits : main ? allDigits : someDigits) {
                const QString expected = plainEngFormat(value, digits, locale);
                const QString actual = format(value, static_cast<std::int16_t>(digits));
                if (actual != expected && ++differences <= 10)
                    ADD_FAILURE() << locale.name().toStdString() << " " << value << " digits "
                                  << digits << ": " << actual.toStdString() << " instead of "
                                  << expected.toStdString();
            }
    }
    EXPECT_EQ(differences, 0);
}

TEST(EngFormat, UnitIsAppended)
{
    const EngFormat format(us);
    EXPECT_EQ(format(0.0123, 3, QLatin1String("V")), QStringLiteral("12.3mV"));
    EXPECT_EQ(format(-2.5e-9, 4, QLatin1String("s")), QStringLiteral("-2.5ns"));
    EXPECT_EQ(format(5e12, 3, QLatin1String("Hz")), QStringLiteral("5,000GHz"));
    EXPECT_EQ(format(12.345, -5, QLatin1String("V")), QStringLiteral("V"));
}
