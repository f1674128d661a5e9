// The set-up file's format without a window: keys, number and line format, the reader's rules,
// the conversions of read values, and whole-file writing under a full disk.
#include "setup/SetupFile.h"

#include "FileContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "FileSizeLimit.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace kamre::setup;

namespace {

using kamre::test::fileBytes;
using kamre::test::putFile;

// Each key's text must lead back to the same key, and the texts in the order of setupKeys() must
// equal a list written out by hand, so a new, renamed or moved key has to be changed here too.
TEST(SetupKeys, TextsInTheOrderOfTheFile)
{
    const QStringList expected =
        QStringLiteral(
            "intcr1vpos intcr1hpos intcr2vpos intcr2hpos cursorselect TabStrip3 trigpos1 trigpos2 "
            "hyst1 hyst2 trigeredge trigsource ch1text.top ch2text.top ch1vdiv ch2vdiv inviatr1 "
            "inviatr2 invert1 invert2 ch1enable ch2enable horpos horpos2 slenps1 slenps2 "
            "seltimediv "
            "eyeon gridenable persist average TabStrip2 displaymeas cmbmeas(0) cmbmeas(1) "
            "cmbmeas(2) "
            "chkmeasanno colorch1 colorch2 colorbgnd colorcursor colordivbgnd colorgrid colorannos "
            "persisttime snapshotpath snapshotdialog snapshotinvert")
            .split(u' ');
    // Guards the list itself: its pieces are joined before the split, so a blank missing at the
    // end of one would run two names together and give 47.
    ASSERT_EQ(expected.size(), 48);
    QStringList texts;
    for (SetupKey k : setupKeys()) {
        texts << keyText(k);
        EXPECT_EQ(findSetupKey(QString(keyText(k))), k) << keyText(k).data();
    }
    EXPECT_EQ(texts, expected);
}

TEST(SetupKeys, MatchedExactly)
{
    // The lookup does no trimming and ignores no capitals, so a key has to be trimmed before it is
    // looked up, as splitSetupLines does.
    for (const char* text : {"Hyst1", "hyst1 ", "ch1text", "cmbmeas0", "cmbmeas(3)", ""})
        EXPECT_EQ(findSetupKey(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(SetupWriting, NumberFormat)
{
    // A number that is not negative has a blank where the minus sign would stand, and a blank
    // follows the last digit.
    const std::pair<std::int64_t, const char*> cases[] = {
        {40, " 40 "},
        {0, " 0 "},
        {-5, "-5 "},
        {16768128, " 16768128 "},
        {-2147483648LL, "-2147483648 "},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), text) << value;
}

TEST(SetupWriting, LinesAreKeyTabValueCrLfInLatin1)
{
    // The int64_t picks the number form, with formatNumber's blanks; a QString goes out without
    // added blanks, as 1200 below shows.
    EXPECT_EQ(setupLine(SetupKey::hyst1, std::int64_t{40}), "hyst1\t 40 \r\n");
    EXPECT_EQ(setupLine(SetupKey::ch1textTop, std::int64_t{-12}), "ch1text.top\t-12 \r\n");
    EXPECT_EQ(setupLine(SetupKey::horpos, QStringLiteral("1200")), "horpos\t1200\r\n");
    EXPECT_EQ(setupLine(SetupKey::snapshotpath, QString::fromUtf8("C:\\Bilder\\M\u00e4rz")),
              "snapshotpath\tC:\\Bilder\\M\xe4rz\r\n");
    // The euro sign is not in Latin-1, so a question mark is written and the character is lost.
    EXPECT_EQ(setupLine(SetupKey::TabStrip2, QString::fromUtf8("\u20ac")), "TabStrip2\t?\r\n");
}

// A TAB, CR or LF inside a text would split its value or its line: each is written as a blank,
// and the line reads back as one line of its own key.
TEST(SetupWriting, SeparatorsInsideATextAreWrittenAsBlanks)
{
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("12\t34"), "horpos\t12 34\r\n"},
        {QStringLiteral("12\r\n34"), "horpos\t12  34\r\n"},
        {QStringLiteral("\n12\r"), "horpos\t 12 \r\n"},
        {QStringLiteral("\t\t"), "horpos\t  \r\n"},
    };
    for (const auto& [text, line] : cases) {
        EXPECT_EQ(setupLine(SetupKey::horpos, text), line) << text.toStdString();
        const SetupLines back = splitSetupLines(setupLine(SetupKey::horpos, text) +
                                                setupLine(SetupKey::hyst1, std::int64_t{4}));
        EXPECT_EQ(back.badLine, 0) << text.toStdString();
        ASSERT_EQ(back.lines.size(), 2u) << text.toStdString();
        EXPECT_EQ(back.lines[0].key, "horpos");
        EXPECT_EQ(back.lines[1].key, "hyst1");
        EXPECT_EQ(back.lines[1].value, "4");
    }
}

// What the file can hold: a text it reads back unchanged. Everything else is refused with a
// reason that names the fault.
TEST(SetupWriting, TextsTheFileCannotHoldAreNamed)
{
    for (const QString& held :
         {QString::fromUtf8("/tmp/Bilder M\u00e4rz"), QStringLiteral("C:\\Shots\\"),
          QStringLiteral("a b"), QString::fromUtf8("/srv/\u00ff\u00a0x")}) {
        EXPECT_EQ(setupTextProblem(held), QString()) << held.toStdString();
        const SetupLines back = splitSetupLines(setupLine(SetupKey::snapshotpath, held));
        ASSERT_EQ(back.lines.size(), 1u);
        EXPECT_EQ(back.lines[0].value, held);
    }
    const struct {
        QString text;
        const char* says;
    } refused[] = {
        {QString(), "empty"},
        {QStringLiteral("/tmp/a\tb"), "TAB"},
        {QStringLiteral("/tmp/a\nb"), "line break"},
        {QStringLiteral("/tmp/a\rb"), "line break"},
        {QStringLiteral("/tmp/\x01"), "control character"},
        {QString::fromUtf8("/tmp/\u0085"), "control character"},
        {QString::fromUtf8("/home/\u0414\u043c\u0438"), "Latin-1), which has no \"\u0414\""},
        {QString::fromUtf8("/tmp/\u20ac"), "which has no \"\u20ac\""},
        {QString::fromUtf8("/tmp/\U0001F600/x"), "which has no \"\U0001F600\""},
        {QStringLiteral(" /tmp"), "blank"},
        {QStringLiteral("/tmp/ "), "blank"},
    };
    for (const auto& c : refused) {
        const QString why = setupTextProblem(c.text);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says)))
            << c.text.toStdString() << ": " << why.toStdString();
    }
}

struct SplitCase {
    const char* name;
    QByteArray bytes;
    std::vector<std::pair<QString, QString>> lines;
    // Counted from 1; 0 means that no line stopped the reading. The lines before the bad one are
    // still returned.
    int badLine;
};

TEST(SetupReading, SplitAndTrim)
{
    // Only the first two TAB-separated pieces count, so two TABs in a row give an empty value and
    // the 8 after them is ignored. A line end at the end of the file opens no further line, and CR
    // LF counts once; otherwise an empty line would follow and stop the reading.
    const SplitCase cases[] = {
        {"one line without an end", "hyst1\t 40 ", {{"hyst1", "40"}}, 0},
        {"blanks trimmed on both pieces, kept inside",
         "  cmbmeas(0)  \t  a  b  \r\n",
         {{"cmbmeas(0)", "a  b"}},
         0},
        {"further pieces ignored", "hyst1\t 7 \t 8 \r\n", {{"hyst1", "7"}}, 0},
        {"an empty second piece", "hyst1\t\t 8 \r\n", {{"hyst1", ""}}, 0},
        {"an empty value", "hyst1\t\r\nhyst2\t 3 \r\n", {{"hyst1", ""}, {"hyst2", "3"}}, 0},
        {"no TAB in the first line stops at once", "colorgrid \r\nhyst1\t 40 \r\n", {}, 1},
        {"an empty line stops", "hyst1\t 1 \r\n\r\nhyst2\t 2 \r\n", {{"hyst1", "1"}}, 2},
        {"a line of blanks stops", "hyst1\t 1 \r\n   \r\n", {{"hyst1", "1"}}, 2},
        {"CR LF, LF and CR all end a line",
         "a\t1\nb\t2\rc\t3\r\nd\t4",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         0},
        {"an empty file", "", {}, 0},
        {"8-bit text is Latin-1",
         "snapshotpath\tC:\\M\xe4rz\r\n",
         {{"snapshotpath", "C:\\M\u00e4rz"}},
         0},
    };
    for (const SplitCase& c : cases) {
        const SetupLines r = splitSetupLines(c.bytes);
        std::vector<std::pair<QString, QString>> got;
        for (const SetupLine& l : r.lines) got.emplace_back(l.key, l.value);
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_EQ(r.badLine, c.badLine) << c.name;
    }
}

TEST(SetupConversion, OnlyAWholeNumberTextIsANumber)
{
    const std::pair<const char*, double> numbers[] = {
        {"40", 40}, {"-5", -5},    {"+3", 3},          {"2.5", 2.5},  {".5", 0.5},
        {"5.", 5},  {"1e3", 1000}, {"-2.5E-1", -0.25}, {"1e-400", 0},
    };
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(setupNumber(QString::fromLatin1(text)), value) << text;
    // Text after the number, a decimal comma, hexadecimal and the words inf and nan are refused.
    // So is 1e400, which overflows a double, while 1e-400 above passes as 0.
    for (const char* text :
         {"", "abc", "12abc", "1e", "1,5", "0x10", "inf", "nan", "- 5", "1e400", ".", "+", "1 2"})
        EXPECT_EQ(setupNumber(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(SetupConversion, RoundedHalfToEvenAndOutOfRangeGivesNothing)
{
    using I16 = std::optional<std::int16_t>;
    // Rounding comes first and the range check after it: 32767.5 rounds to 32768 and gives
    // nothing, while -32768.5 rounds to the even -32768 and just fits. Halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4.
    const std::pair<const char*, I16> int16Cases[] = {
        {"2.5", 2},         {"3.5", 4},         {"-2.5", -2},     {"32767", 32767},
        {"32767.4", 32767}, {"32767.5", I16{}}, {"32768", I16{}}, {"-32768.5", -32768},
        {"-32769", I16{}},  {"1e9", I16{}},     {"x", I16{}},
    };
    for (const auto& [text, value] : int16Cases)
        EXPECT_EQ(setupInteger<std::int16_t>(QString::fromLatin1(text)), value) << text;

    EXPECT_EQ(setupInteger<std::int32_t>(QStringLiteral("-2147483648")), INT32_MIN);
    EXPECT_EQ(setupInteger<std::int32_t>(QStringLiteral("2147483648")), std::nullopt);
    EXPECT_EQ(setupInteger<std::uint32_t>(QStringLiteral("4294967295")), 4294967295u);
    EXPECT_EQ(setupInteger<std::uint32_t>(QStringLiteral("4294967296")), std::nullopt);
    EXPECT_EQ(setupInteger<std::uint32_t>(QStringLiteral("-1")), std::nullopt);

    // List positions: a range of its own.
    EXPECT_EQ(setupWhole(QStringLiteral("20.5"), 0, 20), 20);
    EXPECT_EQ(setupWhole(QStringLiteral("21"), 0, 20), std::nullopt);
    EXPECT_EQ(setupWhole(QStringLiteral("-0.5"), 0, 20), 0);
}

// Colours are 32-bit values like the other 32-bit keys: signed in the file, the same bits in
// the setting.
TEST(SetupConversion, ColoursAreSigned32BitNumbers)
{
    using C = std::optional<std::uint32_t>;
    const std::pair<const char*, C> cases[] = {
        {"-1", 0xFFFFFFFFu},
        {"0", 0u},
        {"16777215", 16777215u},
        {"2147483647", 0x7FFFFFFFu},
        {"-2147483648", 0x80000000u},
        {"2147483648", C{}},
        {"4294967295", C{}},
        {"-2147483649", C{}},
        {"2.5", 2u},
        {"-0.5", 0u},
        {"x", C{}},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(setupColor(QString::fromLatin1(text)), value) << text;
        // The same as any other 32-bit key.
        const auto asInt32 = setupInteger<std::int32_t>(QString::fromLatin1(text));
        EXPECT_EQ(value.has_value(), asInt32.has_value()) << text;
    }
    const std::pair<std::uint32_t, std::int64_t> written[] = {
        {0u, 0},           {65535u, 65535}, {0x7FFFFFFFu, 2147483647}, {0x80000000u, -2147483648LL},
        {0xFFFFFFFFu, -1},
    };
    for (const auto& [color, number] : written) {
        EXPECT_EQ(colorNumber(color), number) << color;
        const QByteArray text = formatNumber(colorNumber(color)).trimmed();
        EXPECT_EQ(setupColor(QString::fromLatin1(text)), color) << color;
    }
}

TEST(SetupConversion, WholePartRoundsDown)
{
    // Rounds down before the range check: 0.99 becomes 0, below 1, and -0.5 becomes -1, where
    // setupWhole above gives 0 for the same text.
    EXPECT_EQ(setupWholePart(QStringLiteral("2.9"), 1, 3), 2);
    EXPECT_EQ(setupWholePart(QStringLiteral("3"), 1, 3), 3);
    EXPECT_EQ(setupWholePart(QStringLiteral("0.99"), 1, 3), std::nullopt);
    EXPECT_EQ(setupWholePart(QStringLiteral("-0.5"), 0, 2), std::nullopt); // -1
}

TEST(SetupConversion, CheckStatesAndPersistTime)
{
    // Rounded half to even first, then only 0 and 1 are states: 0.5 gives 0 and so false, 1.5
    // gives 2 and so nothing.
    const std::pair<const char*, std::optional<bool>> boxes[] = {
        {"0", false}, {"1", true}, {"0.5", false}, {"1.4", true},
        {"1.5", {}},  {"2", {}},   {"-1", {}},     {"", {}},
    };
    for (const auto& [text, value] : boxes)
        EXPECT_EQ(setupCheckState(QString::fromLatin1(text)), value) << text;

    // Here a number out of range is held to 0..9 instead of dropped. 1e10 gives 9, so the limit
    // has to be applied before the value is narrowed to int16_t. A text that is no number still
    // gives nothing.
    const std::pair<const char*, std::optional<std::int16_t>> times[] = {
        {"3", 3}, {"0", 0}, {"-4", 0}, {"15", 9}, {"8.5", 8}, {"1e10", 9}, {"-1e300", 0}, {"x", {}},
    };
    for (const auto& [text, value] : times)
        EXPECT_EQ(setupPersistTime(QString::fromLatin1(text)), value) << text;
}

TEST(SetupFiles, WholeFileReplacesTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.TXT"));
    // Longer than the new contents, so writing over the old bytes without cutting the file would
    // leave a tail to be seen.
    putFile(path, "old old old old\r\n");
    const WriteResult r = writeWholeFile(path, "hyst1\t 40 \r\n");
    EXPECT_TRUE(r.written) << r.reason.toStdString();
    EXPECT_EQ(fileBytes(path), "hyst1\t 40 \r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.TXT"});

    const ReadResult back = readWholeFile(path);
    EXPECT_EQ(back.status, ReadStatus::Read);
    EXPECT_EQ(back.bytes, "hyst1\t 40 \r\n");
}

TEST(SetupFiles, FailuresHaveAReasonAndLeaveNothing)
{
    QTemporaryDir dir;
    // A folder that cannot exist: its parent is a file.
    putFile(dir.filePath(QStringLiteral("plain")), "x");
    const QString inside = dir.filePath(QStringLiteral("plain/a.TXT"));
    const WriteResult r = writeWholeFile(inside, "hyst1\t 40 \r\n");
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"plain"});

    EXPECT_EQ(readWholeFile(dir.filePath(QStringLiteral("missing.TXT"))).status,
              ReadStatus::Missing);
    // A path below a plain file counts as missing, whereas the folder read next exists and so
    // gives Failed.
    EXPECT_EQ(readWholeFile(inside).status, ReadStatus::Missing);
    EXPECT_EQ(readWholeFile(dir.path()).status, ReadStatus::Failed); // a folder
}

#ifdef Q_OS_UNIX
// A disk that fills in the middle of the write, made real with a file-size limit in a child
// process: the old file must stay byte for byte and no temporary file may remain.
TEST(SetupFiles, AFullDiskLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ConfigsQM7TA.TXT"));
    QByteArray old;
    for (int i = 0; i < 40; ++i) old += "colorgrid\t 6052956 \r\n";
    putFile(path, old);
    const QString small = dir.filePath(QStringLiteral("small.TXT"));
    const QByteArray big(8192, 'x');
    const QByteArray probeBytes = QFile::encodeName(dir.filePath(QStringLiteral("probe")));

    // A failed expectation inside the child would not be counted in the parent, so each check
    // returns its own status, 11 to 15, and 0 means that all passed.
    const int status = kamre::test::exitStatusUnderFileSizeLimit(1024, [&] {
        // The limit is in force: a plain write beyond it fails with EFBIG.
        const int fd = ::open(probeBytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The system writes the 1024 bytes that fit and reports that count; only the next byte
        // fails. It also raises SIGXFSZ, which by default ends the process, so errno can be read
        // here only if the child does not leave that signal at its default.
        if (fd < 0 || ::write(fd, big.constData(), std::size_t(big.size())) != 1024) return 11;
        if (::write(fd, big.constData(), 1) != -1 || errno != EFBIG) return 12;
        ::close(fd);
        ::unlink(probeBytes.constData());
        // A file under the limit is written.
        if (!writeWholeFile(small, "hyst1\t 40 \r\n").written) return 13;
        const WriteResult r = writeWholeFile(path, big);
        if (r.written) return 14;
        if (r.reason.isEmpty()) return 15;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileBytes(small), "hyst1\t 40 \r\n");
    EXPECT_EQ(fileBytes(path), old);
    // Hidden files are listed too, so a temporary name starting with a dot would show; the probe
    // is gone because the child removed it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"ConfigsQM7TA.TXT", "small.TXT"}));
}
#endif

} // namespace
