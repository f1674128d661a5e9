// Writing the measurement log.
#include "export/MeasurementLog.h"

#include "export/WaveformExport.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace kamre {

namespace {

QByteArray significant(double v, int digits)
{
    if (!std::isfinite(v)) return {};
    char buffer[32];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits);
    return QByteArray(buffer, int(r.ptr - buffer));
}

} // namespace

std::vector<LogColumn> logColumns(const SlotKinds& shown, const std::vector<TraceId>& traces)
{
    std::vector<MeasureKind> kinds;
    for (const auto& k : shown)
        if (k && std::find(kinds.begin(), kinds.end(), *k) == kinds.end()) kinds.push_back(*k);
    std::vector<LogColumn> columns;
    for (MeasureKind k : kinds)
        for (TraceId t : traces) columns.push_back({t, k});
    return columns;
}

std::vector<double> logValues(const std::vector<LogColumn>& columns,
                              const std::array<KindValues, kTraceCount>& results,
                              const std::array<bool, kTraceCount>& shown)
{
    std::vector<double> values;
    values.reserve(columns.size());
    for (const LogColumn& c : columns) {
        const auto t = std::size_t(traceIndex(c.trace));
        values.push_back(shown[t] ? results[t][std::size_t(c.kind)] : std::nan(""));
    }
    return values;
}

QByteArray logHeader(const std::vector<LogColumn>& columns)
{
    QByteArray h(kLogHeaderStart);
    for (const LogColumn& c : columns) {
        const MeasureKindInfo& k = kindInfo(c.kind);
        h += ',' + traceName(c.trace).toLatin1() + ' ' + k.name + " (" + k.unit + ')';
    }
    return h + "\r\n";
}

QByteArray logRow(const LogSample& s)
{
    QByteArray row = s.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    row += ',' + QByteArray::number(s.elapsedSeconds, 'f', 3);
    row += ',' + significant(s.secondsPerDivision, 6);
    for (double v : s.values) row += ',' + csvNumber(v);
    return row + "\r\n";
}

QByteArray lastLogHeader(const QString& path)
{
    QFile f(path);
    // A device reads without end (/dev/zero, /dev/full): only a plain file has lines to read.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return {};
    QByteArray last;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        if (line.startsWith(kLogHeaderStart)) {
            if (!line.endsWith("\r\n")) line = line.trimmed() + "\r\n";
            last = line;
        }
    }
    return last;
}

bool MeasurementLogFile::open(const QString& path)
{
    close();
    m_error.clear();
    m_rows = 0;
    m_path = path;
    m_lastHeader = lastLogHeader(path);
    // A file whose last line is unfinished (not a log's, or a row cut short when the program
    // was killed) gets its line ended first, so that the log's lines stay lines of their own.
    m_endLine = false;
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0) {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly) && in.seek(info.size() - 1)) {
            char last = 0;
            m_endLine = in.getChar(&last) && last != '\n';
        }
    }
    m_file.setFileName(path);
    // A device (no plain file) takes its bytes as they come: it has no end to append at.
    const QIODevice::OpenMode mode = info.exists() && !info.isFile()
                                         ? QIODevice::WriteOnly
                                         : QIODevice::WriteOnly | QIODevice::Append;
    if (!m_file.open(mode)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool MeasurementLogFile::fail(const QString& why)
{
    m_error = why;
    close();
    return false;
}

bool MeasurementLogFile::append(const QByteArray& header, const QByteArray& row)
{
    if (!m_file.isOpen()) return false;
    // A file removed with its folder still takes writes on some systems, into nothing.
    if (!QFileInfo::exists(m_path))
        return fail(QStringLiteral("The file or its folder is no longer there."));
    QByteArray bytes = header == m_lastHeader ? row : header + row;
    if (m_endLine) bytes.prepend("\r\n");
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const QString why = m_file.errorString();
        return fail(why.isEmpty() ? QStringLiteral("The file could not be written.") : why);
    }
    m_lastHeader = header;
    m_endLine = false;
    ++m_rows;
    return true;
}

void MeasurementLogFile::close()
{
    if (m_file.isOpen()) m_file.close();
}

} // namespace kamre
