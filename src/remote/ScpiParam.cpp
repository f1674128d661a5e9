// Parameter conversion.
#include "remote/ScpiParam.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace kamre::remote {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

template <typename T> Converted<T> failed(ScpiError e)
{
    Converted<T> c;
    c.error = e;
    return c;
}

const char* unitName(Unit u)
{
    switch (u) {
    case Unit::Volt:
        return "V";
    case Unit::Second:
        return "S";
    case Unit::Hertz:
        return "HZ";
    case Unit::Percent:
        return "PCT";
    case Unit::None:
        break;
    }
    return "";
}

// The power of ten a suffix stands for in the unit, or false when it does not name the unit.
bool suffixExponent(const QByteArray& suffix, Unit unit, int* exponent)
{
    const QByteArrayView name(unitName(unit));
    if (unit == Unit::Hertz && suffix == "MHZ") {
        *exponent = 6;
        return true;
    }
    if (!suffix.endsWith(name)) return false;
    const QByteArrayView prefix = QByteArrayView(suffix).first(suffix.size() - name.size());
    static const struct {
        const char* text;
        int exponent;
    } prefixes[] = {{"", 0},   {"EX", 18}, {"PE", 15}, {"T", 12},  {"G", 9},   {"MA", 6}, {"K", 3},
                    {"M", -3}, {"U", -6},  {"N", -9},  {"P", -12}, {"F", -15}, {"A", -18}};
    for (const auto& p : prefixes)
        if (prefix == QByteArrayView(p.text)) {
            *exponent = p.exponent;
            return true;
        }
    return false;
}

// Does the character-data text name the mnemonic (mixed case: upper case is the short form)?
bool namesMnemonic(QByteArrayView text, QByteArrayView mnemonic)
{
    QByteArray longForm, word;
    qsizetype shortLength = -1;
    for (qsizetype i = 0; i < mnemonic.size(); ++i) {
        const char c = mnemonic[i];
        if (shortLength < 0 && c >= 'a' && c <= 'z') shortLength = i;
        longForm.append(upper(c));
    }
    if (shortLength < 0) shortLength = longForm.size();
    for (const char c : text) word.append(upper(c));
    return word == longForm || word == longForm.first(shortLength);
}

bool isCharacterData(QByteArrayView s)
{
    if (s.isEmpty() || !isLetter(s[0])) return false;
    for (const char c : s)
        if (!isLetter(c) && !isDigit(c) && c != '_') return false;
    return true;
}

} // namespace

Converted<double> toNumber(QByteArrayView p, Unit unit)
{
    if (p.isEmpty() || isLetter(p[0]) || p[0] == '"' || p[0] == '\'' || p[0] == '#')
        return failed<double>(ScpiError::IllegalParameterValue);

    // Mantissa: the digits (point removed) and the power of ten the point makes.
    std::string digits;
    qsizetype i = 0;
    const qsizetype n = p.size();
    bool negative = false;
    if (p[i] == '+' || p[i] == '-') negative = p[i++] == '-';
    long long pointShift = 0;
    bool anyDigit = false, point = false;
    for (; i < n; ++i) {
        const char c = p[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (digits.empty() && c == '0') {
                if (point) --pointShift; // leading zeros after the point only shift
                continue;
            }
            if (digits.size() < 400) {
                digits.push_back(c);
                if (point) --pointShift;
            } else if (!point) {
                ++pointShift; // digits beyond what a double can tell apart still count
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return failed<double>(ScpiError::SyntaxError);

    // Exponent: E, optional sign, digits (an E not followed by them starts a suffix, as in EX).
    long long exponent = 0;
    if (i < n && (p[i] == 'E' || p[i] == 'e')) {
        qsizetype j = i + 1;
        bool negativeExp = false;
        if (j < n && (p[j] == '+' || p[j] == '-')) negativeExp = p[j++] == '-';
        if (j < n && isDigit(p[j])) {
            for (; j < n && isDigit(p[j]); ++j)
                if (exponent < 100000) exponent = exponent * 10 + (p[j] - '0');
            if (negativeExp) exponent = -exponent;
            i = j;
        } else if (j > i + 1 || j >= n || upper(p[j]) != 'X') {
            return failed<double>(ScpiError::SyntaxError); // "1E", "1E+": no exponent digits
        }
    }

    // Suffix: blanks, then letters; nothing else may follow.
    qsizetype k = i;
    while (k < n && isBlank(p[k])) ++k;
    QByteArray suffix;
    for (; k < n && isLetter(p[k]); ++k) suffix.append(upper(p[k]));
    if (k < n) return failed<double>(ScpiError::SyntaxError);
    int multiplier = 0;
    if (!suffix.isEmpty()) {
        if (unit == Unit::None) return failed<double>(ScpiError::SuffixNotAllowed);
        if (!suffixExponent(suffix, unit, &multiplier))
            return failed<double>(ScpiError::InvalidSuffix);
    }

    Converted<double> out;
    if (digits.empty()) {
        out.value = negative ? -0.0 : 0.0;
        return out;
    }
    const long long power = exponent + pointShift + multiplier;
    const std::string text = digits + "e" + std::to_string(power);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v) || v == 0.0)
        return failed<double>(ScpiError::DataOutOfRange);
    out.value = negative ? -v : v;
    return out;
}

Converted<bool> toBoolean(QByteArrayView p)
{
    Converted<bool> out;
    if (isCharacterData(p)) {
        if (namesMnemonic(p, "ON")) {
            out.value = true;
            return out;
        }
        if (namesMnemonic(p, "OFF")) return out;
        return failed<bool>(ScpiError::IllegalParameterValue);
    }
    const Converted<double> number = toNumber(p);
    if (!number.ok()) return failed<bool>(ScpiError::IllegalParameterValue);
    out.value = std::nearbyint(number.value) != 0.0;
    return out;
}

Converted<int> toChoice(QByteArrayView p, std::initializer_list<const char*> choices)
{
    if (isCharacterData(p)) {
        int index = 0;
        for (const char* c : choices) {
            if (namesMnemonic(p, c)) {
                Converted<int> out;
                out.value = index;
                return out;
            }
            ++index;
        }
    }
    return failed<int>(ScpiError::IllegalParameterValue);
}

Converted<QByteArray> toText(QByteArrayView p)
{
    if (p.size() < 2 || (p[0] != '"' && p[0] != '\'') || p.back() != p[0])
        return failed<QByteArray>(ScpiError::IllegalParameterValue);
    const char q = p[0];
    Converted<QByteArray> out;
    for (qsizetype i = 1; i + 1 < p.size(); ++i) {
        if (p[i] == q) {
            // Inside, a quote stands for itself only when doubled.
            if (i + 2 < p.size() && p[i + 1] == q) {
                out.value.append(q);
                ++i;
                continue;
            }
            return failed<QByteArray>(ScpiError::IllegalParameterValue);
        }
        out.value.append(p[i]);
    }
    return out;
}

Converted<QByteArray> toBlock(QByteArrayView p, qsizetype maxBytes)
{
    if (p.size() < 3 || p[0] != '#' || p[1] < '1' || p[1] > '9')
        return failed<QByteArray>(ScpiError::InvalidBlockData);
    const int digits = p[1] - '0';
    if (p.size() < 2 + digits) return failed<QByteArray>(ScpiError::InvalidBlockData);
    qsizetype length = 0;
    for (int k = 0; k < digits; ++k) {
        if (!isDigit(p[2 + k])) return failed<QByteArray>(ScpiError::InvalidBlockData);
        length = length * 10 + (p[2 + k] - '0');
    }
    if (p.size() - 2 - digits != length) return failed<QByteArray>(ScpiError::InvalidBlockData);
    if (length > maxBytes) return failed<QByteArray>(ScpiError::TooMuchData);
    Converted<QByteArray> out;
    out.value = p.sliced(2 + digits).toByteArray();
    return out;
}

} // namespace kamre::remote
