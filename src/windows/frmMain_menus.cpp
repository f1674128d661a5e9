// The main window's menu bar: File, View, Calibration, Options, Help and About.
#include "windows/frmMain.h"

#include "windows/frmSettings.h"
#include "windows/frmSpectrum.h"
#include "windows/frmcalibration.h"

#include <QAction>
#include <QMenuBar>

namespace kamre {

void frmMain::buildMenus()
{
    // Each command is named as the rest of the program knows it.
    const auto command = [](auto* menu, const char* text, const char* name) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    mnuLoadSetup = command(file, "Load Setup", "mnuLoadSetup");
    mnuLoadSetup->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    mnuSaveSetup = command(file, "Save Setup", "mnuSaveSetup");
    mnuSaveSetup->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    mnuExportData = command(file, "ExportData", "mnuExportData");
    mnuExportData->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    buildLogMenu(file);
    file->addSeparator();
    mnuExit = command(file, "Exit", "MenuExit");
    mnuExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));

    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    mnuSpectrum = command(view, "Spectrum", "mnuSpectrum");

    QMenu* cal = menuBar()->addMenu(QStringLiteral("Calibration"));
    cmdcaloofset = command(cal, "Software Calibrate Offset", "cmdcaloofset");
    cmdcaloofset->setCheckable(true);
    mnuEditCalibration = command(cal, "Edit Calibration Data", "mnuEditCalibration");

    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    mnuSettings = command(options, "Settings", "mnuSettings");
    mnuHelp = command(menuBar(), "Help", "mnuHelp");
    mnuAbout = command(menuBar(), "About", "mnuAbout");

    connect(mnuLoadSetup, &QAction::triggered, this, [this] { loadconfig_Click(); });
    connect(mnuSaveSetup, &QAction::triggered, this, [this] { saveconfig_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { MenuExit_Click(); });
    connect(mnuExportData, &QAction::triggered, this, [this] { ExportData_Click(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { MenuHelp_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { MenuAbout_Click(); });
    connect(mnuSettings, &QAction::triggered, this, [this] { mnusettings_Click(); });
    connect(mnuEditCalibration, &QAction::triggered, this, [this] { editcal_Click(); });
    connect(mnuSpectrum, &QAction::triggered, this, [this] { mnuSpectrum_Click(); });
    // The tick is the correction's state and the handler sets it: the tick that a click on a
    // checkable item gives is taken back first.
    connect(&m_panel, &FrontPanel::softwareOffsetChanged, this,
            [this](bool on) { cmdcaloofset->setChecked(on); });
    connect(cmdcaloofset, &QAction::triggered, this, [this](bool checked) {
        cmdcaloofset->setChecked(!checked);
        cmdcaloofset_Click();
    });
}

void frmMain::MenuExit_Click()
{
    closeApp();
}

void frmMain::mnusettings_Click()
{
    if (!m_settings) m_settings = new frmSettings(m_session, this);
    m_settings->showLoaded();
}

void frmMain::mnuSpectrum_Click()
{
    if (!m_spectrum) m_spectrum = new frmSpectrum(m_session, this);
    m_spectrum->showRaised();
}

void frmMain::editcal_Click()
{
    if (!m_calibration) m_calibration = new frmcalibration(m_session, this);
    m_calibration->showLoaded();
}

} // namespace kamre
