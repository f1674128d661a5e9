// The set-up file's format: its 48 keys in the order they are written, the number format, the
// line format, the reader's splitting and trimming, the conversions of read values to their
// targets, and the writing of a whole file that never leaves a half-written one behind.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace kamre::setup {

// The keys, in the order every file lists them.
enum class SetupKey : int {
    intcr1vpos,
    intcr1hpos,
    intcr2vpos,
    intcr2hpos,
    cursorselect,
    TabStrip3,
    trigpos1,
    trigpos2,
    hyst1,
    hyst2,
    trigeredge,
    trigsource,
    ch1textTop,
    ch2textTop,
    ch1vdiv,
    ch2vdiv,
    inviatr1,
    inviatr2,
    invert1,
    invert2,
    ch1enable,
    ch2enable,
    horpos,
    horpos2,
    slenps1,
    slenps2,
    seltimediv,
    eyeon,
    gridenable,
    persist,
    average,
    TabStrip2,
    displaymeas,
    cmbmeas0,
    cmbmeas1,
    cmbmeas2,
    chkmeasanno, // one line for each ticked annotation box, possibly none
    colorch1,
    colorch2,
    colorbgnd,
    colorcursor,
    colordivbgnd,
    colorgrid,
    colorannos,
    persisttime,
    snapshotpath,
    snapshotdialog,
    snapshotinvert,
};

inline constexpr std::size_t kSetupKeyCount = 48;

// Every key in the order of the file.
const std::array<SetupKey, kSetupKeyCount>& setupKeys();
// The key's text in the file (case matters): "ch1text.top", "cmbmeas(0)", ...
QLatin1StringView keyText(SetupKey key);
// The key whose text is exactly `text`; nothing for an unknown key.
std::optional<SetupKey> findSetupKey(QStringView text);

// A value as it is written: a number or a text.
using SetupValue = std::variant<std::int64_t, QString>;

// A number as the file holds it: decimal, one blank before a non-negative number (a minus sign
// takes its place for a negative one) and one blank after it: 40 -> " 40 ", -5 -> "-5 ".
QByteArray formatNumber(std::int64_t value);

// One line: the key, a TAB, the value, CR LF. Texts are written in Latin-1 (a character
// outside it becomes '?'); a TAB, CR or LF inside a text, which would split its value or its
// line, is written as a blank.
QByteArray setupLine(SetupKey key, const SetupValue& value);

// Why the file cannot hold text as a value that reads back as the same text; empty when it
// can. The file is 8-bit text (Latin-1) whose values end at a TAB or a line end, and the reader
// trims blanks around a value and skips an empty one. The reason is plain words for a message
// ("it is empty, ...").
QString setupTextProblem(QStringView text);

// One line as the reader takes it apart: the first two pieces between TABs, each trimmed of
// blanks; further pieces are ignored.
struct SetupLine {
    QString key;
    QString value;
};

struct SetupLines {
    std::vector<SetupLine> lines; // the lines before the first bad one
    // Number (1-based) of the first line without a TAB (an empty line is one); 0 when every
    // line has one. Reading stops there: nothing after it is taken.
    int badLine = 0;
};

// Splits a file's bytes (Latin-1) into lines. A line ends at CR LF, CR or LF; the end of the
// data ends the last line, and a file that ends with a line end has no empty last line.
SetupLines splitSetupLines(QByteArrayView bytes);

// ---- conversions of a read value (already trimmed) to its target ----
// A value that is no number, or whose number does not fit the target, gives nothing: the
// setting then stays as it is.

// The value as a number when the whole text is one: optional sign, digits with an optional
// '.' fraction, an optional exponent. Independent of the process's locale.
std::optional<double> setupNumber(QStringView value);

// The number rounded to the nearest whole number, halves to even, when it lies in lo..hi
// (both at most 2^53 in size, so that a double holds them exactly).
std::optional<std::int64_t> setupWhole(QStringView value, std::int64_t lo, std::int64_t hi);

// The same, for a target of type Int (up to 32 bits) over its whole range.
template <typename Int> std::optional<Int> setupInteger(QStringView value)
{
    static_assert(sizeof(Int) <= 4, "the range must be exact in a double");
    const auto v =
        setupWhole(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
    if (!v) return std::nullopt;
    return static_cast<Int>(*v);
}

// The whole part of the number (rounded down), when it lies in lo..hi.
std::optional<std::int64_t> setupWholePart(QStringView value, std::int64_t lo, std::int64_t hi);

// A colour value: a 32-bit number, read as the other 32-bit keys are (signed, so -1 is
// 0xFFFFFFFF and 2147483648 and above do not fit), kept with the same bits.
std::optional<std::uint32_t> setupColor(QStringView value);
// A colour value as the file writes it: the same 32 bits as a signed number (0xFFFFFFFF is -1).
std::int64_t colorNumber(std::uint32_t color);

// A check box's state: 0 or 1 after rounding.
std::optional<bool> setupCheckState(QStringView value);

// persisttime: rounded, then limited to 0..9 (the history has nine rows; below 0 the colour
// ramp would divide by zero).
std::optional<std::int16_t> setupPersistTime(QStringView value);

// ---- files ----

struct WriteResult {
    bool written = false;
    QString reason; // why not, in plain words, when not written
};

// Writes bytes as the whole new content of file: into a temporary file beside it that replaces
// the old file only when every byte reached it. On any failure (a full disk, a size limit, a
// missing folder, no permission) the old file stays as it was and no temporary file remains.
WriteResult writeWholeFile(const QString& file, QByteArrayView bytes);

// Removes what killed saves of file may have left beside it: a save replaces the old file by a
// complete temporary copy under a name of the program's own (files/WholeFile.h), and a process
// killed in that instant leaves the copy. Only copies last changed before `before` go (the
// program's start: a save of another program in progress stays); a user's own copies, whatever
// their names, are never touched. Returns how many were removed.
int removeSaveLeftovers(const QString& file, const QDateTime& before);

// Why the file could not be written now (empty when it could), found without writing it.
QString setupFileUnwritable(const QString& file);

enum class ReadStatus { Read, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;
};

// A set-up holds about a kilobyte; a file beyond this size is no set-up.
inline constexpr qint64 kMaxSetupFileBytes = 16 * 1024 * 1024;

// Reads the whole file. Missing: there is no such file; Failed: it exists but cannot be read,
// is no regular file (a folder, a FIFO, a device) or is larger than kMaxSetupFileBytes.
ReadResult readWholeFile(const QString& file);

} // namespace kamre::setup
