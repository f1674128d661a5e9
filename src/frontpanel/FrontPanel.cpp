// The front-panel model's calls.
#include "frontpanel/FrontPanel.h"

#include "calibration/Calibrations.h"
#include "host/Host.h"
#include "panel/TimeBase.h"
#include "panel/Trigger.h"
#include "state/InstrumentState.h"

#include <QLockFile>
#include <algorithm>
#include <array>
#include <optional>

namespace kamre {

FrontPanel::FrontPanel(InstrumentState& state, Acquisition& acquisition, Host& host,
                       QObject* parent)
    : QObject(parent), st(state), m_acq(acquisition), m_host(host)
{
    connect(&m_acq, &Acquisition::dataComplete, this, [this](int channel) {
        if (m_singleWaiting == 0) return;
        m_singleWaiting &= ~(channel == 1 ? 1 : 2);
        if (m_singleWaiting == 0) {
            m_acq.stop();
            emit singleDone();
        }
    });
    connect(this, &FrontPanel::sweepsInvalidated, &m_acq, &Acquisition::restartAverage);
}

// The lock file's type is complete here.
FrontPanel::~FrontPanel() = default;

void FrontPanel::run()
{
    endSingle();
    m_acq.run();
}

void FrontPanel::stop()
{
    endSingle();
    m_acq.stop();
}

void FrontPanel::single()
{
    endSingle();
    int waiting = 0;
    if (st.settings.channel(1).enabled) waiting |= 1;
    if (st.settings.channel(2).enabled) waiting |= 2;
    m_acq.run();
    m_singleWaiting = waiting;
    if (m_singleWaiting == 0) m_acq.stop(); // nothing to acquire
}

void FrontPanel::endSingle()
{
    if (m_singleWaiting == 0) return;
    m_singleWaiting = 0;
    emit singleDone();
}

void FrontPanel::changedWhileRunning()
{
    if (st.acqRunning) m_acq.raiseChanges(Changes::WaitQuiet);
}

void FrontPanel::setVdiv(int ch, const QString& text)
{
    st.settings.channel(ch).vdivText = text;
    m_acq.applyChannelRange(ch);
    emit sweepsInvalidated();
}

void FrontPanel::setViaTrigger(int ch, bool on)
{
    st.settings.channel(ch).viaTrigger = on;
    m_acq.applyChannelRange(ch);
    emit sweepsInvalidated();
}

void FrontPanel::setInvert(int ch, bool on)
{
    st.settings.channel(ch).invert = on;
    emit invertChanged(ch);
    emit sweepsInvalidated();
}

void FrontPanel::setChannelEnabled(int ch, bool on)
{
    st.settings.channel(ch).enabled = on;
    emit channelEnabledChanged(ch);
    emit sweepsInvalidated();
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
    emit sweepsInvalidated();
}

void FrontPanel::setDelayText(int ch, const QString& text)
{
    if (st.settings.channel(ch).delayText == text) return;
    st.settings.channel(ch).delayText = text;
    emit delayTextChanged(ch);
}

void FrontPanel::applyDelay(int ch)
{
    st.delayChanged = true;
    emit delayApplied(ch);
    emit sweepsInvalidated();
    if (st.acqRunning) m_acq.raiseChanges(Changes::ClearData);
}

void FrontPanel::setDelay(int ch, std::int32_t ps)
{
    setDelayText(ch, QString::number(ps));
    applyDelay(ch);
}

void FrontPanel::setTriggerPositionText(const QString& text)
{
    if (st.settings.triggerPosition == text) return;
    st.settings.triggerPosition = text;
    emit triggerPositionChanged();
    emit sweepsInvalidated();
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
    emit sweepsInvalidated();
    m_acq.settriger(); // commands 8 and 27, with "error set triger" on failure
}

void FrontPanel::setTriggerEdge(const QString& text)
{
    // The edge goes with the next trigger set-up.
    changedWhileRunning();
    st.settings.triggerEdge = text;
    emit triggerEdgeChanged();
    emit sweepsInvalidated();
}

void FrontPanel::setHysteresis(int value)
{
    value = std::clamp(value, 0, kHysteresisMax);
    st.settings.hysteresis = value;
    panel::storeHysteresis(st, panel::triggerSourceFromText(st.settings.triggerSource),
                           static_cast<std::int16_t>(value));
    emit hysteresisChanged();
    emit sweepsInvalidated();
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
    emit sweepsInvalidated();
    changedWhileRunning();
}

void FrontPanel::setTriggerLevelToZero()
{
    panel::setLevelToZero(st, panel::triggerSourceFromText(st.settings.triggerSource));
    emit triggerLevelZeroed();
    setHysteresis(st.settings.hysteresis);
}

void FrontPanel::setTriggerWheelPosition(int position)
{
    st.trigWheelPos = std::clamp(position, 0, 1024);
    panel::triglevelupdate(st, panel::triggerSourceFromText(st.settings.triggerSource));
    emit triggerLevelSet();
    emit sweepsInvalidated();
    if (st.acqRunning) m_acq.raiseChanges(Changes::ClearDataWaitQuiet);
}

void FrontPanel::setChannelPosition(int ch, int position)
{
    st.channel(ch).textTop = std::clamp(position, 0, 1024);
    updateChannelPosition(ch);
    emit channelPositionSet(ch);
}

void FrontPanel::toggleSoftwareOffset()
{
    if (st.settings.softwareOffset) {
        st.settings.softwareOffset = false;
        st.softOffsetCH1 = 0;
        st.softOffsetCH2 = 0;
        emit softwareOffsetChanged(false);
        emit sweepsInvalidated();
        return;
    }
    if (!st.acqRunning) {
        m_host.messageBox(QStringLiteral("Scope not running!"), QString(), MsgButtons::Ok,
                          MsgIcon::Warning);
        return;
    }
    if (m_host.messageBox(QStringLiteral("Make sure that trigger signal is present and Sampler "
                                         "inputs are disconnected or 0V"),
                          QString(), MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    st.settings.softwareOffset = true;
    emit softwareOffsetChanged(true);
    emit sweepsInvalidated();
    std::array<std::optional<std::int16_t>, 2> offsets;
    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelFields c = st.channel(ch);
        offsets[std::size_t(ch - 1)] = softwareOffset(c.samples);
        if (offsets[std::size_t(ch - 1)]) c.softOffset = *offsets[std::size_t(ch - 1)];
    }
    // One message per channel out of range; it also says what became of the other channel.
    for (int ch = 1; ch <= 2; ++ch) {
        if (offsets[std::size_t(ch - 1)]) continue;
        QString text = QStringLiteral("Sampled data is out of range, make sure that trigger signal "
                                      "is present and Sampler inputs are disconnected or 0V") +
                       tr("\rCH%1 was not corrected.").arg(ch);
        const int other = 3 - ch;
        if (const std::optional<std::int16_t> d = offsets[std::size_t(other - 1)])
            text += tr("\rCH%1 was corrected by %2 ADC codes.")
                        .arg(other)
                        .arg(QString::asprintf("%+d", int(*d)));
        m_host.messageBox(text, QString(), MsgButtons::Ok);
    }
}

void FrontPanel::setFastConversion(bool on)
{
    st.settings.fastConversion = on;
    emit fastConversionChanged(on);
    emit sweepsInvalidated();
}

void FrontPanel::setMeasurementSlot(int slot, int entry)
{
    if (slot < 0 || slot > 2 || entry < 0 || entry > 14) return;
    st.settings.measurement[std::size_t(slot)] = entry;
    emit measurementSlotChanged(slot);
}

} // namespace kamre
