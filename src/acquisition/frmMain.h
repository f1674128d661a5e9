// The main window: the instrument's front panel. Its procedures keep the names the rest of the
// program knows them by; they are defined in the files of the subsystems they belong to.
#pragma once

#include "acquisition/InstrumentState.h"
#include "device/DeviceLink.h"
#include "device/Discovery.h"

#include <QMainWindow>

class QComboBox;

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

    QComboBox* cmbDevice = nullptr;

signals:
    // Emitted by closeApp when the program should leave its event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();

    InstrumentState& st;
    Transport& m_transport;
    Host& m_host;
    DeviceLink m_link;
    ComboDeviceList m_deviceList;
    DeviceConnection m_connection;
    bool m_closing = false;
};

} // namespace kamre
