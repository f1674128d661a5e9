// The front-panel model: one plain call per change of a setting, deciding once what the change
// raises (a new set-up, data made invalid, a command sent at once). The window's controls, a
// remote client and a script all change the instrument through these calls, so the same change
// sends the same bytes whoever makes it; whoever shows the settings follows the signals.
#pragma once

#include "acquisition/Acquisition.h"

#include <QObject>
#include <QString>

namespace kamre {

class Host;
struct InstrumentState;

// The largest hysteresis setting.
inline constexpr int kHysteresisMax = 200;

class FrontPanel : public QObject {
    Q_OBJECT
public:
    FrontPanel(InstrumentState& state, Acquisition& acquisition, Host& host,
               QObject* parent = nullptr);

    InstrumentState& state() { return st; }
    Acquisition& acquisition() { return m_acq; }

    // ---- RUN and STOP ----
    void run() { m_acq.run(); }
    void stop() { m_acq.stop(); }

    // ---- vertical (channel 1 or 2) ----
    // A volts/div entry ("200mV"); while running a changed gain restarts the set-up and is sent
    // at once (command 9). A text that names no entry changes nothing and says so.
    void setVdiv(int ch, const QString& text);
    void setViaTrigger(int ch, bool on);
    // Display only: the stored sweep is shown anew.
    void setInvert(int ch, bool on);
    void setChannelEnabled(int ch, bool on);

    // ---- horizontal ----
    // A time/div entry ("5ns/div"); nothing is sent: the new step goes with the next set-up.
    void setTimeBase(const QString& text);
    // The additional delay of channel ch as typed; it takes effect when applied.
    void setDelayText(int ch, const QString& text);
    void setTriggerPositionText(const QString& text);

    // ---- trigger ----
    // "TRIG1" or "TRIG2": that input's level and hysteresis become current, and the trigger
    // set-up is sent at once (commands 8 and 27).
    void setTriggerSource(const QString& text);
    void setTriggerEdge(const QString& text);
    // The hysteresis of the selected input, 0..kHysteresisMax (a value outside is taken to the
    // nearer end, as the slider does).
    void setHysteresis(int value);
    void setTriggerTimeout(const QString& text);

    // ---- the instrument's block options ----
    void setFilterAverage(bool on);
    void setFastConversion(bool on);

signals:
    // Channel ch's inversion changed; its stored sweep is shown anew.
    void invertChanged(int ch);
    // Channel ch was switched on or off.
    void channelEnabledChanged(int ch);
    // The time base changed (or was refused: the previous one stays in force).
    void timeBaseChanged();
    // The trigger source changed; known: it names an input, whose level read-out is caption.
    void triggerSourceChanged(bool known, const QString& caption);
    void filterAverageChanged(bool on);

private:
    void changedWhileRunning();

    InstrumentState& st;
    Acquisition& m_acq;
    Host& m_host;
};

} // namespace kamre
