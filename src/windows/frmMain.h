// The main window: the instrument's front panel. Its procedures and controls keep the names the
// rest of the program knows them by. Each group of controls has one file, which builds the
// group, connects and filters its controls and defines its handlers:
//   frmMain.cpp              construction, start-up and shut-down
//   frmMain_menus.cpp        the menu bar
//   frmMain_setupfile.cpp    set-up files: saving, loading, the File menu's two commands
//   frmMain_acquisition.cpp  RUN/STOP and status, the timer, set-up commands, both acquisitions
//   frmMain_screen.cpp       the screen picture and its labels, the Display group, drawing
//   frmMain_vertical.cpp     VERTICAL and the channel markers
//   frmMain_timebase.cpp     HORIZONTAL: time base and delays
//   frmMain_trigger.cpp      TRIGGER and the trigger level marker
//   frmMain_wheel.cpp        Adjust: the position wheel and its tabs
//   frmMain_cursors.cpp      Cursor
//   frmMain_measure.cpp      Measurement and the results panel
//   frmMain_calibration.cpp  the linearity calibration's step and the software offset
//   frmMain_export.cpp       File > ExportData
//   frmMain_snapshot.cpp     the Snapshot button: the screen saved as a bitmap or PNG file
//   frmMain_help.cpp         Help (the user guide) and About
#pragma once

#include "device/DeviceLink.h"
#include "device/Discovery.h"
#include "display/Screen.h"
#include "measure/MeasurementPanel.h"
#include "setup/SetupFile.h"
#include "state/InstrumentState.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLockFile;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;
class QTimer;

namespace kamre {

class Host;
class Transport;
class ThumbWheel;
class frmSettings;
class frmcalibration;

// cmbDevice seen as the discovery's device list.
class ComboDeviceList : public DeviceList {
public:
    explicit ComboDeviceList(QComboBox* combo) : m_combo(combo) {}
    void clear() override;
    void addItem(const QString& text) override;
    int count() const override;
    QString itemText(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    void setEnabled(bool enabled) override;

private:
    QComboBox* m_combo;
};

// The screen picture: shows the picture that draw copies into it; painting it draws nothing
// new. The image is always up to date after a draw; the widget is repainted at most about 60
// times a second, over the union of what changed since its last repaint.
class ScreenPicture : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPicture(QImage image, QWidget* parent = nullptr);
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return m_image.size(); }

    // Brings the graticule area of the image up to date with the screen's composition (only
    // the changed columns while nothing else has written to the image since the last call)
    // and schedules the repaint of what changed.
    void showComposition(const Screen& screen, const InstrumentState& st,
                         const ChangedAreas& changed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void repaintChanged();

    QImage m_image;
    // The image's cache key as the last show left it; any other write changes it.
    qint64 m_shownKey = 0;
    QRect m_changed; // not yet repainted
    QTimer m_repaintTimer;
    QElapsedTimer m_sinceRepaint;
};

// What a setting change asks of the acquisition: always a new set-up (the state word
// "changes"); with ClearData both channels' data become invalid; with WaitQuiet the handler
// then waits until the instrument has stopped sending.
enum class Changes { WaitQuiet, ClearData, ClearDataWaitQuiet };

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(InstrumentState& state, Transport& transport, Host& host, QWidget* parent = nullptr);
    ~frmMain() override;

    InstrumentState& state() { return st; }
    DeviceLink& link() { return m_link; }
    Host& host() { return m_host; }
    Screen& screen() { return m_screen; }

    // ---- start-up and shut-down (frmMain.cpp) ----
    void Form_Load();
    void Form_Activate();
    void closeApp();
    bool closing() const { return m_closing; }
    // Asked between the steps of Form_Load: once it says so, the start-up stops after the step
    // in progress (the instrument's commands give up at once) and leaves the automatic set-up
    // file as it is; the program then ends through closeApp.
    void setEndRequested(std::function<bool()> requested) { m_endRequested = std::move(requested); }
    // Whether Form_Load starts Timer1 (tests drive the ticks themselves).
    void setRunTimer(bool run) { m_runTimer = run; }

    // ---- menus (frmMain_menus.cpp) ----
    void MenuExit_Click();

    // ---- help and about (frmMain_help.cpp) ----
    // Help: opens the user guide, docs/user-guide.md beside the executable; a message names
    // the path when it is missing or no viewer could open it.
    void MenuHelp_Click();
    // About: the program's name and version, the Qt version, the transport in use and the
    // instrument's hardware and firmware IDs once they have been read.
    void MenuAbout_Click();
    // What the program talks to, as About shows it ("simulated instrument", "vendor library
    // libSiUSBXp.so", ...); set once by the program at start.
    void setTransportDescription(const QString& description)
    {
        m_transportDescription = description;
    }
    // The instrument's ID words, as the calibration window read them from its flash.
    void setInstrumentIds(quint16 hardware, quint16 firmware);

    // ---- data export (frmMain_export.cpp) ----
    // File > ExportData: the waveforms on screen and the results shown, as a CSV file.
    void ExportData_Click();

    // ---- set-up files (frmMain_setupfile.cpp) ----
    // Writes every setting to file, whole or not at all; the result says why when it could not.
    // Creates the folder of the automatic file when it is missing, whatever file is written.
    setup::WriteResult saveconfigsmon(const QString& file);
    // Applies the file line by line. A missing file is created with the current settings; a
    // line without a TAB stops the reading with a message, and a copy of the automatic file
    // is then kept beside it under its name followed by ".bad".
    void loadSetupFile(const QString& file);
    // Applies one line. An unknown key, an empty value or a value the setting cannot take
    // changes nothing.
    void setConfigVal(const QString& key, const QString& value);
    void loadconfig_Click();
    void saveconfig_Click();
    // Writes the automatic set-up file at the start (when there is none yet). A failure is
    // reported in a box (once a run): the settings will not be there at the next start.
    void saveAutoSetup();
    // Writes the automatic set-up file at the end of the program, unless another program holds
    // it; a failure goes to standard error only, so that nothing holds up the end.
    void saveAutoSetupAtEnd();

    // ---- acquisition (frmMain_acquisition.cpp) ----
    void Timer1_Timer();
    void cmdstartsweep_Click();
    void cmdstop_Click();
    void settriger();
    void setscope8ghz();
    void trigposupdate();
    void sdisplay1ghzt();
    void sdisplaych(std::int16_t channel);
    void setStatus(const QString& text, int r, int g, int b, bool repaintNow = false);

    // ---- calibration (frmMain_calibration.cpp, frmMain_menus.cpp) ----
    // One step of a running linearity calibration (state "calibrationint").
    void caldelaypstint();
    // Calibration > Software Calibrate Offset: ticked, measures each channel's software offset
    // from the last samples; unticked, clears both.
    void cmdcaloofset_Click();
    // Calibration > Edit Calibration Data: shows the calibration window without blocking; it is
    // made on first use and loaded each time it is shown anew.
    void editcal_Click();
    // The calibration window, once it has been opened (null before).
    frmcalibration* calibrationWindow() const { return m_calibration; }
    // The instrument's hardware and firmware IDs as last read (empty before the first read).
    const std::optional<InstrumentIds>& instrumentIds() const { return st.instrumentIds; }

    // ---- trace buffers and screen (frmMain_screen.cpp) ----
    void refreshCH1(std::int16_t index);
    void refreshCH2(std::int16_t index);
    void movepersistance();
    void calcPersistColors();
    void ClearTrace(std::int16_t Channel);
    void average_Click();
    void draw(std::uint8_t mask);
    void makegrid();
    void colorupdate();
    void gridenable_Click();
    void Picture1_Paint() {}
    // The inputs of the composition as the controls stand.
    ScreenInputs screenInputs() const;

    // ---- measurements (frmMain_measure.cpp) ----
    void makemeasurement();
    void showmeasurement();
    void chkMeasAnno_MouseDown(int Index);
    void chkMeasAnno_Click(int Index);
    void cmbMeas_Click(int Index);
    void Check1_Click();
    void picMeasure_Paint();

    // ---- vertical (frmMain_vertical.cpp) ----
    void ch1vdiv_Click();
    void ch2vdiv_Click();
    void ch1enable_Click();
    void ch2enable_Click();
    void invert1_Click();
    void invert2_Click();
    void inviatr1_Click();
    void inviatr2_Click();
    void ch1text_MouseDown(int Button, int Shift, double X, double Y);
    void ch1text_MouseMove(int Button, int Shift, double X, double Y);
    void ch2text_MouseDown(int Button, int Shift, double X, double Y);
    void ch2text_MouseMove(int Button, int Shift, double X, double Y);
    void ch1posupdate();
    void ch2posupdate();

    // ---- time base (frmMain_timebase.cpp) ----
    void seltimediv_Click();
    void psofsetch1_GotFocus();
    void psofsetch2_GotFocus();
    void psofsetch1_KeyPress(std::int16_t& KeyAscii);
    void psofsetch2_KeyPress(std::int16_t& KeyAscii);
    void slenps1_Click();
    void slenps2_Click();
    void delaytrttdis_LostFocus();

    // ---- trigger (frmMain_trigger.cpp) ----
    void trigsource_Click();
    void trigeredge_Click();
    void shyst_Change();
    void trzero_Click();
    void trigertext_MouseDown(int Button, int Shift, double X, double Y);
    void trigertext_MouseMove(int Button, int Shift, double X, double Y);
    void trigertext_MouseUp(int Button, int Shift, double X, double Y);
    void triglevelupdate();

    // ---- position wheel and tabs (frmMain_wheel.cpp) ----
    void TabStrip2_Click();
    void TabStrip3_Click();
    int cursorTabNumber() const; // 1-based: the selected tab of TabStrip3
    void wheelrange();
    void sliderupdate();
    void Slider1_Scroll();
    void Slider1_Change();
    // Index (1-based) of the first tab of the strip whose key is key; -1 when there is none.
    int findtab(const QTabBar* strip, const QString& key) const;

    // ---- cursors (frmMain_cursors.cpp) ----
    void combocursorselect_Click();
    void calccursors();
    QString deltacursorhor(double points);

    // ---- settings dialog and snapshots (frmMain_menus.cpp, frmMain_snapshot.cpp) ----
    // Options > Settings: shows the settings dialog without blocking, above this window.
    void mnusettings_Click();
    // The settings dialog, once it has been opened (null before).
    frmSettings* settingsDialog() const { return m_settings; }
    // "Snapshot": saves the screen picture as a bitmap file.
    void Command1_Click();
    QPushButton* Command1 = nullptr;
    QImage Picture2; // the snapshot canvas, a copy of the screen picture

    // ---- controls, under the names the rest of the program uses ----
    QTimer* Timer1 = nullptr;
    QComboBox* cmbDevice = nullptr;
    ScreenPicture* Picture1 = nullptr;
    QWidget* fraTrigPos = nullptr; // strip above the screen holding ltp2
    // Acquisition.
    QLineEdit* textstatus = nullptr;
    QLabel* lblDate = nullptr;
    QPushButton* cmdstartsweep = nullptr;
    QPushButton* cmdstop = nullptr;
    // Vertical.
    QComboBox* ch1vdiv = nullptr;
    QComboBox* ch2vdiv = nullptr;
    QCheckBox* ch1enable = nullptr;
    QCheckBox* ch2enable = nullptr;
    QCheckBox* invert1 = nullptr;
    QCheckBox* invert2 = nullptr;
    QCheckBox* inviatr1 = nullptr;
    QCheckBox* inviatr2 = nullptr;
    QLabel* ofsetch1 = nullptr;
    QLabel* ofsetch2 = nullptr;
    // Horizontal.
    QComboBox* seltimediv = nullptr;
    QLineEdit* psofsetch1 = nullptr;
    QLineEdit* psofsetch2 = nullptr;
    QCheckBox* slenps1 = nullptr;
    QCheckBox* slenps2 = nullptr;
    QLineEdit* delaytrttdis = nullptr;
    QLabel* ltp2 = nullptr;
    // Trigger.
    QComboBox* trigsource = nullptr;
    QComboBox* trigeredge = nullptr;
    QSlider* shyst = nullptr;
    QLineEdit* trtout = nullptr;
    QPushButton* trzero = nullptr;
    QLabel* trlevelmv = nullptr;
    // Display.
    QCheckBox* persist = nullptr;
    QCheckBox* eyeon = nullptr;
    QCheckBox* gridenable = nullptr;
    QCheckBox* average = nullptr;
    QCheckBox* adcspeed = nullptr;
    // Adjust.
    QTabBar* TabStrip2 = nullptr;
    ThumbWheel* Slider1 = nullptr;
    // Cursor.
    QComboBox* combocursorselect = nullptr;
    QTabBar* TabStrip3 = nullptr;
    // Measurement.
    std::array<QComboBox*, 3> cmbMeas{};
    std::array<QCheckBox*, 3> chkMeasAnno{};
    QCheckBox* Check1 = nullptr;
    // On the screen picture.
    QLabel* lblC1 = nullptr;
    QLabel* lblC2 = nullptr;
    QLabel* centerfr = nullptr;
    QLabel* ch1text = nullptr;
    QLabel* ch2text = nullptr;
    QLabel* trigertext = nullptr;
    QLabel* ch1vdivtext = nullptr;
    QLabel* ch2vdivtext = nullptr;
    QLabel* ch1label = nullptr; // channel captions of the VERTICAL group
    QLabel* ch2label = nullptr;
    QLabel* lblHorDelay1 = nullptr;
    QLabel* lblHorDelay2 = nullptr;
    QLabel* avglabel = nullptr;
    QLabel* tdivtext = nullptr;
    QWidget* picMeasure = nullptr;
    std::array<QLabel*, 3> lblMeas{};
    std::array<QLabel*, 3> lblAnnoMark{};
    std::array<QLabel*, 3> txtMeasCH1{};
    std::array<QLabel*, 3> txtMeasCH2{};
    // Menus.
    QAction* mnuLoadSetup = nullptr;
    QAction* mnuSaveSetup = nullptr;
    QAction* mnuExportData = nullptr;
    QAction* mnuExit = nullptr;
    QAction* cmdcaloofset = nullptr; // "Software Calibrate Offset", checkable
    QAction* mnuEditCalibration = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;

    // ---- window variables ----
    std::int16_t currentPoint = 0;
    bool showTrigLine = false;
    std::int32_t trigLineMs = 0;
    bool delayChanged = false;
    bool trigDragging = false;
    std::int32_t markerGrab = 0;
    QString vtSuffixCH1, vtSuffixCH2, invSuffixCH1, invSuffixCH2;
    std::int32_t picW = 0, picH = 0;
    MeasMarks marks; // markCH1A, markCH1B, markCH2A, markCH2B
    MeasurementPanelModel panelModel;

signals:
    // Emitted by closeApp when the program should leave its event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool endRequested() const { return m_endRequested && m_endRequested(); }
    // Takes the automatic set-up file for this run, or says that another program has it.
    void takeAutoSetupLock();
    // At the start: says at once when the automatic file could not be written at the end.
    void checkAutoSetupWritable();
    // The box (once a run) and the line on standard error that say the settings are not kept.
    void reportUnsavableAutoSetup(const QString& reason);

    // The controls of one channel's twins (channel 1 or 2).
    struct ChannelControls {
        QComboBox* vdiv;
        QCheckBox* enable;
        QCheckBox* invert;
        QCheckBox* viaTrigger;
        QLabel* marker;
        QLabel* vdivtext;
        QLineEdit* delay;
        QLabel* delayCaption;
        QString& vtSuffix;
        QString& invSuffix;
    };
    ChannelControls channelControls(int channel);

    // ---- set-up files ----
    // What a file holds under key: one value, or for "chkmeasanno" one per ticked box.
    std::vector<setup::SetupValue> configValues(setup::SetupKey key);

    // ---- construction: each group's builder (in the group's file) ----
    void buildMenus();
    void buildScreen();
    QGroupBox* buildAcquisition();
    QGroupBox* buildVertical();
    QGroupBox* buildHorizontal();
    QGroupBox* buildTrigger();
    QGroupBox* buildDisplay();
    QGroupBox* buildAdjust();
    QGroupBox* buildCursor();
    QGroupBox* buildMeasurement();
    void buildMeasurePanel();
    QPushButton* buildSnapshotButton();
    // Start values of the window's start-up, in their order.
    void giveStartValues();
    // Runs the handlers of the lists that the start-up set to their first entry, as a user's
    // selection would, also where the list showed that entry already.
    void runStartSelections();

    // ---- acquisition ----
    // Converts and stores one reply for a channel at point i.
    void storePoint(int channel, int i, std::int16_t code);
    // The next block request after a block or a failed poll of channel.
    void restartBlock(std::int16_t channel);
    void pointReadFailed();
    // A block of channel that did not arrive whole, or did not arrive at all.
    void blockFailed(std::int16_t channel);
    // Space on widget presses RUN or STOP.
    void hookRunStopKey(QWidget* widget);
    // Sends a block request for channel with the averaging and speed check boxes; the byte
    // count of the previous poll starts again from 0.
    void requestBlock(std::int32_t points, std::int16_t channel);
    // The state word "changes", with what the change asks for.
    void raiseChanges(Changes what);

    // ---- vertical ----
    void applyVdiv(int channel);
    void posupdate(int channel);
    void enableChannel(int channel);
    void invertChannel(int channel);
    void markerDown(int channel, int Button, double Y);
    void markerMove(int channel, int Button, double Y);

    // ---- time base ----
    void delayKeyPress(int channel, std::int16_t& KeyAscii);
    // The wheel moved on "Hor. Position"; final: its value was committed (Change).
    void hposWheel(bool final);

    // ---- position wheel and tabs ----
    // Creates the tabs of both strips (the time base adds "Hor. Position").
    void initTabs();
    // Key of TabStrip2's selected tab; empty when the strip has no tabs.
    QString positionKey() const;
    // Inserts or removes the "Hor. Position" tab to suit pointSweep; true when that changed the
    // selected tab.
    bool syncHposTab();

    frmSettings* m_settings = nullptr;       // a child of this window
    frmcalibration* m_calibration = nullptr; // likewise

    // ---- help and about ----
    QString m_transportDescription;

    InstrumentState& st;
    Transport& m_transport;
    Host& m_host;
    DeviceLink m_link;
    ComboDeviceList m_deviceList;
    DeviceConnection m_connection;
    Screen m_screen;
    bool m_closing = false;
    bool m_autoSetupFailureShown = false;
    std::function<bool()> m_endRequested;
    // Held from the start-up to the end while this program keeps its settings in the automatic
    // file; null when another program holds it (this one then never writes it).
    std::unique_ptr<QLockFile> m_autoSetupLock;
    bool m_autoSetupHeldElsewhere = false;
    // When Form_Load began: temporary files older than this are leftovers of earlier runs.
    QDateTime m_startedAt;
    bool m_runTimer = true;
    // Depth of Timer1_Timer calls in progress; a nested tick does no state work.
    int m_tickDepth = 0;
    // The marker heights (volts) that ofsetch1 and ofsetch2 show, NaN before the first draw.
    std::array<double, 2> m_markerVolts{std::nan(""), std::nan("")};
    // Blocks of CH1 and of CH2 in a row that did not arrive whole (counted up to the number
    // that shows in the status).
    std::array<int, 2> m_blockFailures{};
    // Point-by-point sweeps in a row that ended on a point that did not come back.
    int m_pointFailures = 0;
    // A command of the set-up in progress was not acknowledged.
    bool m_setupFailed = false;
    // Acquisition stopped because the instrument did not answer its set-up (until RUN).
    bool m_noAnswer = false;
};

} // namespace kamre
