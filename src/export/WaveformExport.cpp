// Writing the waveform export.
#include "export/WaveformExport.h"

#include <charconv>
#include <cmath>

namespace kamre {

QByteArray csvNumber(double v)
{
    if (!std::isfinite(v)) return {};
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return QByteArray(buffer, int(r.ptr - buffer));
}

namespace {

// A field quoted when it holds a comma, a quote or a line break.
QByteArray field(const QString& text)
{
    QByteArray f = text.toUtf8();
    if (f.contains(',') || f.contains('"') || f.contains('\n') || f.contains('\r'))
        f = '"' + f.replace("\"", "\"\"") + '"';
    return f;
}

} // namespace

QByteArray waveformCsv(const WaveformExport& d)
{
    QByteArray out;
    const auto line = [&out](const QByteArray& l) { out += l + "\r\n"; };
    line("# KAMRE waveform export");
    line("# Date," + field(d.when.toString(Qt::ISODate)));
    line("# Time base," + field(d.timeBase));
    for (int c = 0; c < 2; ++c) {
        const ChannelExport& ch = d.channel[std::size_t(c)];
        const QByteArray n = "CH" + QByteArray::number(c + 1);
        line("# " + n + " on," + (ch.on ? "1" : "0"));
        line("# " + n + " volts/div," + field(ch.voltsDiv));
        line("# " + n + " input factor," + csvNumber(ch.inputFactor));
        line("# " + n + " delay (ps)," + field(ch.delayPs));
        if (ch.inverted) line("# " + n + " inverted," + (*ch.inverted ? "1" : "0"));
    }
    if (d.math) line("# MATH," + field(d.math->operation) + "," + field(d.math->scale));
    for (const MeasurementExport& m : d.results)
        line("# Measurement " + field(m.name) + "," + field(m.ch1) + "," + field(m.ch2));
    QByteArray columns = "Time (s),CH1 (mV),CH2 (mV)";
    if (d.math) columns += d.math->squared ? ",MATH (V^2)" : ",MATH (mV)";
    line(columns);
    for (int i = kExportFirstPoint; i <= kExportLastPoint; ++i) {
        QByteArray row = d.ptsPerSecond > 0 ? csvNumber(i / d.ptsPerSecond) : QByteArray();
        for (const ChannelExport& ch : d.channel) {
            row += ',';
            if (ch.on && ch.mv) row += csvNumber((*ch.mv)[std::size_t(i)]);
        }
        if (d.math) {
            row += ',';
            if (d.math->values) {
                const double v = (*d.math->values)[std::size_t(i)];
                row += csvNumber(d.math->squared ? v / 1000.0 : v);
            }
        }
        line(row);
    }
    return out;
}

QString exportFileName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".csv");
}

} // namespace kamre
