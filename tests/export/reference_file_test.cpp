// References in the waveform export's CSV format: an exported file loads, a reference's file
// reads back to the same reference, and files that are not such a CSV are refused at the line
// that is wrong.
#include "export/ReferenceFile.h"
#include "export/WaveformExport.h"

#include <QList>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kamre {
namespace {

// 0.64e9 points a second (100ns/div); CH1 off, CH2 a ramp of 0.25 mV steps below -80 mV.
struct ExportFixture {
    MvArray ramp{};
    WaveformExport data;
    ExportFixture()
    {
        for (int i = 0; i <= 650; ++i) ramp[std::size_t(i)] = -80.0 + 0.25 * i;
        data.when = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
        data.timeBase = QStringLiteral("100ns/div");
        data.ptsPerSecond = 0.64e9;
        data.channel[0] = {false, QStringLiteral("0.2V"), 1, QStringLiteral("0"), nullptr, {}};
        data.channel[1] = {true, QStringLiteral("50mV"), 2, QStringLiteral("250"), &ramp, {}};
        data.results.push_back({QStringLiteral("Vpp, \"max\""), QStringLiteral("1,2V"), {}});
    }
};

TEST(ReferenceFile, AnExportedFileLoadsAsAReference)
{
    ExportFixture x;
    const WaveformRead read = readWaveformCsv(waveformCsv(x.data));
    ASSERT_TRUE(read.file) << read.message().toStdString();
    const WaveformFile& f = *read.file;
    EXPECT_EQ(f.when, x.data.when);
    EXPECT_EQ(f.timeBase, QStringLiteral("100ns/div"));
    EXPECT_NEAR(f.ptsPerSecond, 0.64e9, 1e-3);
    EXPECT_FALSE(f.channel[0].on);
    EXPECT_TRUE(f.channel[1].on);

    const auto r = referenceFromFile(f);
    ASSERT_TRUE(r); // the first column that is on: CH2
    EXPECT_EQ(r->channel, 2);
    EXPECT_EQ(r->voltsDiv, QStringLiteral("50mV"));
    EXPECT_EQ(r->inputFactor, 2);
    EXPECT_FALSE(r->invert); // an export says nothing of it
    EXPECT_NEAR(r->delaySeconds, 250e-12, 1e-24);
    EXPECT_EQ(r->mv[1], -79.75);
    EXPECT_EQ(r->mv[640], 80.0);
    EXPECT_FALSE(referenceFromFile(f, 1)); // CH1's column is off
}

TEST(ReferenceFile, AnExportWithTheMathColumnLoadsAndSaysItsValues)
{
    ExportFixture x;
    MvArray product{};
    for (int i = 0; i <= 650; ++i) product[std::size_t(i)] = 2.5 * i; // thousandths of V²
    x.data.math =
        MathExport{QStringLiteral("CH1xCH2"), QStringLiteral("0.2V\u00B2"), true, &product};
    const QByteArray csv = waveformCsv(x.data);
    EXPECT_TRUE(csv.contains("\r\n# MATH,CH1xCH2,0.2V\xC2\xB2\r\n"));
    EXPECT_TRUE(csv.contains("\r\nTime (s),CH1 (mV),CH2 (mV),MATH (V^2)\r\n"));
    // Row 4: 4 / 0.64e9 s, CH1 off, CH2 -80 + 0.25 x 4 mV, MATH 2.5 x 4 / 1000 V².
    EXPECT_TRUE(csv.contains("\r\n6.25e-09,,-79,0.01\r\n"));
    const WaveformRead read = readWaveformCsv(csv);
    ASSERT_TRUE(read.file) << read.message().toStdString();
    EXPECT_EQ(referenceFromFile(*read.file)->mv[4], -79.0);

    // A damaged MATH value is refused like any other.
    QByteArray bad = csv;
    bad.replace("\r\n6.25e-09,,-79,0.01\r\n", "\r\n6.25e-09,,-79,zero\r\n");
    const WaveformRead refused = readWaveformCsv(bad);
    EXPECT_FALSE(refused.file);
    EXPECT_EQ(refused.line, 18); // 13 header lines with MATH's, the column names, row 4
    EXPECT_TRUE(refused.error.contains("MATH value"));
}

TEST(ReferenceFile, ASpreadsheetsCopyWithLineFeedsAndExponentsLoads)
{
    // As a spreadsheet saves it back: LF line ends, numbers in its own notation.
    QByteArray csv = "# KAMRE waveform export\n# Date,2027-01-02T10:00:00\n# Time base,10ns/div\n"
                     "# CH1 on,1\n# CH1 volts/div,0.1V\n# CH1 input factor,1\n"
                     "# CH1 delay (ps),0\n# CH2 on,0\n# CH2 volts/div,\n# CH2 input factor,1\n"
                     "# CH2 delay (ps),0\nTime (s),CH1 (mV),CH2 (mV)\n";
    for (int i = 1; i <= 640; ++i)
        csv += QByteArray::number(i / 6.4e9, 'E', 15) + "," + QByteArray::number(i) + "E-1,\n";
    const WaveformRead read = readWaveformCsv(csv);
    ASSERT_TRUE(read.file) << read.message().toStdString();
    EXPECT_NEAR(read.file->ptsPerSecond, 6.4e9, 1);
    const auto r = referenceFromFile(*read.file);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->channel, 1);
    EXPECT_NEAR(r->mv[320], 32.0, 1e-12);
}

TEST(ReferenceFile, AReferenceReadsBackToItself)
{
    Reference r;
    r.saved = true;
    r.channel = 1;
    for (int i = 1; i <= 640; ++i) r.mv[std::size_t(i)] = std::sin(i * 0.1) * 333.3 + 1e-7 * i;
    r.ptsPerSecond = 12.8e9;
    r.delaySeconds = 1.234e-9;
    r.timeBase = QStringLiteral("5ns/div");
    r.voltsDiv = QStringLiteral("0.5V");
    r.inputFactor = 2;
    r.invert = true;
    r.when = QDateTime(QDate(2027, 1, 3), QTime(1, 2, 3));

    const QByteArray csv = referenceCsv(r);
    EXPECT_TRUE(csv.contains("\r\n# CH1 inverted,1\r\n"));
    const WaveformRead read = readWaveformCsv(csv);
    ASSERT_TRUE(read.file) << read.message().toStdString();
    EXPECT_FALSE(read.file->channel[1].on);
    const auto back = referenceFromFile(*read.file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channel, 1);
    EXPECT_EQ(back->timeBase, r.timeBase);
    EXPECT_EQ(back->voltsDiv, r.voltsDiv);
    EXPECT_EQ(back->inputFactor, 2);
    EXPECT_TRUE(back->invert);
    EXPECT_EQ(back->when, r.when);
    EXPECT_NEAR(back->ptsPerSecond, r.ptsPerSecond, r.ptsPerSecond * 1e-12);
    EXPECT_NEAR(back->delaySeconds, r.delaySeconds, 1e-21);
    for (int i = 1; i <= 640; ++i) ASSERT_EQ(back->mv[std::size_t(i)], r.mv[std::size_t(i)]) << i;
}

// The lines of the fixture's export: 1 title, 2 date, 3 time base, 4..7 CH1, 8..11 CH2,
// 12 the measurement, 13 the column names, 14..653 the rows (row i on line 13 + i, which is
// lines[12 + i]).
using Lines = QList<QByteArray>;

struct Refusal {
    const char* what;
    std::function<void(Lines&)> damage;
    int line;
    const char* says;
};

TEST(ReferenceFile, FilesThatAreNotAWaveformAreRefusedAtTheirLine)
{
    const Refusal cases[] = {
        {"empty", [](Lines& l) { l.clear(); }, 1, "not a waveform file"},
        {"another CSV", [](Lines& l) { l[0] = "Time,Volts"; }, 1, "not a waveform file"},
        {"no date", [](Lines& l) { l.removeAt(1); }, 2, "\"# Date\" is missing"},
        {"a date that is none", [](Lines& l) { l[1] = "# Date,yesterday"; }, 2, "not a date"},
        {"no time base", [](Lines& l) { l.removeAt(2); }, 3, "\"# Time base\" is missing"},
        {"on neither 0 nor 1", [](Lines& l) { l[3] = "# CH1 on,yes"; }, 4, "neither 0 nor 1"},
        {"a quote left open", [](Lines& l) { l[4] = "# CH1 volts/div,\"0.2V"; }, 5, "damaged"},
        {"two values", [](Lines& l) { l[5] = "# CH1 input factor,1,2"; }, 6, "damaged"},
        {"a factor that is no number", [](Lines& l) { l[9] = "# CH2 input factor,two"; }, 10,
         "not a positive number"},
        {"a delay with a unit", [](Lines& l) { l[10] = "# CH2 delay (ps),250ps"; }, 11,
         "not a number"},
        {"CH2 lines swapped", [](Lines& l) { l.swapItemsAt(8, 9); }, 9, "volts/div"},
        {"no column names", [](Lines& l) { l.removeAt(12); }, 13, "column names"},
        {"a row of two fields", [](Lines& l) { l[12 + 6] = "9.375e-09,"; }, 19, "three fields"},
        {"a decimal comma", [](Lines& l) { l[12 + 10] = "1,5625e-08,,-77,5"; }, 23, "three fields"},
        {"a value that is no number", [](Lines& l) { l[12 + 100] += "x"; }, 113, "CH2 value"},
        {"a value in the column of a channel off", [](Lines& l) { l[12 + 4] = "6.25e-09,1,-79"; },
         17, "CH1 is off"},
        {"a time out of step", [](Lines& l) { l[12 + 51] = "1e-07,,-67.25"; }, 64,
         "does not follow"},
        {"cut short", [](Lines& l) { l = l.mid(0, 12 + 200); }, 213, "after 199 of its 640 rows"},
        {"a row more", [](Lines& l) { l.push_back("1.0015625e-06,,80.25"); }, 654, "more than 640"},
    };
    ExportFixture x;
    const QByteArray good = waveformCsv(x.data);
    Lines base = good.split('\n');
    base.removeLast();
    for (QByteArray& l : base) l.chop(1); // the CR
    ASSERT_EQ(base.size(), 653);
    ASSERT_EQ(base[12], "Time (s),CH1 (mV),CH2 (mV)");
    ASSERT_TRUE(readWaveformCsv(good).file);

    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = base;
        c.damage(lines);
        const WaveformRead read = readWaveformCsv(lines.join("\r\n") + "\r\n");
        EXPECT_FALSE(read.file);
        EXPECT_EQ(read.line, c.line);
        EXPECT_TRUE(read.message().startsWith(QStringLiteral("Line %1: ").arg(c.line)));
        EXPECT_TRUE(read.error.contains(QLatin1String(c.says))) << read.error.toStdString();
    }
}

} // namespace
} // namespace kamre
