// The front-panel model's calls.
#include "frontpanel/FrontPanel.h"

#include "host/Host.h"
#include "panel/TimeBase.h"
#include "panel/Trigger.h"
#include "state/InstrumentState.h"

#include <algorithm>

namespace kamre {

FrontPanel::FrontPanel(InstrumentState& state, Acquisition& acquisition, Host& host,
                       QObject* parent)
    : QObject(parent), st(state), m_acq(acquisition), m_host(host)
{}

void FrontPanel::changedWhileRunning()
{
    if (st.acqRunning) m_acq.raiseChanges(Changes::WaitQuiet);
}

void FrontPanel::setVdiv(int ch, const QString& text)
{
    st.settings.channel(ch).vdivText = text;
    m_acq.applyVdiv(ch);
}

void FrontPanel::setViaTrigger(int ch, bool on)
{
    st.settings.channel(ch).viaTrigger = on;
    m_acq.applyVdiv(ch);
}

void FrontPanel::setInvert(int ch, bool on)
{
    st.settings.channel(ch).invert = on;
    emit invertChanged(ch);
}

void FrontPanel::setChannelEnabled(int ch, bool on)
{
    st.settings.channel(ch).enabled = on;
    emit channelEnabledChanged(ch);
}

void FrontPanel::setTimeBase(const QString& text)
{
    changedWhileRunning();
    st.settings.timeBaseText = text;
    if (const panel::TimeBaseEntry* e = panel::findTimeBase(text)) {
        st.stepPs = e->stepPs;
        st.stepFactor = e->stepFactor;
        st.ptsPerSecond = e->ptsPerSecond;
        st.pointSweep = e->pointSweep;
    } else {
        // The previous time base stays in force; the rest still runs.
        m_host.messageBox(QStringLiteral("Invalid time base!"));
    }
    emit timeBaseChanged();
}

void FrontPanel::setDelayText(int ch, const QString& text)
{
    if (st.settings.channel(ch).delayText == text) return;
    st.settings.channel(ch).delayText = text;
    emit delayTextChanged(ch);
}

void FrontPanel::setTriggerPositionText(const QString& text)
{
    if (st.settings.triggerPosition == text) return;
    st.settings.triggerPosition = text;
    emit triggerPositionChanged();
}

void FrontPanel::setTriggerSource(const QString& text)
{
    changedWhileRunning();
    st.settings.triggerSource = text;
    const panel::SourceSelection s = panel::selectTriggerSource(
        panel::triggerSourceFromText(text), st, st.inputFactorCH1, st.inputFactorCH2);
    if (s.known) {
        st.trigLevel = s.trigLevel;
        // The input's own stored value becomes the hysteresis shown; storing it again is not a
        // change of the hysteresis.
        st.settings.hysteresis = std::clamp<int>(s.sliderValue, 0, kHysteresisMax);
    }
    st.trigWheelPos = s.trigWheelPos;
    emit triggerSourceChanged(s.known, s.caption);
    m_acq.settriger(); // commands 8 and 27, with "error set triger" on failure
}

void FrontPanel::setTriggerEdge(const QString& text)
{
    // The edge goes with the next trigger set-up.
    changedWhileRunning();
    st.settings.triggerEdge = text;
    emit triggerEdgeChanged();
}

void FrontPanel::setHysteresis(int value)
{
    value = std::clamp(value, 0, kHysteresisMax);
    st.settings.hysteresis = value;
    panel::storeHysteresis(st, panel::triggerSourceFromText(st.settings.triggerSource),
                           static_cast<std::int16_t>(value));
    emit hysteresisChanged();
    changedWhileRunning();
}

void FrontPanel::setTriggerTimeout(const QString& text)
{
    if (st.settings.triggerTimeout == text) return;
    st.settings.triggerTimeout = text;
    emit triggerTimeoutChanged();
}

void FrontPanel::setFilterAverage(bool on)
{
    st.settings.filterAverage = on;
    emit filterAverageChanged(on);
    changedWhileRunning();
}

void FrontPanel::setFastConversion(bool on)
{
    st.settings.fastConversion = on;
    emit fastConversionChanged(on);
}

} // namespace kamre
