// The main window: the instrument's front panel. Its procedures keep the names the rest of the
// program knows them by; they are defined in the files of the subsystems they belong to.
#pragma once

#include "acquisition/InstrumentState.h"
#include "device/DeviceLink.h"
#include "device/Discovery.h"

#include <QMainWindow>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace kamre {

class Host;
class Transport;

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

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(InstrumentState& state, Transport& transport, Host& host, QWidget* parent = nullptr);
    ~frmMain() override;

    InstrumentState& state() { return st; }
    DeviceLink& link() { return m_link; }
    Host& host() { return m_host; }

    // Start-up: connection loop with the link test, start values, first picture.
    void Form_Load();
    // The window's activation: discovery on its first run only.
    void Form_Activate();
    // Closes the device and ends the program.
    void closeApp();
    // True once closeApp has run; the window is then gone for the program.
    bool closing() const { return m_closing; }

    // Acquisition state machine.
    void Timer1_Timer();
    void cmdstartsweep_Click();
    void cmdstop_Click();
    // Set-up commands.
    void settriger();
    void setscope8ghz();
    void trigposupdate();
    // Point-by-point sweep on the slow time bases, block poll on the fast ones.
    void sdisplay1ghzt();
    void sdisplaych(std::int16_t channel);

    // Vertical and time-base handlers that the acquisition re-runs at every set-up.
    void ch1vdiv_Click();
    void ch2vdiv_Click();
    void seltimediv_Click();

    // Shows a status text on its background colour and repaints it at once.
    void setStatus(const QString& text, int r, int g, int b, bool repaintNow = false);

    // Controls, under the names the rest of the program uses.
    QComboBox* cmbDevice = nullptr;
    QTimer* Timer1 = nullptr;
    QLineEdit* textstatus = nullptr;
    QLabel* lblDate = nullptr;
    QPushButton* cmdstartsweep = nullptr;
    QPushButton* cmdstop = nullptr;
    QComboBox* ch1vdiv = nullptr;
    QComboBox* ch2vdiv = nullptr;
    QCheckBox* ch1enable = nullptr;
    QCheckBox* ch2enable = nullptr;
    QCheckBox* invert1 = nullptr;
    QCheckBox* invert2 = nullptr;
    QCheckBox* inviatr1 = nullptr;
    QCheckBox* inviatr2 = nullptr;
    QComboBox* seltimediv = nullptr;
    QLineEdit* psofsetch1 = nullptr;
    QLineEdit* psofsetch2 = nullptr;
    QComboBox* trigsource = nullptr;
    QComboBox* trigeredge = nullptr;
    QSlider* shyst = nullptr;
    QLineEdit* trtout = nullptr;
    QLineEdit* delaytrttdis = nullptr;
    QLabel* ltp2 = nullptr;
    QCheckBox* average = nullptr;
    QCheckBox* adcspeed = nullptr;
    QLabel* ch1vdivtext = nullptr;
    QLabel* ch2vdivtext = nullptr;
    QLabel* tdivtext = nullptr;

    // Window variables shared by the acquisition and the screen.
    std::int16_t currentPoint = 0;
    bool showTrigLine = false;
    std::int32_t trigLineMs = 0;
    bool delayChanged = false;
    QString vtSuffixCH1, vtSuffixCH2, invSuffixCH1, invSuffixCH2;

    // One step of a running linearity calibration (state "calibrationint").
    std::function<void()> onCalibrationStep;

signals:
    // Emitted by closeApp when the program should leave its event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QGroupBox* buildVertical();
    QGroupBox* buildHorizontal();
    QGroupBox* buildTrigger();
    QGroupBox* buildAcquire();
    void refreshCH1(std::int16_t index);
    void refreshCH2(std::int16_t index);
    void draw(std::uint8_t mask);
    void movepersistance();
    void makemeasurement();
    void showmeasurement();
    // Converts and stores one reply for a channel at point i.
    void storePoint(int channel, int i, std::int16_t code);
    // Restart of the block acquisition for channel c.
    void restartBlock(std::int16_t channel);
    bool applyVdiv(int channel);
    // Depth of Timer1_Timer calls in progress; a nested tick does no state work.
    int m_tickDepth = 0;

    InstrumentState& st;
    Transport& m_transport;
    Host& m_host;
    DeviceLink m_link;
    ComboDeviceList m_deviceList;
    DeviceConnection m_connection;
    bool m_closing = false;
};

} // namespace kamre
