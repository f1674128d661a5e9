// Reading the waveform export's CSV format, and writing a reference in it.
#include "export/ReferenceFile.h"

#include "export/WaveformExport.h"

#include <QList>
#include <charconv>
#include <cmath>
#include <vector>

namespace kamre {

namespace {

// The fields of one CSV line; a quoted field may hold commas and doubled quotes. Nothing when
// a quote is left open or text follows a closing quote.
std::optional<QList<QByteArray>> splitFields(QByteArrayView line)
{
    QList<QByteArray> fields;
    QByteArray f;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        f.clear();
        if (i < n && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) return std::nullopt;
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        f += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
            if (i < n && line[i] != ',') return std::nullopt;
        } else {
            while (i < n && line[i] != ',') f += line[i++];
        }
        fields.push_back(f);
        if (i >= n) return fields;
        ++i; // the comma
    }
}

// A number as the export writes it (and as a spreadsheet may save it back): the whole field.
std::optional<double> toNumber(const QByteArray& field)
{
    const QByteArray t = field.trimmed();
    if (t.isEmpty()) return std::nullopt;
    double v = 0;
    const char* end = t.constData() + t.size();
    const auto r = std::from_chars(t.constData(), end, v);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

class Reader {
public:
    explicit Reader(QByteArrayView bytes)
    {
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0) end = bytes.size();
            QByteArrayView l = bytes.sliced(start, end - start);
            if (l.endsWith('\r')) l.chop(1);
            m_lines.push_back(l);
            start = end + 1;
        }
    }

    bool atEnd() const { return m_next >= m_lines.size(); }
    int lineNumber() const { return int(m_next) + 1; }
    QByteArrayView peek() const { return atEnd() ? QByteArrayView() : m_lines[m_next]; }
    void skip() { ++m_next; }

    // The header line "# <key>,<value...>": its value fields, or an error at this line.
    std::optional<QList<QByteArray>> header(const QByteArray& key, int values, QString* error)
    {
        const QByteArray prefix = "# " + key + ",";
        if (atEnd() || !peek().startsWith(prefix)) {
            *error =
                QStringLiteral("the header line \"# %1\" is missing").arg(QString::fromUtf8(key));
            return std::nullopt;
        }
        auto fields = splitFields(peek().sliced(prefix.size()));
        if (!fields || fields->size() != values) {
            *error =
                QStringLiteral("the header line \"# %1\" is damaged").arg(QString::fromUtf8(key));
            return std::nullopt;
        }
        skip();
        return fields;
    }

private:
    std::vector<QByteArrayView> m_lines;
    std::size_t m_next = 0;
};

WaveformRead fail(int line, const QString& why)
{
    WaveformRead r;
    r.line = line;
    r.error = why;
    return r;
}

const QByteArray kTitle = "# KAMRE waveform export";
const QByteArray kColumns = "Time (s),CH1 (mV),CH2 (mV)";

} // namespace

QString WaveformRead::message() const
{
    return QStringLiteral("Line %1: %2").arg(line).arg(error);
}

WaveformRead readWaveformCsv(QByteArrayView bytes)
{
    Reader in(bytes);
    if (in.atEnd() || in.peek() != kTitle)
        return fail(1, QStringLiteral("this is not a waveform file (its first line is not \"%1\")")
                           .arg(QString::fromLatin1(kTitle)));
    in.skip();

    WaveformFile f;
    QString why;
    int at = in.lineNumber();
    const auto date = in.header("Date", 1, &why);
    if (!date) return fail(at, why);
    f.when = QDateTime::fromString(QString::fromUtf8(date->at(0)), Qt::ISODate);
    if (!f.when.isValid()) return fail(at, QStringLiteral("the date is not a date"));
    at = in.lineNumber();
    const auto timeBase = in.header("Time base", 1, &why);
    if (!timeBase) return fail(at, why);
    f.timeBase = QString::fromUtf8(timeBase->at(0));

    for (int c = 0; c < 2; ++c) {
        ChannelColumn& ch = f.channel[std::size_t(c)];
        const QByteArray n = "CH" + QByteArray::number(c + 1);
        at = in.lineNumber();
        const auto on = in.header(n + " on", 1, &why);
        if (!on) return fail(at, why);
        if (on->at(0) != "0" && on->at(0) != "1")
            return fail(at,
                        QStringLiteral("\"%1 on\" is neither 0 nor 1").arg(QString::fromUtf8(n)));
        ch.on = on->at(0) == "1";
        at = in.lineNumber();
        const auto vdiv = in.header(n + " volts/div", 1, &why);
        if (!vdiv) return fail(at, why);
        ch.voltsDiv = QString::fromUtf8(vdiv->at(0));
        at = in.lineNumber();
        const auto factor = in.header(n + " input factor", 1, &why);
        if (!factor) return fail(at, why);
        const auto fv = toNumber(factor->at(0));
        if (!fv || *fv <= 0)
            return fail(at, QStringLiteral("the input factor of %1 is not a positive number")
                                .arg(QString::fromUtf8(n)));
        ch.inputFactor = *fv;
        at = in.lineNumber();
        const auto delay = in.header(n + " delay (ps)", 1, &why);
        if (!delay) return fail(at, why);
        const auto dv = toNumber(delay->at(0));
        if (!dv)
            return fail(
                at, QStringLiteral("the delay of %1 is not a number").arg(QString::fromUtf8(n)));
        ch.delayPs = *dv;
        if (in.peek().startsWith("# " + n + " inverted,")) {
            at = in.lineNumber();
            const auto inv = in.header(n + " inverted", 1, &why);
            if (!inv || (inv->at(0) != "0" && inv->at(0) != "1"))
                return fail(
                    at,
                    QStringLiteral("\"%1 inverted\" is neither 0 nor 1").arg(QString::fromUtf8(n)));
            ch.invert = inv->at(0) == "1";
        }
    }
    // The math trace's line and column, when it was shown, are read over: a reference is a
    // channel's.
    bool math = false;
    if (in.peek().startsWith("# MATH,")) {
        at = in.lineNumber();
        if (!in.header("MATH", 2, &why)) return fail(at, why);
        math = true;
    }
    while (!in.atEnd() && in.peek().startsWith("# Measurement ")) in.skip();
    const bool columnsFit = !in.atEnd() && (math ? in.peek() == kColumns + ",MATH (mV)" ||
                                                       in.peek() == kColumns + ",MATH (V^2)"
                                                 : in.peek() == kColumns);
    if (!columnsFit)
        return fail(in.lineNumber(), QStringLiteral("the column names \"%1\" are missing")
                                         .arg(QString::fromLatin1(kColumns)));
    in.skip();
    const qsizetype fieldCount = math ? 4 : 3;

    for (int i = kExportFirstPoint; i <= kExportLastPoint; ++i) {
        const int line = in.lineNumber();
        if (in.atEnd() || in.peek().isEmpty())
            return fail(line, QStringLiteral("the file ends after %1 of its 640 rows")
                                  .arg(i - kExportFirstPoint));
        const auto fields = splitFields(in.peek());
        if (!fields || fields->size() != fieldCount)
            return fail(line, QStringLiteral("a row has not %1 fields")
                                  .arg(math ? QStringLiteral("four") : QStringLiteral("three")));
        if (math && !fields->at(3).trimmed().isEmpty() && !toNumber(fields->at(3)))
            return fail(line, QStringLiteral("the MATH value is not a number"));
        const auto t = toNumber(fields->at(0));
        if (!t || !(*t > 0)) return fail(line, QStringLiteral("the time is not a positive number"));
        const double rate = i / *t;
        if (i == kExportFirstPoint)
            f.ptsPerSecond = rate;
        else if (!(std::abs(rate - f.ptsPerSecond) <= 1e-9 * f.ptsPerSecond))
            return fail(line, QStringLiteral("the time does not follow the rows before it"));
        for (int c = 0; c < 2; ++c) {
            ChannelColumn& ch = f.channel[std::size_t(c)];
            const QByteArray& v = fields->at(c + 1);
            if (!ch.on) {
                if (!v.trimmed().isEmpty())
                    return fail(line,
                                QStringLiteral("CH%1 is off but the row has a value").arg(c + 1));
                continue;
            }
            const auto mv = toNumber(v);
            if (!mv) return fail(line, QStringLiteral("the CH%1 value is not a number").arg(c + 1));
            ch.mv[std::size_t(i)] = *mv;
        }
        in.skip();
    }
    while (!in.atEnd() && in.peek().trimmed().isEmpty()) in.skip();
    if (!in.atEnd()) return fail(in.lineNumber(), QStringLiteral("more than 640 rows"));
    WaveformRead r;
    r.file = std::move(f);
    return r;
}

std::optional<Reference> referenceFromFile(const WaveformFile& f, int ch)
{
    if (ch == 0) ch = f.channel[0].on ? 1 : 2;
    const ChannelColumn& c = f.channel[ch == 1 ? 0 : 1];
    if (!c.on) return std::nullopt;
    Reference r;
    r.saved = true;
    r.channel = ch == 1 ? 1 : 2;
    r.mv = c.mv;
    r.ptsPerSecond = f.ptsPerSecond;
    r.delaySeconds = c.delayPs * 1e-12;
    r.timeBase = f.timeBase;
    r.voltsDiv = c.voltsDiv;
    r.inputFactor = c.inputFactor;
    r.invert = c.invert;
    r.when = f.when;
    return r;
}

QByteArray referenceCsv(const Reference& r)
{
    WaveformExport data;
    data.when = r.when;
    data.timeBase = r.timeBase;
    data.ptsPerSecond = r.ptsPerSecond;
    for (int c = 1; c <= 2; ++c) {
        ChannelExport& e = data.channel[std::size_t(c - 1)];
        e.on = c == r.channel;
        if (e.on) {
            e.voltsDiv = r.voltsDiv;
            e.inputFactor = r.inputFactor;
            e.mv = &r.mv;
            e.inverted = r.invert;
        }
        // The delay as a number that reads back to the same seconds.
        e.delayPs = e.on ? QString::number(r.delaySeconds * 1e12, 'g', 17) : QStringLiteral("0");
    }
    return waveformCsv(data);
}

} // namespace kamre
