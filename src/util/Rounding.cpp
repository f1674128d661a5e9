// Leading-number parsing for texts typed into the front panel's boxes.
#include "util/Rounding.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kamre {

double leadingNumber(const char* text)
{
    if (!text) return 0.0;
    while (*text == ' ' || *text == '\t') ++text;
    // Accept an optional sign, digits, an optional fraction and an optional exponent; stop at
    // the first character that does not fit. strtod is not used on the whole text because it
    // also accepts "inf", "nan" and hexadecimal forms.
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
            p = e;
        }
    }
    std::string_view sv(text, static_cast<std::size_t>(p - text));
    std::string s(sv);
    return std::strtod(s.c_str(), nullptr);
}

} // namespace kamre
