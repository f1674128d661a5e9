// The math trace and the references of the front panel.
#include "frontpanel/RefMath.h"

#include "analysis/SweepData.h"
#include "host/Host.h"
#include "setup/UserSettings.h"
#include "state/InstrumentState.h"

#include <algorithm>
#include <limits>

namespace kamre {

namespace {

QString colorKey(TraceId t)
{
    return QStringLiteral("colors/") + traceName(t).toLower();
}

QString refKey(int n, const char* name)
{
    return QStringLiteral("reference%1/").arg(n) + QLatin1String(name);
}

} // namespace

RefMath::RefMath(InstrumentState& state, UserSettings& user, Host& host, QObject* parent)
    : QObject(parent), st(state), m_user(user), m_host(host)
{
    for (TraceId t : kAllTraces) m_colors[std::size_t(traceIndex(t))] = defaultColor(t);
}

std::uint32_t RefMath::defaultColor(TraceId t)
{
    switch (t) {
    case TraceId::MATH:
        return 255u + 64u * 256u + 255u * 65536u; // 255, 64, 255
    case TraceId::REF1:
        return 255u + 160u * 256u + 64u * 65536u; // 255, 160, 64
    case TraceId::REF2:
        return 96u + 255u * 256u + 96u * 65536u; // 96, 255, 96
    case TraceId::CH1:
        return 65535u;
    case TraceId::CH2:
        return 16768128u;
    }
    return 0;
}

void RefMath::load()
{
    MathSettings m;
    m.shown = m_user.boolValue(QStringLiteral("math/shown"), false);
    m.op = static_cast<MathOp>(m_user.intValue(QStringLiteral("math/operation"),
                                               int(MathOp::Subtract), 0, kMathOpCount - 1));
    m.scaleIndex =
        m_user.intValue(QStringLiteral("math/scale"), kMathScaleStartIndex, 0, kMathScaleCount - 1);
    m.position = m_user.intValue(QStringLiteral("math/position"), 512, 0, 1024);
    m_math = m;
    for (int n = 1; n <= kReferenceCount; ++n)
        m_refShown[std::size_t(n - 1)] = m_user.boolValue(refKey(n, "shown"), true);
    for (TraceId t : {TraceId::MATH, TraceId::REF1, TraceId::REF2})
        m_colors[std::size_t(traceIndex(t))] = static_cast<std::uint32_t>(
            m_user.intValue(colorKey(t), int(defaultColor(t)), 0, 0xFFFFFF));
    emit mathChanged();
    emit referenceChanged(1);
    emit referenceChanged(2);
    emit colorsChanged();
}

void RefMath::storeMath()
{
    m_user.setValue(QStringLiteral("math/shown"), m_math.shown);
    m_user.setValue(QStringLiteral("math/operation"), int(m_math.op));
    m_user.setValue(QStringLiteral("math/scale"), m_math.scaleIndex);
    m_user.setValue(QStringLiteral("math/position"), m_math.position);
    emit mathChanged();
}

void RefMath::setMathShown(bool on)
{
    if (m_math.shown == on) return;
    m_math.shown = on;
    storeMath();
}

void RefMath::setMathOperation(MathOp op)
{
    if (m_math.op == op) return;
    m_math.op = op;
    storeMath();
}

void RefMath::setMathScale(int index)
{
    index = std::clamp(index, 0, kMathScaleCount - 1);
    if (m_math.scaleIndex == index) return;
    m_math.scaleIndex = index;
    storeMath();
}

void RefMath::setMathPosition(int position)
{
    position = std::clamp(position, 0, 1024);
    if (m_math.position == position) return;
    m_math.position = position;
    storeMath();
}

QString RefMath::mathUnavailable() const
{
    return kamre::mathUnavailable(m_math.op, st.settings.channel(1).enabled,
                                  st.settings.channel(2).enabled);
}

std::optional<MvArray> RefMath::mathValues() const
{
    if (!mathUnavailable().isEmpty()) return std::nullopt;
    return kamre::mathValues(m_math.op, sweepMillivolts(st, 1), sweepMillivolts(st, 2));
}

QString RefMath::mathCaption() const
{
    const QString why = mathUnavailable();
    if (!why.isEmpty()) return why;
    return QStringLiteral("MATH: ") + mathOpLabel(m_math.op) + QLatin1Char(' ') +
           mathScaleText(m_math.scaleIndex, m_math.op);
}

const Reference& RefMath::reference(int n) const
{
    return m_refs[n == 2 ? 1 : 0];
}

bool RefMath::referenceShown(int n) const
{
    return m_refShown[n == 2 ? 1 : 0];
}

bool RefMath::saveReference(int n, int ch)
{
    ch = ch == 1 ? 1 : 2;
    if (!st.settings.channel(ch).enabled) return false;
    const ChannelFields f = st.channel(ch);
    Reference r;
    r.saved = true;
    r.channel = ch;
    r.mv = sweepMillivolts(st, ch);
    r.ptsPerSecond = st.ptsPerSecond;
    r.delaySeconds = st.ptsPerSecond > 0 ? f.delayPts / st.ptsPerSecond : 0.0;
    r.timeBase = st.settings.timeBaseText;
    r.voltsDiv = st.settings.channel(ch).vdivText;
    r.inputFactor = f.inputFactor;
    r.invert = st.settings.channel(ch).invert;
    r.when = m_host.now();
    setReference(n, r);
    return true;
}

void RefMath::setReference(int n, const Reference& r)
{
    n = n == 2 ? 2 : 1;
    ref(n) = r;
    m_refShown[std::size_t(n - 1)] = true;
    m_user.setValue(refKey(n, "shown"), true);
    emit referenceChanged(n);
}

void RefMath::setReferenceShown(int n, bool on)
{
    n = n == 2 ? 2 : 1;
    if (m_refShown[std::size_t(n - 1)] == on) return;
    m_refShown[std::size_t(n - 1)] = on;
    m_user.setValue(refKey(n, "shown"), on);
    emit referenceChanged(n);
}

std::uint32_t RefMath::color(TraceId t) const
{
    if (t == TraceId::CH1) return st.colorch1;
    if (t == TraceId::CH2) return st.colorch2;
    return m_colors[std::size_t(traceIndex(t))];
}

void RefMath::setColor(TraceId t, std::uint32_t value)
{
    if (channelNumber(t) != 0) return; // the channels' colours are the colour set's
    value &= 0xFFFFFFu;
    if (m_colors[std::size_t(traceIndex(t))] == value) return;
    m_colors[std::size_t(traceIndex(t))] = value;
    m_user.setValue(colorKey(t), int(value));
    emit colorsChanged();
}

std::optional<TraceSamples> RefMath::traceSamples(TraceId t) const
{
    TraceSamples s;
    if (const int ch = channelNumber(t)) {
        if (!st.settings.channel(ch).enabled) return std::nullopt;
        s.values = sweepMillivolts(st, ch);
        s.ptsPerSecond = st.ptsPerSecond;
        s.pxPerValue = ch == 1 ? st.pxPerMvCH1 : st.pxPerMvCH2;
        return s;
    }
    if (t == TraceId::MATH) {
        const auto v = mathValues();
        if (!v) return std::nullopt;
        s.values = *v;
        s.ptsPerSecond = st.ptsPerSecond;
        s.pxPerValue = 64.0 / (mathScaleUnits(m_math.scaleIndex) * 1000.0);
        return s;
    }
    const Reference& r = reference(t == TraceId::REF2 ? 2 : 1);
    if (!r.saved) return std::nullopt;
    s.values = r.mv;
    s.ptsPerSecond = r.ptsPerSecond;
    s.pxPerValue = r.channel == 1 ? st.pxPerMvCH1 : st.pxPerMvCH2;
    return s;
}

TraceMeasurement RefMath::traceMeasurements(TraceId t) const
{
    if (const int ch = channelNumber(t)) {
        // The channels' own analysis of the last sweep, as the results panel shows it.
        TraceMeasurement m;
        const auto r = std::size_t(ch - 1);
        m.valid = st.settings.channel(ch).enabled && (ch == 1 ? st.dataValidCH1 : st.dataValidCH2);
        m.rec = st.measRec[r];
        m.text = st.measText[r];
        m.timesUnmeasurable = st.timesUnmeasurable[r];
        return m;
    }
    const auto s = traceSamples(t);
    if (!s) return {};
    return measureTrace(s->values, s->ptsPerSecond, s->pxPerValue);
}

KindValues RefMath::traceValues(TraceId t) const
{
    if (channelNumber(t) != 0) return measuredValues(st, t);
    const auto samples = traceSamples(t);
    const TraceMeasurement m = traceMeasurements(t);
    if (!samples || !m.valid) {
        KindValues none;
        none.fill(std::numeric_limits<double>::quiet_NaN());
        return none;
    }
    return measuredValues(m.rec, m.text, samples->ptsPerSecond);
}

std::vector<TraceLine> RefMath::traceLines() const
{
    std::vector<TraceLine> out;
    for (int n = 1; n <= kReferenceCount; ++n) {
        const Reference& r = reference(n);
        if (!r.saved || !referenceShown(n)) continue;
        const ChannelFields f = st.channel(r.channel);
        const double delay = st.ptsPerSecond > 0 ? f.delayPts / st.ptsPerSecond : 0.0;
        TraceLine line;
        line.trace = n == 1 ? TraceId::REF1 : TraceId::REF2;
        for (const ColumnMv& c : referenceColumns(r, st.ptsPerSecond, delay))
            line.points.emplace_back(c.x, channelRow(st, r.channel, c.mv));
        out.push_back(std::move(line));
    }
    if (m_math.shown) {
        if (const auto values = mathValues()) {
            TraceLine line;
            line.trace = TraceId::MATH;
            // Points 1..639, as the channels are drawn.
            for (int i = 1; i <= 639; ++i)
                line.points.emplace_back(i, mathRow(m_math, (*values)[std::size_t(i)]));
            out.push_back(std::move(line));
        }
    }
    return out;
}

std::optional<TraceId> RefMath::shownExtraTrace() const
{
    if (m_math.shown) return TraceId::MATH;
    for (int n = 1; n <= kReferenceCount; ++n)
        if (referenceShown(n) && reference(n).saved) return n == 1 ? TraceId::REF1 : TraceId::REF2;
    return std::nullopt;
}

} // namespace kamre
