// The front-panel model: one plain call per change of a setting, deciding once what the change
// raises (a new set-up, data made invalid, a command sent at once). The window's controls, a
// remote client and a script all change the instrument through these calls, so the same change
// sends the same bytes whoever makes it; whoever shows the settings follows the signals.
#pragma once

#include "acquisition/Acquisition.h"
#include "frontpanel/RefMath.h"
#include "setup/SetupFile.h"
#include "setup/UserSettings.h"
#include "state/Sizes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLockFile;

namespace kamre {

class DeviceConnection;
class Host;
struct InstrumentState;

// The largest hysteresis setting.
inline constexpr int kHysteresisMax = 200;

class FrontPanel : public QObject {
    Q_OBJECT
public:
    FrontPanel(InstrumentState& state, Acquisition& acquisition, Host& host,
               QObject* parent = nullptr);
    ~FrontPanel() override;

    InstrumentState& state() { return st; }
    Acquisition& acquisition() { return m_acq; }
    // The program's own options beside the automatic set-up file (opened by findAutoSetupFile).
    UserSettings& userSettings() { return m_user; }
    // The math trace and the references.
    RefMath& refMath() { return m_refMath; }

    // ---- RUN, STOP and SINGLE ----
    void run();
    void stop();
    // RUN until one complete sweep or block of every channel that is on has arrived, then STOP.
    // RUN, STOP or another SINGLE meanwhile ends the wait as well.
    void single();
    bool singlePending() const { return m_singleWaiting != 0; }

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
    // The typed delay applied (Enter on the panel): the traces are placed anew at the next
    // complete picture and, while running, the set-up is sent anew with both channels' data
    // invalid.
    void applyDelay(int ch);
    // Channel ch's additional delay in picoseconds, set and applied.
    void setDelay(int ch, std::int32_t ps);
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

    // ---- trigger level and software offset ----
    // "set to zero": the selected input's level at 0 V; while running the set-up is sent anew.
    void setTriggerLevelToZero();
    // Calibration > Software Calibrate Offset: when on, it goes off and both corrections are
    // cleared; when off, and acquisition runs, and the user confirms, each channel's zero is
    // measured from its last samples (a channel out of range is said and left uncorrected).
    void toggleSoftwareOffset();
    // The colours or the trace width were edited (the settings dialog).
    void coloursEdited() { emit coloursChanged(); }

    // The selected trigger input's level from a wheel position 0..1024 (level = 4 x position),
    // as the wheel on "Trig. Position" sets it; while running the set-up is sent anew with both
    // channels' data invalid.
    void setTriggerWheelPosition(int position);
    // Channel ch's position on the screen, 0..1024 (512 the centre, 128 a division, larger
    // higher), as its marker or the wheel sets it; display only.
    void setChannelPosition(int ch, int position);

    // ---- positions ----
    // Places channel ch's 0 V row and centre code for its stored position (ch1textTop or
    // ch2textTop); display only.
    void updateChannelPosition(int ch);

    // ---- measurements ----
    // Slot 0..2 of the results panel shows entry 0..14 of the measurement list (0: "---");
    // display only. Another slot or entry changes nothing.
    void setMeasurementSlot(int slot, int entry);
    // ---- averaging over sweeps (kept in the per-user settings file) ----
    // On or off, the count (one of kAverageCounts; another is refused) and the mode; each
    // starts the average again and is written to the per-user settings at once.
    void setAverage(bool on);
    void setAverageCount(int count);
    void setAverageMode(AverageMode mode);
    bool averageOn() const { return m_averageOn; }
    int averageCount() const { return m_averageCount; }
    AverageMode averageMode() const { return m_averageMode; }
    // Sweeps in the average now: the lower of the enabled channels' counts (0 right after a
    // start again).
    int averageCurrent() const { return m_acq.averageCurrent(); }
    // The count reached as the screen shows it below the graticule: "Avg 12/64".
    QString averageCaption() const;
    // The averaging settings from the per-user settings file (after it is opened).
    void loadAverageSettings();
    // The calibration words in the instrument were written: the sweeps so far are void.
    void calibrationWritten() { emit sweepsInvalidated(); }

    // ---- reset ----
    // Every setting to its start value, as a fresh start without a set-up file has them, each
    // through its own call (so the instrument and the panel follow).
    void resetSettings();

    // ---- start-up ----
    // Asked between the steps of the start-up: once it says so, the start-up stops after the
    // step in progress and leaves the automatic set-up file as it is.
    void setEndRequested(std::function<bool()> requested) { m_endRequested = std::move(requested); }
    bool endRequested() const { return m_endRequested && m_endRequested(); }
    // The automatic set-up file's place: under the folder APPDATA names, or the user's
    // configuration folder.
    void findAutoSetupFile();
    // The instrument found, opened and its link tested; while the test fails the user is offered
    // Retry or Cancel, and Cancel ends the program. False when the start-up has been done already
    // (a later activation of the window) or an end was requested meanwhile.
    bool openInstrument(DeviceConnection& connection);
    // The start values of every setting, the automatic set-up file, and every setting applied
    // once in the order the instrument expects; at its end the display is ready. The device is
    // open and answers. False when an end was requested before it could finish.
    bool startUp();
    // The start values alone (state and settings), as a fresh start without a set-up file has
    // them before the lists' first selections.
    void giveStartValues();

    // ---- set-up files (over the set-up codec; the 48 keys map to settings and calls) ----
    // What a file holds under key: one value, or for "chkmeasanno" one per ticked slot.
    std::vector<setup::SetupValue> configValues(setup::SetupKey key);
    // Writes every setting to file, whole or not at all; the result says why when it could not.
    // Creates the folder of the automatic file when it is missing, whatever file is written.
    setup::WriteResult saveconfigsmon(const QString& file);
    // Applies the file line by line. A missing file is created with the current settings; a
    // line without a TAB stops the reading with a message, and a copy of the automatic file is
    // then kept beside it under its name followed by ".bad".
    void loadSetupFile(const QString& file);
    // Applies one line. An unknown key, an empty value or a value the setting cannot take
    // changes nothing.
    void setConfigVal(const QString& key, const QString& value);
    // The set-up file's text of the settings now in force (48 keys, a line each; "chkmeasanno"
    // once per ticked slot).
    QByteArray setupText();
    // Applies a set-up file's text line by line, as loading a file does, without any message; the
    // number (1-based) of the first line without a TAB, where the reading stopped, or 0.
    int applySetupText(QByteArrayView bytes);
    // Writes a set-up file the user chose; a failure is said at once, with the reason.
    void saveSetup(const QString& file);
    // Writes the automatic set-up file at the start (when there is none yet). A failure is
    // reported in a box (once a run): the settings will not be there at the next start.
    void saveAutoSetup();
    // Writes the automatic set-up file at the end of the program, unless another program holds
    // it; a failure goes to standard error only, so that nothing holds up the end.
    void saveAutoSetupAtEnd();
    // Takes the automatic set-up file for this run, or says that another program has it.
    void takeAutoSetupLock();
    // Gives the automatic set-up file back (at the end).
    void releaseAutoSetupLock();
    // At the start: says at once when the automatic file could not be written at the end.
    void checkAutoSetupWritable();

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
    void fastConversionChanged(bool on);
    void triggerEdgeChanged();
    void hysteresisChanged();
    void triggerTimeoutChanged();
    void triggerPositionChanged();
    // Channel ch's delay text was set.
    void delayTextChanged(int ch);
    // Channel ch's delay was applied; its caption follows.
    void delayApplied(int ch);
    // Channel ch's position was placed: the marker's top in the screen picture's pixels.
    void channelPositionChanged(int ch, double markerTop);
    // A set-up file set a setting that only the view acts on (display, measurements, cursors,
    // the wheel's tab): the settings hold it; whoever shows it applies it now.
    void viewSettingLoaded(setup::SetupKey key);
    // A set-up file marked measurement slot index for annotation.
    void annotationLoaded(int index);
    // The level of the selected trigger input was put at 0 V; the wheel's quantity is renewed
    // now, before the change reaches the set-up.
    void triggerLevelZeroed();
    void softwareOffsetChanged(bool on);
    // The trigger level or a channel's position was set by a call of the model (not by the
    // wheel, which shows it already).
    void triggerLevelSet();
    void channelPositionSet(int ch);
    // A SINGLE ended: its sweeps arrived, or RUN or STOP came first.
    void singleDone();
    // The start-up gave the start values; the channel markers were placed at the centre.
    void startValuesGiven();
    void markersPlaced();
    // The colours or the trace width changed.
    void coloursChanged();
    // The start-up has applied its settings and is about to take the wheel's quantity and the
    // cursor channel; whoever shows the wheel brings its quantity up to date now.
    void startUpWheel();
    // Before the settings are written: whoever shows settings that follow its own controls
    // (tabs, display and measurement boxes) stores them now.
    void settingsWanted();
    // A change made the sweeps taken so far meaningless for what comes (time base, volts/div,
    // delays, trigger, inversion, input via trigger, channel on/off, block options, software
    // offset): whatever combines sweeps (the average, the statistics) starts again.
    void sweepsInvalidated();
    // A slot of the results panel was given its entry (setMeasurementSlot), changed or not.
    void measurementSlotChanged(int slot);
    // Averaging was switched, or its count or mode changed.
    void averageSettingsChanged();

private:
    void changedWhileRunning();

    InstrumentState& st;
    Acquisition& m_acq;
    Host& m_host;
    UserSettings m_user;
    RefMath m_refMath{st, m_user, m_host};
    // The box (once a run) and the line on standard error that say the settings are not kept.
    void reportUnsavableAutoSetup(const QString& reason);

    // Ends a SINGLE that is pending, with singleDone.
    void endSingle();

    // The channels (bit 0 CH1, bit 1 CH2) a SINGLE still waits for.
    int m_singleWaiting = 0;
    bool m_autoSetupFailureShown = false;
    std::function<bool()> m_endRequested;
    // Held from the start-up to the end while this program keeps its settings in the automatic
    // file; null when another program holds it (this one then never writes it).
    std::unique_ptr<QLockFile> m_autoSetupLock;
    bool m_autoSetupHeldElsewhere = false;
    // When the start-up began: temporary files older than this are leftovers of earlier runs.
    QDateTime m_startedAt;
    bool m_averageOn = false;
    int m_averageCount = kAverageCountDefault;
    AverageMode m_averageMode = AverageMode::Running;
    void applyAverage();
};

} // namespace kamre
