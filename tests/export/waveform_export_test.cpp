// The waveform export read back: the header, and every row's time and millivolts.
#include "export/WaveformExport.h"

#include <QList>
#include <QLocale>
#include <charconv>
#include <clocale>
#include <gtest/gtest.h>
#include <optional>

namespace kamre {
namespace {

// Reads the CSV text made by waveformCsv() back and compares it with the data it came from, and
// checks the file name built from a date and time. read() verifies the line structure and
// separates header from rows; parse() then turns a field into a number independently of the
// locale. A field counts only if it is a number to its last character, so an empty one or a
// decimal comma gives no value.
std::optional<double> parse(const QByteArray& f)
{
    double v = 0;
    const auto r = std::from_chars(f.constData(), f.constData() + f.size(), v);
    if (r.ec != std::errc() || r.ptr != f.constData() + f.size()) return std::nullopt;
    return v;
}

struct Parsed {
    QList<QByteArray> header;
    QList<QList<QByteArray>> rows;
};

// Rows are split at every comma, which works because their fields are plain numbers or empty.
// Header lines stay whole, since a quoted value such as "1,002V" has a comma of its own.
Parsed read(const QByteArray& csv)
{
    Parsed p;
    EXPECT_TRUE(csv.endsWith("\r\n"));
    QList<QByteArray> lines = csv.split('\n');
    lines.removeLast(); // after the last CR LF
    bool columns = false;
    for (QByteArray l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
        if (l.startsWith("# ")) {
            EXPECT_FALSE(columns) << "header after the rows";
            p.header << l;
        } else if (!columns) {
            EXPECT_EQ(l, "Time (s),CH1 (mV),CH2 (mV)");
            columns = true;
        } else {
            p.rows << l.split(',');
        }
    }
    return p;
}

class WaveformExportTest : public ::testing::Test {
protected:
    WaveformExportTest()
    {
        for (std::size_t i = 0; i < kMvSlots; ++i) {
            mv1[i] = 0.1 * double(i) - 31.25; // fractions that print long
            mv2[i] = -1000.0 / (double(i) + 3.0);
        }
        data.when = QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7));
        data.timeBase = "20ns/div";
        data.ptsPerSecond = 64 / 20e-9;
        data.channel[0] = {true, "0.2V", 1.0, "0", &mv1, std::nullopt};
        data.channel[1] = {true, "50mV", 2.0, "1562.5", &mv2, std::nullopt};
        data.results = {{"f", "10.01MHz", "1.000MHz"}, {"Vpp", "1,002V", "---"}};
    }
    MvArray mv1{}, mv2{};
    WaveformExport data;
};

TEST_F(WaveformExportTest, RowsReadBackToTheSweep)
{
    const Parsed p = read(waveformCsv(data));
    ASSERT_EQ(p.rows.size(), 640);
    // Row i - 1 holds point i, from 312.5 ps for point 1 to 200 ns for point 640.
    for (int i = 1; i <= 640; ++i) {
        const QList<QByteArray>& r = p.rows[i - 1];
        ASSERT_EQ(r.size(), 3) << i;
        // 64 points per division of 20 ns: 312.5 ps per point.
        EXPECT_DOUBLE_EQ(parse(r[0]).value_or(-1), i * 312.5e-12) << i;
        EXPECT_EQ(parse(r[1]), mv1[std::size_t(i)]) << i; // exactly, not only nearly
        EXPECT_EQ(parse(r[2]), mv2[std::size_t(i)]) << i;
    }
}

TEST_F(WaveformExportTest, HeaderSaysHowTheSweepWasTaken)
{
    const Parsed p = read(waveformCsv(data));
    for (const char* expected :
         {"# Date,2026-12-18T09:05:07", "# Time base,20ns/div", "# CH1 volts/div,0.2V",
          "# CH2 volts/div,50mV", "# CH1 input factor,1", "# CH2 input factor,2",
          "# CH2 delay (ps),1562.5", "# Measurement f,10.01MHz,1.000MHz",
          "# Measurement Vpp,\"1,002V\",---"})
        EXPECT_TRUE(p.header.contains(expected)) << expected;
}

TEST_F(WaveformExportTest, ChannelThatIsOffIsEmpty)
{
    data.channel[1].on = false;
    const Parsed p = read(waveformCsv(data));
    ASSERT_EQ(p.rows.size(), 640);
    // The field is empty but still present, so the columns keep their places. Row 10 is point 11.
    EXPECT_EQ(p.rows[10][2], "");
    EXPECT_EQ(parse(p.rows[10][1]), mv1[11]);
}

TEST_F(WaveformExportTest, NumbersIgnoreTheUserLocale)
{
    // Copied into a string because a later setlocale call may overwrite the returned text.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Returns null where this locale is not installed; then only Qt's German default is in force.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German));
    const QByteArray csv = waveformCsv(data);
    // Both settings are process-wide, so they are put back before anything is checked.
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(QLocale::c());
    const Parsed p = read(csv);
    EXPECT_EQ(parse(p.rows[0][1]), mv1[1]) << (comma ? "under de_DE" : "under Qt's German");
}

// The name is two digits each for year, month and day, then hour, minute and second, with leading
// zeros kept.
TEST(ExportFileName, FromTheDateAndTimeValues)
{
    EXPECT_EQ(exportFileName(QDateTime(QDate(2026, 12, 18), QTime(9, 5, 7))), "261218_090507.csv");
    EXPECT_EQ(exportFileName(QDateTime(QDate(2031, 1, 2), QTime(23, 59, 0))), "310102_235900.csv");
}

} // namespace
} // namespace kamre
