// The measurement log's columns, header and rows, written out by hand, and its file: appending
// with or without a new header, and the writes that fail (a full device, a folder removed).
#include "export/MeasurementLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace kamre {
namespace {

using K = MeasureKind;
const std::vector<TraceId> kChannels{TraceId::CH1, TraceId::CH2};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

TEST(MeasurementLog, ColumnsHeaderAndRow)
{
    // A kind shown in two slots has its columns once; an empty slot has none.
    const std::vector<LogColumn> columns =
        logColumns({K::Vpp, std::nullopt, K::Frequency}, kChannels);
    const std::vector<LogColumn> expected{{TraceId::CH1, K::Vpp},
                                          {TraceId::CH2, K::Vpp},
                                          {TraceId::CH1, K::Frequency},
                                          {TraceId::CH2, K::Frequency}};
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(logColumns({K::RiseTime, K::RiseTime, std::nullopt}, kChannels).size(), 2u);
    EXPECT_EQ(logHeader(columns), "Time,Elapsed (s),Time base (s/div),CH1 Vpp (V),CH2 Vpp (V),"
                                  "CH1 Frequency (Hz),CH2 Frequency (Hz)\r\n");
    EXPECT_EQ(logHeader({}), "Time,Elapsed (s),Time base (s/div)\r\n");
    EXPECT_EQ(logHeader({{TraceId::CH2, K::RiseTime}, {TraceId::MATH, K::VRms}}),
              "Time,Elapsed (s),Time base (s/div),CH2 tRise (s),MATH VRMS (V)\r\n");

    LogSample s;
    s.when = QDateTime(QDate(2026, 12, 18), QTime(10, 0, 1, 250));
    s.elapsedSeconds = 1.25;
    s.secondsPerDivision = 64.0 / 3.2e9; // 20 ns/div, a hair off in binary
    s.values = {1.0039, std::nan(""), 10.01e6, -2.5e-3};
    EXPECT_EQ(logRow(s), "2026-12-18 10:00:01.250,1.250,2e-08,1.0039,,10010000,-0.0025\r\n");
}

TEST(MeasurementLog, ValuesOfTheColumnsAndTheirTextsReadBackExactly)
{
    std::array<KindValues, kTraceCount> results{};
    for (KindValues& v : results) v.fill(std::nan(""));
    // Values with no short decimal form: they must come back bit for bit.
    results[0][std::size_t(K::Vpp)] = 0.1 + 0.2;
    results[1][std::size_t(K::Vpp)] = 1.0 / 3.0;
    results[0][std::size_t(K::Frequency)] = 3.2e9 / 321.0;
    std::array<bool, kTraceCount> shown{true, true};
    const std::vector<LogColumn> columns =
        logColumns({K::Vpp, K::Frequency, std::nullopt}, kChannels);

    std::vector<double> values = logValues(columns, results, shown);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_TRUE(std::isnan(values[3])) << "CH2 frequency not measured";
    shown[1] = false;
    EXPECT_TRUE(std::isnan(logValues(columns, results, shown)[1])) << "CH2 switched off";

    LogSample s;
    s.when = QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 999));
    s.values = values;
    const QList<QByteArray> cells = logRow(s).trimmed().split(',');
    ASSERT_EQ(cells.size(), 3 + 4);
    for (std::size_t i = 0; i < 3; ++i) {
        const QByteArray& c = cells[int(3 + i)];
        double back = 0;
        const auto r = std::from_chars(c.constData(), c.constData() + c.size(), back);
        ASSERT_TRUE(r.ec == std::errc{} && r.ptr == c.constData() + c.size()) << c.toStdString();
        EXPECT_EQ(back, values[i]) << c.toStdString();
    }
    EXPECT_EQ(cells[6], "");
}

TEST(MeasurementLog, AppendsAndWritesAHeaderOnlyWhereTheFileLacksIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    const QByteArray h1 = logHeader(logColumns({K::Vpp, std::nullopt, std::nullopt}, kChannels));
    const QByteArray h2 = logHeader(logColumns({K::VMax, std::nullopt, std::nullopt}, kChannels));

    MeasurementLogFile log;
    ASSERT_TRUE(log.open(path)) << log.error().toStdString();
    EXPECT_TRUE(log.append(h1, "r1\r\n"));
    EXPECT_TRUE(log.append(h1, "r2\r\n"));
    // The slots changed while logging: a new header before the next row.
    EXPECT_TRUE(log.append(h2, "r3\r\n"));
    EXPECT_EQ(log.rows(), 3);
    // Each row is in the file as soon as it is written, before the log is closed.
    EXPECT_EQ(contents(path), h1 + "r1\r\nr2\r\n" + h2 + "r3\r\n");
    log.close();

    // Opened again: the file's last header is h2, so a row of h2 goes on under it, and a row of
    // h1 gets its header again.
    ASSERT_TRUE(log.open(path));
    EXPECT_EQ(log.rows(), 0);
    EXPECT_TRUE(log.append(h2, "r4\r\n"));
    EXPECT_TRUE(log.append(h1, "r5\r\n"));
    log.close();
    EXPECT_EQ(contents(path), h1 + "r1\r\nr2\r\n" + h2 + "r3\r\nr4\r\n" + h1 + "r5\r\n");

    // A file of something else keeps its lines, its last line ended, and the log begins with its
    // header.
    const QString other = dir.filePath("notes.csv");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a,b\nc,d");
    }
    ASSERT_TRUE(log.open(other));
    EXPECT_TRUE(log.append(h1, "r1\r\n"));
    log.close();
    EXPECT_EQ(contents(other), "a,b\nc,d\r\n" + h1 + "r1\r\n");
    EXPECT_EQ(lastLogHeader(other), h1);
}

TEST(MeasurementLog, AWriteThatFailsEndsTheLogAndSaysWhy)
{
    QTemporaryDir dir;
    const QByteArray h = logHeader({});
    MeasurementLogFile log;

    // A folder that is not there: the log does not open.
    EXPECT_FALSE(log.open(dir.filePath("missing/log.csv")));
    EXPECT_FALSE(log.error().isEmpty());
    EXPECT_FALSE(log.isOpen());

    // The folder removed while the log runs.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(log.open(dir.filePath("sub/log.csv")));
    ASSERT_TRUE(log.append(h, "r1\r\n"));
    ASSERT_TRUE(QDir(dir.filePath("sub")).removeRecursively());
    EXPECT_FALSE(log.append(h, "r2\r\n"));
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(log.error().isEmpty());
    EXPECT_EQ(log.rows(), 1);
    EXPECT_FALSE(log.append(h, "r3\r\n")) << "nothing is written after the end";

    // A full device: the flush of the first row fails.
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(log.open("/dev/full")) << log.error().toStdString();
    EXPECT_FALSE(log.append(h, "r1\r\n"));
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(log.error().isEmpty());
    EXPECT_EQ(log.rows(), 0);
}

} // namespace
} // namespace kamre
