// Typed numbers read the same under a comma-decimal locale (de_DE.UTF-8) as under "C".
#include "util/Rounding.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace kamre;

namespace {

// Switches the whole process to de_DE.UTF-8 for one test and restores the previous locale.
// The locale comes from the folder in LOCPATH, built by the leading_number_locale_setup test.
class LeadingNumberCommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_saved = current ? current : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            const char* locpath = std::getenv("LOCPATH");
            FAIL() << "locale de_DE.UTF-8 is not available (LOCPATH="
                   << (locpath ? locpath : "<unset>")
                   << "); it is built by the ctest fixture leading_number_locale_setup, "
                      "which needs localedef and the Debian package 'locales'";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

} // namespace

TEST_F(LeadingNumberCommaLocale, ReadsPointDecimals)
{
    // The locale really is comma-decimal: the C library's own reader stops at the point.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0);

    const struct {
        const char* text;
        double value;
    } cases[] = {{"1562.6", 1562.6},     {"0.5", 0.5},  {"-2.5e3", -2500},  {"12abc", 12},
                 {" \t3.25ps", 3.25},    {".75", 0.75}, {"+0.125E2", 12.5}, {"1,5", 1},
                 {"-0.004e-1", -0.0004}, {"inf", 0},    {"0x1p3", 0},       {"abc", 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}
