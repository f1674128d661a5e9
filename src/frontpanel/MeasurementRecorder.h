// What the analysis of each sweep leaves beyond the sweep: the statistics of the measured
// results, counted after each analysis of new data and started again on every change that makes
// the sweeps meaningless, on a slot's new kind and on request. The measurement log and the
// statistics view follow its signals.
#pragma once

#include "analysis/MathTrace.h"
#include "analysis/MeasurementStatistics.h"

#include <QObject>

namespace kamre {

class Acquisition;
class FrontPanel;
class RefMath;
struct InstrumentState;

class MeasurementRecorder : public QObject {
    Q_OBJECT
public:
    MeasurementRecorder(InstrumentState& state, Acquisition& acquisition, FrontPanel& panel,
                        QObject* parent = nullptr);

    const MeasurementStatistics& statistics() const { return m_stats; }
    // The slots' kinds as the settings hold them.
    SlotKinds slotKinds() const;

    // Every trace and kind starts again (the view's button, the remote control).
    void resetStatistics();
    // One analysis of a trace that is not an input channel (the math trace, a reference): its
    // results in base units, NaN where not measurable; counted as a channel's are.
    void addAnalysis(TraceId trace, const KindValues& values);

signals:
    // Something was counted or reset.
    void statisticsChanged();
    // An analysis of new data was counted; traces: bit traceIndex set for each trace counted.
    void analysisRecorded(int traces);

private:
    void dataComplete(int channel);
    void analysed();
    void followSlots();

    InstrumentState& st;
    Acquisition& m_acq;
    RefMath& m_refMath;
    MeasurementStatistics m_stats;
    MathOp m_mathOp = MathOp::Subtract;
    // Channels (bit traceIndex) with a whole new sweep or block since the last analysis.
    int m_fresh = 0;
};

} // namespace kamre
