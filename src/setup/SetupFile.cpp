// The set-up file's format and the writing and reading of whole files.
#include "setup/SetupFile.h"

#include "files/WholeFile.h"
#include "util/Rounding.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace kamre::setup {

namespace {

// clang-format off
constexpr std::array<const char*, kSetupKeyCount> kKeyTexts = {
    "intcr1vpos", "intcr1hpos", "intcr2vpos", "intcr2hpos", "cursorselect", "TabStrip3",
    "trigpos1", "trigpos2", "hyst1", "hyst2", "trigeredge", "trigsource",
    "ch1text.top", "ch2text.top", "ch1vdiv", "ch2vdiv", "inviatr1", "inviatr2",
    "invert1", "invert2", "ch1enable", "ch2enable", "horpos", "horpos2",
    "slenps1", "slenps2", "seltimediv", "eyeon", "gridenable", "persist",
    "average", "TabStrip2", "displaymeas", "cmbmeas(0)", "cmbmeas(1)", "cmbmeas(2)",
    "chkmeasanno", "colorch1", "colorch2", "colorbgnd", "colorcursor", "colordivbgnd",
    "colorgrid", "colorannos", "persisttime", "snapshotpath", "snapshotdialog", "snapshotinvert",
};
// clang-format on

constexpr std::array<SetupKey, kSetupKeyCount> makeKeys()
{
    std::array<SetupKey, kSetupKeyCount> keys{};
    // Relies on the enumerators running from 0 without gaps, so index i is both the key and its
    // place in kKeyTexts. A new key has to go at the same position in the enum and in the text
    // table.
    for (std::size_t i = 0; i < kSetupKeyCount; ++i) keys[i] = static_cast<SetupKey>(i);
    return keys;
}

constexpr std::array<SetupKey, kSetupKeyCount> kKeys = makeKeys();
// Ties the count to the last enumerator, so a key appended to the enum without raising
// kSetupKeyCount stops the build.
static_assert(static_cast<std::size_t>(SetupKey::snapshotinvert) + 1 == kSetupKeyCount);

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the number at the start of s (sign, digits, fraction, exponent); 0 when there is
// none.
std::size_t numberLength(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point together: "5." and ".5" are numbers, while "." and
    // "-" end with none and give 0.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is scanned with its own index, and i moves past it once at least one
        // exponent digit has been seen.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j >= s.size() || !isDigit(s[j])) return 0; // "1e" is no number
        while (j < s.size() && isDigit(s[j])) ++j;
        i = j;
    }
    return i;
}

QString trimBlanks(QStringView s)
{
    // Strips the blank character U+0020 and no other white space. For a text of blanks the first
    // loop brings from up to to, the second then does nothing, and the result is empty.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ') ++from;
    while (to > from && s[to - 1] == u' ') --to;
    return s.sliced(from, to - from).toString();
}

} // namespace

const std::array<SetupKey, kSetupKeyCount>& setupKeys()
{
    return kKeys;
}

QLatin1StringView keyText(SetupKey key)
{
    return QLatin1StringView(kKeyTexts[static_cast<std::size_t>(key)]);
}

std::optional<SetupKey> findSetupKey(QStringView text)
{
    for (SetupKey k : kKeys)
        if (text == keyText(k)) return k;
    return std::nullopt;
}

QByteArray formatNumber(std::int64_t value)
{
    QByteArray out = value < 0 ? QByteArray() : QByteArray(" ");
    out += QByteArray::number(static_cast<qlonglong>(value));
    out += ' ';
    return out;
}

QByteArray setupLine(SetupKey key, const SetupValue& value)
{
    QByteArray line = QByteArray(kKeyTexts[static_cast<std::size_t>(key)]);
    line += '\t';
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
        line += formatNumber(*n);
    } else {
        QByteArray text = std::get<QString>(value).toLatin1();
        for (char& c : text)
            if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        line += text;
    }
    line += "\r\n";
    return line;
}

QString setupTextProblem(QStringView text)
{
    if (text.isEmpty())
        return QStringLiteral("it is empty, and the file does not keep an empty value");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return QStringLiteral("it contains a TAB, a line break or another control character, "
                                  "which the file cannot hold inside a value");
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF) continue;
        // A character beyond the first 65536 is two halves; it is named whole.
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        return QStringLiteral("the file holds 8-bit text (Latin-1), which has no \"%1\"")
            .arg(text.sliced(i, n).toString());
    }
    if (text.front() == u' ' || text.back() == u' ')
        return QStringLiteral("it begins or ends with a blank, which the file does not keep");
    return {};
}

SetupLines splitSetupLines(QByteArrayView bytes)
{
    SetupLines out;
    const QString text = QString::fromLatin1(bytes);
    qsizetype pos = 0;
    int number = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QStringView line = QStringView(text).sliced(pos, end - pos);
        pos = end;
        // Taking one CR and then one LF makes CR LF a single line end, while CR CR or LF CR counts
        // as two. The empty line between those two has no TAB and so becomes the bad line.
        if (pos < text.size() && text[pos] == u'\r') ++pos;
        if (pos < text.size() && text[pos] == u'\n') ++pos;
        ++number;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            out.badLine = number;
            return out;
        }
        // Searching from tab + 1 finds the end of the value: "a TAB 1 TAB x" gives key "a" and
        // value "1", and a line with one TAB takes the rest as its value.
        const qsizetype nextTab = line.indexOf(u'\t', tab + 1);
        const QStringView value =
            nextTab < 0 ? line.sliced(tab + 1) : line.sliced(tab + 1, nextTab - tab - 1);
        out.lines.push_back({trimBlanks(line.first(tab)), trimBlanks(value)});
    }
    return out;
}

std::optional<double> setupNumber(QStringView value)
{
    const QByteArray latin1 = value.toLatin1();
    const std::size_t n =
        numberLength(std::string_view(latin1.constData(), std::size_t(latin1.size())));
    // The number must span the whole text: in "12abc" the length found is 2 of 6 characters at
    // most, so nothing is returned instead of 12. An empty text has length 0 and fails as well.
    if (n == 0 || n != std::size_t(latin1.size())) return std::nullopt;
    // A number too large for a double is no number for any target; one too small is a zero.
    const double v = leadingNumber(latin1.constData());
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> setupWhole(QStringView value, std::int64_t lo, std::int64_t hi)
{
    const auto v = setupNumber(value);
    if (!v) return std::nullopt;
    // Rounding comes before the range check. With the range 0..255, "255.4" gives 255 and "-0.5"
    // gives 0, whereas "255.5" rounds to 256 and is refused.
    const double r = roundHalfEven(*v);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::optional<std::int64_t> setupWholePart(QStringView value, std::int64_t lo, std::int64_t hi)
{
    const auto v = setupNumber(value);
    if (!v) return std::nullopt;
    // Rounding down differs from cutting off the fraction for negative numbers: "-0.5" becomes -1
    // and is refused when lo is 0, while "255.9" becomes 255.
    const double r = std::floor(*v);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::optional<std::uint32_t> setupColor(QStringView value)
{
    const auto v = setupInteger<std::int32_t>(value);
    if (!v) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

std::int64_t colorNumber(std::uint32_t color)
{
    return static_cast<std::int32_t>(color); // modular since C++20: the same bits
}

std::optional<bool> setupCheckState(QStringView value)
{
    // Because of the rounding to even, "0.5" reads as unticked and "1.5" becomes 2, which gives
    // nothing.
    const auto v = setupWhole(value, 0, 1);
    if (!v) return std::nullopt;
    return *v == 1;
}

std::optional<std::int16_t> setupPersistTime(QStringView value)
{
    const auto v = setupNumber(value);
    if (!v) return std::nullopt;
    // Out-of-range numbers are limited here rather than refused as in setupWhole: "12" gives 9 and
    // "-3" gives 0. The clamp also keeps the cast to 16 bits in range.
    const double r = std::clamp(roundHalfEven(*v), 0.0, 9.0);
    return static_cast<std::int16_t>(r);
}

WriteResult writeWholeFile(const QString& file, QByteArrayView bytes)
{
    // The kamre:: prefix is needed: without it the name would find this very function, which
    // accepts a QByteArray too, and call itself. An empty error text stands for success.
    const QString error = kamre::writeWholeFile(file, bytes.toByteArray());
    return {error.isEmpty(), error};
}

int removeSaveLeftovers(const QString& file, const QDateTime& before)
{
    return removeWholeFileLeftovers(file, before);
}

QString setupFileUnwritable(const QString& file)
{
    return wholeFileWritable(file);
}

ReadResult readWholeFile(const QString& file)
{
    const QFileInfo info(file);
    // QFileInfo follows links, so a link whose target is gone counts as Missing, not as Failed.
    if (!info.exists()) return {ReadStatus::Missing, {}};
    // Only a regular file of a set-up's size is read: a FIFO in its place would hang the start,
    // a link to a device such as /dev/zero would fill the memory.
    if (!info.isFile() || info.size() > kMaxSetupFileBytes) return {ReadStatus::Failed, {}};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {ReadStatus::Failed, {}};
    // Asks for one byte more than the limit, so a file that has grown since its size was checked
    // is still recognised as too large instead of being cut off silently.
    QByteArray bytes = in.read(kMaxSetupFileBytes + 1);
    if (bytes.size() > kMaxSetupFileBytes) return {ReadStatus::Failed, {}};
    if (in.error() != QFileDevice::NoError) return {ReadStatus::Failed, {}};
    return {ReadStatus::Read, bytes};
}

} // namespace kamre::setup
