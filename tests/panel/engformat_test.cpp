// Engineering number format: prefixes, significant characters, cutting, and the number format
// of the user's locale.
#include "panel/EngFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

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

TEST(EngFormat, DefaultsToTheSystemLocale)
{
    EXPECT_EQ(engFormat(12.345, 3), engFormat(12.345, 3, QLocale::system()));
    EXPECT_EQ(engFormat(999.9999999, 3), engFormat(999.9999999, 3, QLocale::system()));
}

TEST(EngFormat, DegenerateDigitCounts)
{
    // Digits below 1 leave at most the integer part; no count becomes negative.
    expectAll(us, {{12.345, 0, "12"}, {12.345, -5, ""}, {0.0123, -5, "m"}, {1, 1, "1"}});
}
