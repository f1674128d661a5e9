// The spectrum of the traces, for the spectrum view and the remote control: the last complete
// sweep of each trace as it was when it completed, the window function (kept in the per-user
// settings) and each trace's spectrum, computed when asked and at most once per sweep and window.
#pragma once

#include "analysis/Spectrum.h"
#include "state/TraceId.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace kamre {

class Acquisition;
class FrontPanel;
struct InstrumentState;

// The input of a spectrum: a trace's 640 points in millivolts and their spacing, or why there
// are none.
struct TraceSweep {
    std::vector<double> mv; // screen points 1..640 as elements 0..639
    double secondsPerPoint = 0;
    QString reason; // empty when mv holds the data
    bool valid() const { return reason.isEmpty(); }
};

class SpectrumModel : public QObject {
    Q_OBJECT
public:
    SpectrumModel(InstrumentState& state, Acquisition& acquisition, FrontPanel& panel,
                  QObject* parent = nullptr);
    ~SpectrumModel() override;

    // The last complete data of trace t: a channel's last complete sweep or block (while the
    // channel is on), with the time base's point spacing then (1 / ptsPerSecond). Every source
    // a spectrum is taken of comes through here.
    TraceSweep traceSweep(TraceId t) const;

    // The window function chosen (in the per-user settings; Hann when none is stored).
    SpectrumWindow window() const;
    // Chooses the window function and keeps it in the per-user settings; windowChanged.
    void setWindow(SpectrumWindow w);

    // The spectrum of t's last complete data through the chosen window; null when there are no
    // data, with the reason in *reason. The result stays valid until the next call for t.
    const Spectrum* spectrum(TraceId t, QString* reason = nullptr);

signals:
    // New complete data of trace t.
    void sweepComplete(TraceId t);
    void windowChanged(SpectrumWindow w);

private:
    struct Kept {
        bool valid = false;
        std::vector<double> mv;
        double secondsPerPoint = 0;
    };
    struct Computed {
        std::unique_ptr<Spectrum> spectrum;
        bool current = false; // computed of the kept data with the chosen window
    };
    void keep(int channel);

    InstrumentState& st;
    FrontPanel& m_panel;
    std::array<Kept, 2> m_kept;
    std::array<Computed, kTraceCount> m_computed;
};

} // namespace kamre
