// The main window's construction, which lays out the groups of the front panel, its start-up
// and its shut-down.
#include "windows/frmMain.h"

#include "device/Transport.h"
#include "host/Host.h"
#include "panel/TimeBase.h"
#include "setup/ColorSet.h"
#include "state/ScopeState.h"
#include "windows/ControlFactory.h"
#include "windows/UserAction.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kamre {

void ComboDeviceList::clear()
{
    m_combo->clear();
}
void ComboDeviceList::addItem(const QString& text)
{
    m_combo->addItem(text);
}
int ComboDeviceList::count() const
{
    return m_combo->count();
}
QString ComboDeviceList::itemText(int index) const
{
    return m_combo->itemText(index);
}
int ComboDeviceList::currentIndex() const
{
    return m_combo->currentIndex();
}
void ComboDeviceList::setCurrentIndex(int index)
{
    m_combo->setCurrentIndex(index);
}
void ComboDeviceList::setEnabled(bool enabled)
{
    m_combo->setEnabled(enabled);
}

namespace {

QComboBox* makeDeviceCombo()
{
    return named(new QComboBox, QStringLiteral("cmbDevice"),
                 QStringLiteral("Attached USB devices; the instrument is opened from this list"),
                 QStringLiteral("USB device"));
}

} // namespace

frmMain::frmMain(Session& session, QWidget* parent)
    : QMainWindow(parent), cmbDevice(makeDeviceCombo()), st(session.state()),
      m_host(session.host()), m_session(session), m_link(session.link()),
      m_acq(session.acquisition()), m_panel(session.panel()), m_deviceList(cmbDevice),
      m_connection(m_link, m_deviceList, [this] { show(); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orlix - KAMRE  V1.6"));

    buildMenus();
    // The picture first: the groups place their markers and read-outs on it.
    QVBoxLayout* screenColumn = buildScreen();

    // The screen on the left under its trigger-position strip, the groups on the right. The
    // wheel's tabs need the whole width: up to six of them.
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(buildAcquisition(), 0, 0);
    grid->addWidget(buildVertical(), 0, 1);
    grid->addWidget(buildHorizontal(), 1, 0);
    grid->addWidget(buildTrigger(), 1, 1);
    grid->addWidget(buildAdjust(), 2, 0, 1, 2);
    grid->addWidget(buildCursor(), 3, 0);
    grid->addWidget(buildMeasurement(), 3, 1, 2, 1);
    grid->addWidget(buildDisplay(), 4, 0);
    grid->setRowStretch(5, 1);
    buildMeasurePanel();

    // Math and the references under the screen, whose traces they add.
    screenColumn->addWidget(buildMath());

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    row->addLayout(screenColumn);
    row->addWidget(panel, 1);
    setCentralWidget(central);
    focusByTabOnly(panel);
    hookRunStopKey(this);
    for (QGroupBox* group : panel->findChildren<QGroupBox*>()) hookRunStopKey(group);

    initTabs();
    connectEngine();
    connectStartUp();
    connectSetupFiles();
}

frmMain::~frmMain() = default;

void frmMain::Form_Activate()
{
    m_connection.connectDevice(st.scopeState);
}

void frmMain::connectStartUp()
{
    connect(&m_panel, &FrontPanel::startValuesGiven, this, [this] { takePictureSize(); });
    connect(&m_panel, &FrontPanel::markersPlaced, this, [this] { centreChannelMarkers(); });
    connect(&m_panel, &FrontPanel::coloursChanged, this, [this] {
        colorupdate();
        draw(255);
    });
    connect(&m_panel, &FrontPanel::startUpWheel, this, [this] { sliderupdate(); });
}

void frmMain::Form_Load()
{
    m_panel.findAutoSetupFile();
    if (!m_panel.openInstrument(m_connection)) return;
    if (!m_panel.startUp()) return;
    makegrid();
    draw(255);
    if (m_runTimer) m_acq.start();
}

void frmMain::closeApp()
{
    if (!m_session.close()) return;
    emit programEnded();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    closeApp();
    event->accept();
}

} // namespace kamre
