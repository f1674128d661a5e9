// The measurement log: a CSV file that grows by one row per analysis, with the time, the time
// base and the results shown in base units, written row by row so that an end of the program
// at any moment loses at most the row being written.
#pragma once

#include "analysis/MeasurementStatistics.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kamre {

// One column of results: a kind of measurement on a trace.
struct LogColumn {
    TraceId trace = TraceId::CH1;
    MeasureKind kind = MeasureKind::VMax;
    friend bool operator==(const LogColumn&, const LogColumn&) = default;
};

// The results the panel shows: each slot's kind (once, at its first slot), on each trace in
// the order given.
std::vector<LogColumn> logColumns(const SlotKinds& shown, const std::vector<TraceId>& traces);

// The columns' values from each trace's results (indexed by traceIndex); a trace that is not
// shown (a channel switched off) gives empty cells, as its panel texts are empty.
std::vector<double> logValues(const std::vector<LogColumn>& columns,
                              const std::array<KindValues, kTraceCount>& results,
                              const std::array<bool, kTraceCount>& shown);

// The header line, CR LF included: "Time,Elapsed (s),Time base (s/div)" and one name per
// column, "CH1 Vpp (V)", "CH2 Frequency (Hz)".
QByteArray logHeader(const std::vector<LogColumn>& columns);
// Every header line begins with this.
inline constexpr const char* kLogHeaderStart = "Time,Elapsed (s),Time base (s/div)";

struct LogSample {
    QDateTime when;                // local time
    double elapsedSeconds = 0;     // since the log began
    double secondsPerDivision = 0; // the time base
    std::vector<double> values;    // one per column, base units; NaN: not measured (empty cell)
};

// One row, CR LF included: "2026-12-18 10:00:01.250,1.25,2e-08,1.0039,...". Numbers use '.'
// whatever the locale; a result is written in the shortest form that reads back to the same
// double, the elapsed time to the millisecond, the time base to six significant digits.
QByteArray logRow(const LogSample& sample);

// The log file, opened for appending. Every row is handed to the system at once (a flush per
// row). A failed write, or the file gone from its folder (the folder removed), ends the log.
class MeasurementLogFile {
public:
    // Opens path for appending, creating it when missing; a file that ends inside a line gets
    // that line ended before the first write. False, with error() saying why, when it cannot be
    // opened.
    bool open(const QString& path);
    // Writes header first when it differs from the last header line of the file (a new or
    // empty file has none), then row. False, with error() saying why, when the file could not
    // take them; the log is closed then.
    bool append(const QByteArray& header, const QByteArray& row);
    void close();

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }
    // Rows written since open.
    std::int64_t rows() const { return m_rows; }
    QString error() const { return m_error; }

private:
    bool fail(const QString& why);

    QFile m_file;
    QString m_path;
    QByteArray m_lastHeader; // the file's last header line, CR LF included
    bool m_endLine = false;  // the file ends inside a line: end it before the first write
    std::int64_t m_rows = 0;
    QString m_error;
};

// The last line of the file at path that begins like a header, with its CR LF; empty when
// there is none or the file cannot be read.
QByteArray lastLogHeader(const QString& path);

} // namespace kamre
