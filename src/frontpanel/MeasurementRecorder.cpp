// The statistics of the measured results, fed by the engine and reset by the model.
#include "frontpanel/MeasurementRecorder.h"

#include "acquisition/Acquisition.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/RefMath.h"
#include "state/InstrumentState.h"

namespace kamre {

MeasurementRecorder::MeasurementRecorder(InstrumentState& state, Acquisition& acquisition,
                                         FrontPanel& panel, QObject* parent)
    : QObject(parent), st(state), m_acq(acquisition), m_refMath(panel.refMath())
{
    m_stats.setSlots(slotKinds());
    connect(&acquisition, &Acquisition::dataComplete, this,
            [this](int channel) { dataComplete(channel); });
    connect(&acquisition, &Acquisition::analysed, this, [this] { analysed(); });
    // A sweep half taken under the old settings is not counted either. Switching the average
    // or changing its count or mode starts it again, and the statistics with it.
    const auto startAgain = [this] {
        m_fresh = 0;
        resetStatistics();
    };
    connect(&panel, &FrontPanel::sweepsInvalidated, this, startAgain);
    connect(&panel, &FrontPanel::averageSettingsChanged, this, startAgain);
    connect(&panel, &FrontPanel::measurementSlotChanged, this, [this] { followSlots(); });
    // The math trace is counted with the channels' sweeps it is made of, while it is shown; a
    // new operation starts it again. A reference is one sweep: counted once when it is saved or
    // read, which starts it again.
    m_mathOp = m_refMath.math().op;
    connect(&m_refMath, &RefMath::mathChanged, this, [this] {
        if (m_refMath.math().op == m_mathOp) return;
        m_mathOp = m_refMath.math().op;
        m_stats.resetTrace(TraceId::MATH);
        emit statisticsChanged();
    });
    connect(&m_refMath, &RefMath::referenceChanged, this, [this](int n) {
        const TraceId t = n == 1 ? TraceId::REF1 : TraceId::REF2;
        m_stats.resetTrace(t);
        if (m_refMath.reference(n).saved) m_stats.add(t, m_refMath.traceValues(t));
        emit statisticsChanged();
    });
}

SlotKinds MeasurementRecorder::slotKinds() const
{
    return kamre::slotKinds(st.settings.measurement);
}

void MeasurementRecorder::resetStatistics()
{
    m_stats.reset();
    emit statisticsChanged();
}

void MeasurementRecorder::addAnalysis(TraceId trace, const KindValues& values)
{
    m_stats.add(trace, values);
    emit statisticsChanged();
}

void MeasurementRecorder::followSlots()
{
    if (m_stats.setSlots(slotKinds())) emit statisticsChanged();
}

void MeasurementRecorder::dataComplete(int channel)
{
    if (channel == 1 || channel == 2) m_fresh |= 1 << traceIndex(channelTrace(channel));
}

void MeasurementRecorder::analysed()
{
    // A channel is counted once for each whole sweep or block of it: an analysis after a block
    // of the other channel, after a poll that brought nothing or after a sweep cut short
    // measures data counted already. Nothing is counted while the analysis does not run (the
    // results keep their last values then).
    const int fresh = m_fresh;
    m_fresh = 0;
    // A slot changed through a set-up file takes its kind before it is counted.
    followSlots();
    if (fresh == 0 || !m_acq.analysing()) return;
    for (TraceId t : {TraceId::CH1, TraceId::CH2})
        if (fresh & (1 << traceIndex(t))) m_stats.add(t, measuredValues(st, t));
    int counted = fresh;
    if (m_refMath.math().shown && m_refMath.mathUnavailable().isEmpty()) {
        m_stats.add(TraceId::MATH, m_refMath.traceValues(TraceId::MATH));
        counted |= 1 << traceIndex(TraceId::MATH);
    }
    emit statisticsChanged();
    emit analysisRecorded(counted);
}

} // namespace kamre
