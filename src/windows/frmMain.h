// The main window: the instrument's front panel. Its procedures and controls keep the names the
// rest of the program knows them by. Each group of controls has one file, which builds the
// group, connects and filters its controls and defines its handlers:
//   frmMain.cpp              construction, start-up and shut-down
//   frmMain_menus.cpp        the menu bar
//   frmMain_setupfile.cpp    set-up files: saving, loading, the File menu's two commands
//   frmMain_acquisition.cpp  RUN/STOP and status, the timer, set-up commands, both acquisitions
//   frmMain_screen.cpp       the screen picture, the Display group, drawing
//   frmMain_vertical.cpp     VERTICAL and the channel markers
//   frmMain_timebase.cpp     HORIZONTAL: time base and delays
//   frmMain_trigger.cpp      TRIGGER and the trigger level marker
//   frmMain_wheel.cpp        Adjust: the position wheel and its tabs
//   frmMain_cursors.cpp      Cursor
//   frmMain_measure.cpp      Measurement and the results panel
//   frmMain_calibration.cpp  the linearity calibration's step and the software offset
//   frmMain_export.cpp       File > ExportData
//   frmMain_log.cpp          File > Log Measurements... and Stop Logging
//   frmMain_snapshot.cpp     the Snapshot button: the screen saved as a bitmap or PNG file
//   frmMain_help.cpp         Help (the user guide) and About
//   frmMain_refmath.cpp      Math and the references REF1, REF2
#pragma once

#include "acquisition/Acquisition.h"
#include "device/DeviceLink.h"
#include "device/Discovery.h"
#include "display/Screen.h"
#include "export/MeasurementLog.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/Session.h"
#include "measure/MeasurementPanel.h"
#include "setup/RecentFolders.h"
#include "setup/SetupFile.h"
#include "state/InstrumentState.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTabBar;
class QTimer;
class QVBoxLayout;

namespace kamre {

namespace panel {
struct WheelSources;
}

class Host;
class Transport;
class ThumbWheel;
class frmSettings;
class frmcalibration;
class frmSpectrum;
class frmStatistics;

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

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The window over the program's session, which main made and outlives it.
    explicit frmMain(Session& session, QWidget* parent = nullptr);
    ~frmMain() override;

    InstrumentState& state() { return st; }
    DeviceLink& link() { return m_link; }
    Host& host() { return m_host; }
    Screen& screen() { return m_screen; }
    // The engine and the front-panel model the window shows and forwards its controls to.
    Acquisition& acquisition() { return m_acq; }
    FrontPanel& frontPanel() { return m_panel; }

    // ---- start-up and shut-down (frmMain.cpp) ----
    void Form_Load();
    void Form_Activate();
    void closeApp();
    bool closing() const { return m_session.closing(); }
    // Asked between the steps of Form_Load: once it says so, the start-up stops after the step
    // in progress (the instrument's commands give up at once) and leaves the automatic set-up
    // file as it is; the program then ends through closeApp.
    void setEndRequested(std::function<bool()> requested)
    {
        m_panel.setEndRequested(std::move(requested));
    }
    // Whether Form_Load starts Timer1 (tests drive the ticks themselves).
    void setRunTimer(bool run) { m_runTimer = run; }

    // ---- menus (frmMain_menus.cpp) ----
    void MenuExit_Click();
    // View > Spectrum: shows the spectrum window without blocking, made on first use; a second
    // choice brings the same window to the front.
    void mnuSpectrum_Click();
    // The spectrum window, once it has been opened (null before).
    frmSpectrum* spectrumWindow() const { return m_spectrum; }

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
    // The remote control as the title shows it ("remote control on 127.0.0.1:5025, 1 client");
    // empty: off. notice: what About adds about it (that anyone reaching a port open beyond
    // this machine can drive the instrument), empty for none.
    void setRemoteStatus(const QString& status, const QString& notice = QString());
    // The screen picture as a snapshot takes it (drawn anew, every caption and panel on it, not
    // inverted).
    QImage screenPicture();

    // ---- data export (frmMain_export.cpp) ----
    // File > ExportData: the waveforms on screen and the results shown, as a CSV file.
    void ExportData_Click();

    // ---- measurement log (frmMain_log.cpp) ----
    // File > "Log Measurements...": a CSV file chosen (an existing one is appended to) gets a
    // row per analysis counted, until File > "Stop Logging" or a write that fails.
    void mnuLogMeasurements_Click();
    void mnuStopLogging_Click();
    const MeasurementLogFile& measurementLog() const { return m_log; }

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

    // ---- acquisition (frmMain_acquisition.cpp): forwards to the engine ----
    void Timer1_Timer();
    void cmdstartsweep_Click();
    void cmdstop_Click();
    void settriger();
    void setscope8ghz();
    void sdisplay1ghzt();
    void sdisplaych(std::int16_t channel);

    // ---- calibration (frmMain_calibration.cpp, frmMain_menus.cpp) ----
    // One step of a running linearity calibration (state "calibrationint").
    void caldelaypstint();
    // A linearity run that the state word left before its end point: the calibration window
    // says it stopped.
    void linearityLeftEarly();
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
    // The screen picture's place on the desktop, which other windows keep clear of.
    QRect screenArea() const;

    // ---- measurements (frmMain_measure.cpp) ----
    void makemeasurement();
    void showmeasurement();
    void chkMeasAnno_MouseDown(int Index);
    void chkMeasAnno_Click(int Index);
    void cmbMeas_Click(int Index);
    void Check1_Click();
    void picMeasure_Paint();
    // "Statistics...": shows the statistics view beside the window.
    void cmdStatistics_Click();
    // The statistics view, once it has been opened (null before).
    frmStatistics* statisticsWindow() const { return m_statistics; }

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
    // The trigger position mark above the screen follows the trigger position box.
    void trigposupdate();

    // ---- trigger (frmMain_trigger.cpp) ----
    void trigsource_Click();
    void trigeredge_Click();
    void shyst_Change();
    void trzero_Click();
    void trigertext_MouseDown(int Button, int Shift, double X, double Y);
    void trigertext_MouseMove(int Button, int Shift, double X, double Y);
    void trigertext_MouseUp(int Button, int Shift, double X, double Y);
    void triglevelupdate();
    void showTriggerSource(bool known, const QString& caption);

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

    // ---- math trace and references (frmMain_refmath.cpp) ----
    void chkMath_Click();
    void cmbMathOp_Click();
    void cmbMathScale_Click();
    void sldMathPos_Change();
    // Index 0 for REF1, 1 for REF2.
    void chkRef_Click(int Index);
    // "Save to REF1": the channel chosen under "From" kept in the reference.
    void cmdRefSave_Click(int Index);
    // A reference read from a file the user chooses; a file that is not a waveform is refused
    // with a message naming its line, and the reference stays as it was.
    void cmdRefOpen_Click(int Index);
    // The reference written to a file the user chooses, in the CSV format of the export.
    void cmdRefFile_Click(int Index);
    // The traces over the channels as the model has them now, in screen points and colours.
    std::vector<OverlayTrace> overlayTraces() const;

    // ---- settings dialog and snapshots (frmMain_menus.cpp, frmMain_snapshot.cpp) ----
    // Options > Settings: shows the settings dialog without blocking, above this window.
    void mnusettings_Click();
    // The settings dialog, once it has been opened (null before).
    frmSettings* settingsDialog() const { return m_settings; }
    // "Snapshot": saves the screen picture as a bitmap file.
    void Command1_Click();

    // What tests read of the window's own work: the marks of the annotated measurement, the
    // results panel as last built, the snapshot canvas (Picture2), the pointer's offset in a
    // grabbed marker and whether the trigger marker is being dragged.
    const MeasMarks& measurementMarks() const { return marks; }
    const MeasurementPanelModel& measurementPanel() const { return panelModel; }
    const QImage& snapshotPicture() const { return Picture2; }
    std::int32_t markerGrabOffset() const { return markerGrab; }
    bool draggingTrigger() const { return trigDragging; }
    const QString& vtSuffix(int channel) const { return channel == 1 ? vtSuffixCH1 : vtSuffixCH2; }

signals:
    // Emitted by closeApp when the program should leave its event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- controls, under the names the rest of the program uses; each group's file builds,
    // connects and changes its own ----
    QPushButton* Command1 = nullptr;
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
    QCheckBox* chkAverage = nullptr; // averaging over sweeps in the program
    QComboBox* cmbAvgCount = nullptr;
    QComboBox* cmbAvgMode = nullptr;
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
    QPushButton* cmdStatistics = nullptr;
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
    QLabel* lblAvgCount = nullptr; // "Avg 12/64" while averaging is on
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
    QAction* mnuLogMeasurements = nullptr;
    QAction* mnuStopLogging = nullptr;
    QAction* mnuExit = nullptr;
    QAction* cmdcaloofset = nullptr; // "Software Calibrate Offset", checkable
    QAction* mnuEditCalibration = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuSpectrum = nullptr; // View > "Spectrum"

    // Math and references.
    QCheckBox* chkMath = nullptr;
    QComboBox* cmbMathOp = nullptr;
    QComboBox* cmbMathScale = nullptr;
    QSlider* sldMathPos = nullptr;
    QComboBox* cmbRefSource = nullptr;
    std::array<QCheckBox*, 2> chkRef{};
    std::array<QPushButton*, 2> cmdRefSave{};
    std::array<QPushButton*, 2> cmdRefOpen{};
    std::array<QPushButton*, 2> cmdRefFile{};
    QLabel* lblMathCaption = nullptr;
    std::array<QLabel*, 2> lblRefCaption{};
    // The results panel's third column: the measurements of MATH or a reference.
    QWidget* picMeasureTrace = nullptr;
    QLabel* lblMeasTraceName = nullptr;
    std::array<QLabel*, 3> txtMeasTrace{};

    // ---- window variables ----
    QImage Picture2; // the snapshot canvas, a copy of the screen picture
    bool trigDragging = false;
    std::int32_t markerGrab = 0;
    QString vtSuffixCH1, vtSuffixCH2, invSuffixCH1, invSuffixCH2;
    std::int32_t picW = 0, picH = 0;
    MeasMarks marks; // markCH1A, markCH1B, markCH2A, markCH2B
    MeasurementPanelModel panelModel;

    // ---- set-up files ----
    void connectSetupFiles();
    // A loaded setting that only the window shows goes onto its control, whose handler runs.
    void applyViewSetting(setup::SetupKey key);
    // The settings that follow the window's own controls, stored before a save.
    void storeViewSettings();
    // A loaded setting that a group shows; each group's own (in the group's file) goes onto its
    // controls.
    void applyDisplaySetting(setup::SetupKey key);
    void applyHorizontalSetting(setup::SetupKey key);
    void applyMeasurementSetting(setup::SetupKey key);
    void applyCursorSetting(setup::SetupKey key);
    void applyWheelSetting(setup::SetupKey key);
    // A loaded annotation: that slot's box is checked as by a left click.
    void loadAnnotation(int index);
    // Each group's share of storeViewSettings.
    void storeDisplaySettings(PanelSettings& s) const;
    void storeHorizontalSettings(PanelSettings& s) const;
    void storeMeasurementSettings(PanelSettings& s) const;
    void storeCursorSettings(PanelSettings& s) const;
    void storeWheelSettings(PanelSettings& s) const;
    // Set-up dialogs open in the folder of the last set-up chosen, at first in the folder of the
    // automatic file.
    QString setupDialogFolder() const;

    // ---- construction: each group's builder (in the group's file) ----
    void buildMenus();
    // The screen column: the trigger-position strip above the picture.
    QVBoxLayout* buildScreen();
    QGroupBox* buildAcquisition();
    QGroupBox* buildVertical();
    QGroupBox* buildHorizontal();
    QGroupBox* buildTrigger();
    QGroupBox* buildDisplay();
    // The averaging controls of the Display group, placed from row in its grid on.
    void buildAverage(QGridLayout* grid, int row);
    // The averaging controls and the count caption as the model has them.
    void showAverage();
    QGroupBox* buildAdjust();
    QGroupBox* buildCursor();
    QGroupBox* buildMeasurement();
    QGroupBox* buildMath();
    // The math and reference controls and captions follow the model.
    void showMathAndReferences();
    void colourMathAndReferences();
    // The third column of the results panel follows the panel's rows (after showmeasurement).
    void showTraceMeasurements();
    void buildMeasurePanel();
    QPushButton* buildSnapshotButton();
    // The window's part of the start-up, following the model's.
    void connectStartUp();

    // ---- screen ----
    // A label at a fixed spot of the screen picture; a widget on it; a label on the strip
    // above it.
    QLabel* placeOnScreen(const QString& name, const QString& text, int left, int top, int width,
                          int height, const QString& tip = {});
    QWidget* newScreenPanel();
    QLabel* newTrigPosMark(const QString& text);
    // picW and picH from the picture's image.
    void takePictureSize();
    // The picture's area as the user sees it, with every label and panel on it.
    QImage shownPicture() const;

    // ---- measurements ----
    void measurementInputs(ScreenInputs& in) const;
    // Whether the Display box shows the results panel.
    bool measurementsShown() const;
    void colourMeasurePanel();
    void colourMeasurements();
    void repaintMeasurePanel();

    // ---- acquisition ----
    // The window follows the engine's and the model's signals.
    void connectEngine();
    // The status as the engine reports it, in its text and colour.
    void showStatus(const AcqStatus& status, bool repaintNow);
    // What every tick shows after the engine's work: the date.
    void tickHousekeeping();
    // The whole picture the engine found due: the traces placed anew when realigned, the
    // measurement panel, the screen.
    void showCompletePicture(bool realigned);
    // Space on widget presses RUN or STOP.
    void hookRunStopKey(QWidget* widget);
    // The state word "changes", with what the change asks for.
    void raiseChanges(Changes what) { m_acq.raiseChanges(what); }

    // ---- vertical ----
    // The controls of one channel's twins (channel 1 or 2).
    struct VerticalControls {
        QComboBox* vdiv;
        QCheckBox* enable;
        QCheckBox* invert;
        QCheckBox* viaTrigger;
        QLabel* marker;
        QLabel* vdivtext;
        QString& vtSuffix;
        QString& invSuffix;
    };
    VerticalControls verticalControls(int channel);
    // Whether the channel's On box is ticked.
    bool channelShown(int channel) const;
    // The channel's selected volts/div entry.
    QString vdivEntry(int channel) const;
    void verticalInputs(ScreenInputs& in) const;
    // The markers' heights in volts beside the On boxes.
    void showMarkerVolts(const MarkerLabels& m);
    // The channel markers at the graticule's edge, CH2> clear of CH1>.
    void placeChannelMarkers(const MarkerLabels& m);
    // Both markers at the middle of the screen.
    void centreChannelMarkers();
    void colourVertical();
    // The window's part of a volts/div the engine applied: the list, captions, cursors, picture.
    void showVdiv(int channel);
    void posupdate(int channel);
    // The marker of a channel whose position the model placed, and its trace.
    void showPosition(int channel, double markerTop);
    void enableChannel(int channel);
    void invertChannel(int channel);
    void markerDown(int channel, int Button, double Y);
    void markerMove(int channel, int Button, double Y);
    // A channel marker's own top in the screen picture, whatever it is drawn with.
    int markerTop(int channel) const;
    // Draws CH2> beside CH1> while the two would overlap, so that both read whole.
    void separateMarkers();

    // ---- time base ----
    // A channel's delay box and its caption on the screen (channel 1 or 2).
    struct DelayControls {
        QLineEdit* delay;
        QLabel* delayCaption;
    };
    DelayControls delayControls(int channel);
    // The selected time/div entry.
    QString timeDivText() const;
    // A channel's delay box's text (channel 1 or 2).
    QString delayEntry(int channel) const;
    // The delay boxes and their wheel boxes, for the wheel.
    void wheelDelaySources(panel::WheelSources& s) const;
    void colourHorizontal();
    // The window's part of a time base the model set: captions, tabs, wheel, traces.
    void showTimeBase();
    void delayKeyPress(int channel, std::int16_t& KeyAscii);
    // The wheel moved on "Hor. Position"; final: its value was committed (Change).
    void hposWheel(bool final);

    // ---- trigger ----
    void triggerInputs(ScreenInputs& in) const;
    // The level marker and its read-out, when the drawing placed the marker.
    void showTriggerMarker(const MarkerLabels& m);
    void colourTrigger();

    // ---- acquisition ----
    void colourAcquisition();

    // ---- cursors ----
    // Creates the cursor type strip's tabs, no cursors selected and their read-outs hidden.
    void initCursorTabs();
    void showCursorReadouts(bool visible);
    void colourCursors();

    // ---- position wheel and tabs ----
    // Selects TabStrip2's tab at index (0-based) or with key; its click handling follows.
    void selectPositionIndex(int index);
    void selectPositionTab(const QString& key);
    int wheelValue() const;
    // A different value raises the wheel's Change.
    // The wheel shows value when it is on the tab of key, without moving its quantity (the
    // model has set it already).
    void showWheelValue(const QString& key, int value);
    void setWheelValue(int value);
    struct WheelRange {
        int min;
        int max;
    };
    WheelRange wheelRange() const;
    // Creates the tabs of both strips (the time base adds "Hor. Position").
    void initTabs();
    // Key of TabStrip2's selected tab; empty when the strip has no tabs.
    QString positionKey() const;
    // Inserts or removes the "Hor. Position" tab to suit pointSweep; true when that changed the
    // selected tab.
    bool syncHposTab();

    frmSettings* m_settings = nullptr;       // a child of this window
    frmcalibration* m_calibration = nullptr; // likewise
    frmSpectrum* m_spectrum = nullptr;       // likewise

    // ---- measurement log ----
    void buildLogMenu(QMenu* file);
    // One row for an analysis the statistics counted; a failed write ends the log with a
    // message.
    void logAnalysis();
    // The menu's two commands and the title follow the log.
    void showLogging();
    // "logging to file.csv, 12 rows" while the log runs, empty otherwise.
    QString loggingStatus() const;
    MeasurementLogFile m_log;
    std::int64_t m_logStartUs = 0;
    frmStatistics* m_statistics = nullptr; // a child of this window

    // ---- help and about ----
    // The title: the program, then the remote control's and the log's status when they run.
    void showTitle();
    QString m_remoteStatus;
    QString m_transportDescription;
    QString m_remoteNotice;

    InstrumentState& st;
    Host& m_host;
    Session& m_session;
    DeviceLink& m_link;
    Acquisition& m_acq;
    FrontPanel& m_panel;
    ComboDeviceList m_deviceList;
    DeviceConnection m_connection;
    Screen m_screen;
    // The folders the snapshot, export and set-up dialogs last used.
    setup::RecentFolders m_recentFolders;
    bool m_runTimer = true;
    // The marker heights (volts) that ofsetch1 and ofsetch2 show, NaN before the first draw.
    std::array<double, 2> m_markerVolts{std::nan(""), std::nan("")};
    // Pixels CH2> is drawn away from its own top, so as not to cover CH1> (separateMarkers).
    int m_ch2MarkerShift = 0;
};

} // namespace kamre
