// The acquisition engine: the 100 ms tick and its state machine over the state word, the set-up
// commands, the point-by-point sweep, the block poll and the linearity calibration's step. It
// reads the front panel's settings from the instrument state and touches no widget; what
// happened is told by signals, emitted at the moment it happens, for whoever shows it.
#pragma once

#include "analysis/SweepAverage.h"
#include "device/CommandSlots.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

namespace kamre {

class DeviceLink;
class Host;
struct InstrumentState;

// What a setting change asks of the acquisition: always a new set-up (the state word
// "changes"); with ClearData both channels' data become invalid; with WaitQuiet the change then
// waits until the instrument has stopped sending.
enum class Changes { WaitQuiet, ClearData, ClearDataWaitQuiet };

// What the acquisition is doing, as the status shows it. The text and colour are made where it
// is shown (statusText, statusColour).
struct AcqStatus {
    enum class Kind {
        Initial,           // before the first tick
        Idle,              // start-up finished
        Setup,             // the instrument is being set up
        Running,           // the first point or block of a sweep arrived
        GettingData,       // a slow sweep that has run for half a second
        WaitingForTrigger, // the instrument answered that no trigger arrived
        Stopped,           // STOP
        NoAnswer,          // the set-up or the points of a sweep are not answered
        NoDataCh1,         // CH1's blocks keep failing
        NoDataCh2,         // CH2's blocks keep failing
        Calibrating,       // a linearity calibration runs; detail: its progress
        CalibrationDone,   // the linearity calibration completed
    };
    Kind kind = Kind::Initial;
    QString detail;

    bool operator==(const AcqStatus& o) const { return kind == o.kind && detail == o.detail; }
};

// The status as the user reads it ("Waiting For TRIGGER", "Calibrating 12 of 10500 points").
QString statusText(const AcqStatus& status);
// Its background colour as red, green, blue.
std::array<int, 3> statusColour(AcqStatus::Kind kind);

class Acquisition : public QObject {
    Q_OBJECT
public:
    Acquisition(InstrumentState& state, DeviceLink& link, Host& host, QObject* parent = nullptr);

    // ---- the tick ----
    // The 100 ms timer; it needs no window. start() begins ticking, shutDown() ends it for good
    // (the device is about to close): no step runs after it.
    void start();
    void shutDown();
    bool closed() const { return m_closed; }
    QTimer& timer() { return m_timer; }
    // One tick: the work for the state word, then ticked(). A tick that arrives while another
    // tick's work is in progress (the sweep lets events run) does only ticked(true).
    void tick();

    // ---- RUN and STOP ----
    void run();
    void stop();
    // The state word "changes", with what the change asks for.
    void raiseChanges(Changes what);

    // ---- set-up ----
    // Applies channel ch's volts/div and input path from the settings and sends the amplifier
    // gain (command 9) when it changed; a text that names no volts/div changes nothing and says
    // so. Emits vdivApplied(ch) when applied. False when the selection or the gain failed.
    bool applyChannelRange(int ch);
    // Commands 8 and 27 from the trigger settings, with "error set triger" on failure.
    bool settriger();
    // Commands 30, 35, 31 and, on a fast time base, the first block request (32).
    void setscope8ghz();
    // One point-by-point sweep (state "scope").
    void sdisplay1ghzt();
    // One poll of the block acquisition of channel (states "scopech1f", "scopech2f").
    void sdisplaych(std::int16_t channel);
    // One step of a running linearity calibration (state "calibrationint").
    void caldelaypstint();
    // Stops acquisition and starts the instrument's own linearity run (command CALDELPS), counted
    // from its first point; the state word becomes "calibrationint". False when the instrument
    // did not take the command.
    bool startLinearityCalibration();

    // ---- averaging over sweeps ----
    // On: every complete sweep or block of a channel joins its average, and the channel's
    // samples and millivolts (points 1..640) hold the average from the next stored point on,
    // for the screen, the measurements, the export and the remote data alike. Count and mode
    // as SweepAverage takes them; a change starts the average again.
    void setAveraging(bool on, int count, AverageMode mode);
    // Forgets the sweeps averaged so far (a change made them meaningless).
    void restartAverage();
    // Complete sweeps in channel ch's average.
    int averageReached(int ch) const;
    // The lower of the enabled channels' counts; 0 with no channel on.
    int averageCurrent() const;
    const SweepAverage& average(int ch) const { return m_average[ch == 1 ? 0 : 1]; }

    const AcqStatus& status() const { return m_status; }
    // The analysis also runs while the measurements are not shown (a remote client reads them).
    void setAnalysisWanted(bool wanted) { m_analysisWanted = wanted; }
    // Whether the analysis runs after a sweep or block: the measurements are shown, or wanted.
    bool analysing() const;
    DeviceLink& link() { return m_link; }
    // The point of the sweep in progress that the screen shows last.
    std::int16_t currentPoint() const { return m_currentPoint; }

signals:
    // A command of the set-up was not acknowledged: acquisition stopped (until RUN), after the
    // set-up's own messages.
    void setupFailed();
    // The status changed; repaintNow: the one who shows it shows it before the step goes on.
    void statusChanged(const AcqStatus& status, bool repaintNow);
    // Channel ch's volts/div was applied (by a change or by the set-up).
    void vdivApplied(int ch);
    // A point of the sweep was stored for the enabled channels (index 1..640).
    void sweepPointStored(int index);
    // The sweep has reached index: the picture is due.
    void sweepPointShown(int index);
    // A point of a block was stored for channel (index 1..points).
    void blockPointStored(int channel, int index);
    // A whole sweep or block was stored: the persistence history moves on.
    void sweepStored();
    // The stored data were analysed (after every sweep and every block poll).
    void analysed();
    // Channel's data of a whole sweep or block are stored and valid.
    void dataComplete(int channel);
    // The linearity calibration counted an error byte; text: its progress.
    void linearityProgress(const QString& text);
    void linearityCompleted(const QString& text);
    // A linearity run was left (STOP, RUN) before its end point.
    void linearityLeftEarly();
    // After the tick's work; nested: the tick came while another was in progress.
    void ticked(bool nested);
    // The data of every enabled channel are complete: a whole picture is due (once a tick, not
    // in a nested one); realigned: the traces are to be placed anew by the delays now in force.
    void completePicture(bool realigned);
    // The number of sweeps averaged changed (a sweep joined, or the average started again).
    void averageChanged();

private:
    void setStatus(AcqStatus::Kind kind, bool repaintNow = false, const QString& detail = {});
    void storePoint(int channel, int i, std::int16_t code);
    void requestBlock(std::int32_t points, std::int16_t channel);
    void restartBlock(std::int16_t channel);
    void pointReadFailed();
    void blockFailed(std::int16_t channel);
    bool enabled(int ch) const;
    // The analysis of the stored data, while the measurements are shown.
    void analyse();
    // A stored point of channel's sweep in progress, into its average (while averaging is on).
    void averagePoint(int channel, int i);
    // Channel's sweep or block is complete: it joins the average.
    void commitAverage(int channel);

    InstrumentState& st;
    DeviceLink& m_link;
    Host& m_host;
    QTimer m_timer;
    AcqStatus m_status;
    bool m_closed = false;
    bool m_analysisWanted = false;
    int m_tickDepth = 0;
    std::int16_t m_currentPoint = 0;
    // Blocks of CH1 and of CH2 in a row that did not arrive whole (counted up to the number
    // that shows in the status).
    std::array<int, 2> m_blockFailures{};
    // Point-by-point sweeps in a row that ended on a point that did not come back.
    int m_pointFailures = 0;
    // A command of the set-up in progress was not acknowledged.
    bool m_setupFailed = false;
    // Acquisition stopped because the instrument did not answer its set-up (until RUN).
    bool m_noAnswer = false;
    std::array<SweepAverage, 2> m_average;
};

} // namespace kamre
