// The spectrum model: the kept sweeps, the window function in the per-user settings, the
// spectra computed when asked.
#include "frontpanel/SpectrumModel.h"

#include "acquisition/Acquisition.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/RefMath.h"
#include "state/InstrumentState.h"

#include <algorithm>

namespace kamre {

namespace {

const QString kWindowKey = QStringLiteral("spectrum/window");

} // namespace

SpectrumModel::SpectrumModel(InstrumentState& state, Acquisition& acquisition, FrontPanel& panel,
                             QObject* parent)
    : QObject(parent), st(state), m_panel(panel)
{
    connect(&acquisition, &Acquisition::dataComplete, this, [this](int channel) {
        keep(channel);
        emit sweepComplete(channelTrace(channel));
        emit sweepComplete(TraceId::MATH); // made of the channels' sweeps
    });
    connect(&panel.refMath(), &RefMath::mathChanged, this,
            [this] { emit sweepComplete(TraceId::MATH); });
    connect(&panel.refMath(), &RefMath::referenceChanged, this,
            [this](int n) { emit sweepComplete(n == 1 ? TraceId::REF1 : TraceId::REF2); });
}

SpectrumModel::~SpectrumModel() = default;

void SpectrumModel::keep(int channel)
{
    Kept& k = m_kept[std::size_t(channel - 1)];
    const MvArray& mv = st.channel(channel).mv;
    k.mv.assign(mv.begin() + 1, mv.begin() + 1 + Spectrum::kPoints);
    k.secondsPerPoint = st.ptsPerSecond > 0 ? 1.0 / st.ptsPerSecond : 0.0;
    k.valid = k.secondsPerPoint > 0;
    m_computed[std::size_t(traceIndex(channelTrace(channel)))].current = false;
}

TraceSweep SpectrumModel::traceSweep(TraceId t) const
{
    TraceSweep out;
    const int ch = channelNumber(t);
    if (ch == 0) {
        // The math trace of the channels' last sweeps, or a reference at its own spacing.
        const RefMath& traces = m_panel.refMath();
        const std::optional<TraceSamples> s = traces.traceSamples(t);
        if (!s || !(s->ptsPerSecond > 0)) {
            const QString why = t == TraceId::MATH ? traces.mathUnavailable() : QString();
            out.reason = why.isEmpty() ? QStringLiteral("No data for %1").arg(traceName(t)) : why;
            return out;
        }
        out.mv.assign(s->values.begin() + 1, s->values.begin() + 1 + Spectrum::kPoints);
        out.secondsPerPoint = 1.0 / s->ptsPerSecond;
        return out;
    }
    const Kept& k = m_kept[std::size_t(ch - 1)];
    if (!st.settings.channel(ch).enabled)
        out.reason = QStringLiteral("%1 is switched off").arg(traceName(t));
    else if (!k.valid)
        out.reason = QStringLiteral("No complete sweep of %1 yet").arg(traceName(t));
    else {
        out.mv = k.mv;
        out.secondsPerPoint = k.secondsPerPoint;
    }
    return out;
}

SpectrumWindow SpectrumModel::window() const
{
    const QString key = m_panel.userSettings().textValue(kWindowKey, QString());
    return spectrumWindowFromKey(key).value_or(SpectrumWindow::Hann);
}

void SpectrumModel::setWindow(SpectrumWindow w)
{
    if (w == window()) return;
    m_panel.userSettings().setValue(kWindowKey, spectrumWindowKey(w));
    for (Computed& c : m_computed) c.current = false;
    emit windowChanged(w);
}

const Spectrum* SpectrumModel::spectrum(TraceId t, QString* reason)
{
    Computed& c = m_computed[std::size_t(traceIndex(t))];
    const int ch = channelNumber(t);
    // A channel's kept data are computed once; any other source is taken afresh.
    if (ch != 0 && c.current && c.spectrum && st.settings.channel(ch).enabled) {
        if (reason) reason->clear();
        return c.spectrum.get();
    }
    const TraceSweep in = traceSweep(t);
    if (!in.valid()) {
        if (reason) *reason = in.reason;
        return nullptr;
    }
    if (!c.spectrum) c.spectrum = std::make_unique<Spectrum>();
    if (!c.spectrum->compute(in.mv, in.secondsPerPoint, window())) {
        if (reason) *reason = QStringLiteral("No data for %1").arg(traceName(t));
        return nullptr;
    }
    c.current = ch != 0;
    if (reason) reason->clear();
    return c.spectrum.get();
}

} // namespace kamre
