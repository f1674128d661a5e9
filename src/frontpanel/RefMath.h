// The math trace and the two references as settings of the front panel: what they show, how
// they are made from the channels, their colours (kept in the per-user settings file) and the
// values and measurements of each trace, for the window, the remote control and a script alike.
#pragma once

#include "analysis/MathTrace.h"
#include "analysis/MeasuredValues.h"
#include "analysis/Reference.h"
#include "analysis/TraceMeasure.h"
#include "state/TraceId.h"
#include "state/TraceLine.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kamre {

class Host;
class UserSettings;
struct InstrumentState;

// A trace's values, as the analysis and the remote control read them: thousandths of the
// trace's unit (mV; for the product of the channels thousandths of V²) per point 1..640.
struct TraceSamples {
    MvArray values{};
    double ptsPerSecond = 0;
    double pxPerValue = 0; // screen pixels per value at the scale the trace is drawn
};

class RefMath : public QObject {
    Q_OBJECT
public:
    RefMath(InstrumentState& state, UserSettings& user, Host& host, QObject* parent = nullptr);

    // Reads the settings and colours from the per-user settings file (once it is open).
    void load();

    // ---- the math trace ----
    const MathSettings& math() const { return m_math; }
    void setMathShown(bool on);
    void setMathOperation(MathOp op);
    // Scale index 0..6 (others are limited).
    void setMathScale(int index);
    // Position 0..1024 (others are limited).
    void setMathPosition(int position);
    // Why the math trace cannot be made now (a channel it needs is off); empty when it can.
    QString mathUnavailable() const;
    // The math trace's values from the channels' last sweep; nothing while it cannot be made.
    std::optional<MvArray> mathValues() const;
    // "MATH: CH1-CH2 0.2V", or the reason it shows nothing.
    QString mathCaption() const;

    // ---- references (n = 1 or 2) ----
    const Reference& reference(int n) const;
    bool referenceShown(int n) const;
    // Keeps channel ch's last sweep with its settings in REFn, captured now; it is shown. False
    // (nothing changes) when the channel is off.
    bool saveReference(int n, int ch);
    // Puts a reference read from a file into REFn; it is shown.
    void setReference(int n, const Reference& r);
    void setReferenceShown(int n, bool on);

    // ---- colours (values as the colour set keeps them: red + 256 green + 65536 blue) ----
    std::uint32_t color(TraceId t) const;
    void setColor(TraceId t, std::uint32_t value);
    static std::uint32_t defaultColor(TraceId t);

    // ---- every trace alike ----
    // The values of a trace (channels too); nothing for a trace that has none (a channel that
    // is off, the math trace that cannot be made, a reference not saved).
    std::optional<TraceSamples> traceSamples(TraceId t) const;
    // The automatic measurements of any trace (invalid when it has no values): for a channel
    // the last analysis of its sweep (the state's measurement records), for the math trace or
    // a reference an analysis of its values now. Whatever keeps statistics per trace reads it.
    TraceMeasurement traceMeasurements(TraceId t) const;
    // Those results as numbers in base units, NaN where not measurable: what the statistics
    // count, the log writes and the remote control answers, for every trace alike.
    KindValues traceValues(TraceId t) const;

    // What the screen draws over the channels: the references shown (at the channel they came
    // from, stretched to the present time base), then the math trace, so that it lies on top.
    std::vector<TraceLine> traceLines() const;

    // The trace the results panel's third column measures while one is shown: MATH, else
    // REF1, else REF2; nothing while none is.
    std::optional<TraceId> shownExtraTrace() const;

signals:
    void mathChanged();
    void referenceChanged(int n);
    void colorsChanged();

private:
    void storeMath();
    Reference& ref(int n) { return m_refs[n == 2 ? 1 : 0]; }

    InstrumentState& st;
    UserSettings& m_user;
    Host& m_host;
    MathSettings m_math;
    std::array<Reference, kReferenceCount> m_refs{};
    std::array<bool, kReferenceCount> m_refShown{};
    std::array<std::uint32_t, kTraceCount> m_colors{};
};

} // namespace kamre
