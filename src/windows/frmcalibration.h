// The calibration window: reads, shows, edits, resets and writes the instrument's eleven
// calibration words, runs the guided gain, offset and time-base calibrations and starts the
// linearity calibration. It is shown without blocking, made once and kept; the record, the
// transfers and the arithmetic live in calibration/.
#pragma once

#include "calibration/CalProcedures.h"
#include "calibration/Calibrations.h"

#include <QPalette>
#include <QWidget>
#include <array>

class QGridLayout;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kamre {

class DeviceLink;
class Host;
class Acquisition;
class FrontPanel;
class Session;
struct InstrumentState;

class frmcalibration : public QWidget {
    Q_OBJECT
public:
    // The calibration window over the program's session; parent: the main window.
    frmcalibration(Session& session, QWidget* parent);

    // Shows the window; a window that is not showing is loaded (Form_Load) first, a showing one
    // is only raised.
    void showLoaded();

    // ---- handlers ----
    // Shows the window, waits 20 ms and reads the record from the instrument.
    void Form_Load();
    void cmdreadcald_Click();
    void cmdwritecal_Click();
    void cmdsetalltodefault_Click();
    // Loads a backup chosen by the user into the boxes (not into the instrument).
    void cmdrestorebackup_Click();
    // The text of cald(index) changed: a flash word becomes calPending(index); anything else
    // marks the box invalid and leaves calPending(index) as it was.
    void cald_Change(int index);
    void cmdsetforcalgainl_Click();
    void cmdcalgain_Click();
    void cmdsetforcalgainl2_Click();
    void cmdcalg2l_Click();
    void cmdsetforcalgainh_Click();
    void cmdcalgain1h_Click();
    void cmdsetforcalgainh2_Click();
    void cmdcalgain2h_Click();
    void cmdsetforcall_Click();
    void cmdcaoffsetl_Click();
    void cmdsetforcalh_Click();
    void cmdcaoffseth_Click();
    void cmdsetforcalhscale_Click();
    void cmdcaltb_Click();
    void cmdsetforlinearitycal_Click();
    // Starts the instrument's linearity calibration; its steps are the main window's timer.
    void cmdcalint_Click();

    // The linearity run's counters as they stand, into calerorcnt and calerormax, and its
    // progress (points done of 8000) on the progress bar.
    void showLinearityCounts();

    // Whether cald(index) holds a flash word.
    bool entryValid(int index) const { return m_valid[std::size_t(index)]; }
    // The progress bar's value as the transfers keep it (steps of 100/14).
    float progress() const { return m_progress; }
    // The backup file the last write saved (empty before).
    const QString& lastBackupFile() const { return m_lastBackup; }

    // ---- controls ----
    std::array<QLineEdit*, kCalWords> cald{};
    QLineEdit* cald61 = nullptr; // hardware ID
    QLineEdit* cald62 = nullptr; // firmware ID
    QLineEdit* calstatus = nullptr;
    QLineEdit* calerorcnt = nullptr;
    QLineEdit* calerormax = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblLinNote = nullptr; // "Linearity Calibration will take minimum 30 minutes!"
    QPushButton* cmdsetforcall = nullptr;
    QPushButton* cmdcaoffsetl = nullptr;
    QPushButton* cmdsetforcalh = nullptr;
    QPushButton* cmdcaoffseth = nullptr;
    QPushButton* cmdsetforcalgainl = nullptr;
    QPushButton* cmdcalgain = nullptr;
    QPushButton* cmdsetforcalgainl2 = nullptr;
    QPushButton* cmdcalg2l = nullptr;
    QPushButton* cmdsetforcalgainh = nullptr;
    QPushButton* cmdcalgain1h = nullptr;
    QPushButton* cmdsetforcalgainh2 = nullptr;
    QPushButton* cmdcalgain2h = nullptr;
    QPushButton* cmdsetforcalhscale = nullptr;
    QPushButton* cmdcaltb = nullptr;
    QPushButton* cmdsetforlinearitycal = nullptr;
    QPushButton* cmdcalint = nullptr;
    QPushButton* cmdsetalltodefault = nullptr;
    QPushButton* cmdreadcald = nullptr;
    QPushButton* cmdwritecal = nullptr;
    QPushButton* cmdrestorebackup = nullptr;
    QPushButton* cmdclose = nullptr; // "Close"; Esc does the same

protected:
    // Esc closes the window, as its Close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QGroupBox* buildOffsetFrame();
    QGroupBox* buildGainFrame();
    QGroupBox* buildHorizontalFrame();
    QWidget* buildBottomRow();
    QLineEdit* wordBox(std::size_t index, const QString& tip);
    QPushButton* button(const QString& name, const QString& caption, const QString& tip,
                        const QString& spoken = {});
    // A set-up button for the calibration it names ("CH1 gain calibration at 200mV/div").
    QPushButton* setupButton(const char* name, const char* caption, const QString& calibration);
    // A row of a vertical frame: its caption ("@200mV/div"), then per channel the channel head
    // (with headSuffix) as the buddy of the channel's box. tip: %1 the channel, %2 the range.
    void addWordRow(QGridLayout* g, int r, const char* caption, CalField ch1, CalField ch2,
                    const char* headSuffix, const QString& tip);
    // Two buttons of a vertical frame, under the CH1 and the CH2 column.
    void addButtonRow(QGridLayout* g, int r, QPushButton* under1, QPushButton* under2);

    // Shows value in cald(index); calPending(index) takes it.
    void showWord(std::size_t index, std::int32_t value);
    void setProgress(float value);
    // A packet of the write could not be sent at word index (kCalWords: the closing word) and the
    // program is about to end: says what the flash is left with and where the backup is.
    void reportBrokenWrite(std::size_t index, const QString& backup);
    // A linearity run owns the instrument's replies: says so and answers true.
    bool refuseDuringLinearity();
    // Runs transfer with a running acquisition stopped around it; a stopped one stays stopped.
    template <typename Transfer> void paused(Transfer transfer);

    void runSetup(SetupId id);
    void calibrateGain(GainId id);
    void calibrateOffset(bool highGain);
    // False after showing why r is not stored: a measurement out of range, or no flash word.
    bool accepted(const char* title, std::size_t field, const CalResult& r,
                  const QString& outOfRange);
    void warn(const char* title, const QString& text);

    FrontPanel& m_panel;
    Acquisition& m_acq;
    InstrumentState& st;
    DeviceLink& m_link;
    Host& m_host;
    // Per set-up: its button and the calibrate button it names.
    std::array<QPushButton*, kSetupCount> m_setupButtons{};
    std::array<QPushButton*, kSetupCount> m_calibrateButtons{};
    std::array<bool, kCalWords> m_valid{};
    QPalette m_validPalette;
    float m_progress = 0.0f;
    QString m_lastBackup;
};

} // namespace kamre
