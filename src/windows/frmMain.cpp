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
#include <QLockFile>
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

constexpr int kExitFatal = 1;

} // namespace

frmMain::frmMain(InstrumentState& state, Transport& transport, Host& host, QWidget* parent)
    : QMainWindow(parent), cmbDevice(makeDeviceCombo()), st(state), m_transport(transport),
      m_host(host), m_link(transport, host, state), m_deviceList(cmbDevice),
      m_connection(m_link, m_deviceList, [this] { show(); })
{
    setObjectName(QStringLiteral("frmMain"));
    m_link.setAbandoned([this] { return m_closing || endRequested(); });
    // An instrument unplugged while the program runs ends it at the next write; the set-up the
    // user made is saved first, as at every end (nothing of the user's exists before the
    // start-up has finished).
    m_link.setBeforeFatalEnd([this] {
        if (st.displayReady && !m_closing) saveAutoSetupAtEnd();
    });
    setWindowTitle(QStringLiteral("Orlix - KAMRE  V1.6"));

    buildMenus();
    buildScreen(); // the picture first: the groups place their markers and read-outs on it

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

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    auto* screenColumn = new QVBoxLayout;
    screenColumn->addWidget(fraTrigPos);
    screenColumn->addWidget(Picture1);
    screenColumn->addStretch();
    row->addLayout(screenColumn);
    row->addWidget(panel, 1);
    setCentralWidget(central);
    hookRunStopKey(this);
    for (QGroupBox* group : panel->findChildren<QGroupBox*>()) hookRunStopKey(group);

    initTabs();
}

frmMain::~frmMain() = default;

frmMain::ChannelControls frmMain::channelControls(int channel)
{
    if (channel == 1)
        return {ch1vdiv,     ch1enable,  invert1,      inviatr1,    ch1text,
                ch1vdivtext, psofsetch1, lblHorDelay1, vtSuffixCH1, invSuffixCH1};
    return {ch2vdiv,     ch2enable,  invert2,      inviatr2,    ch2text,
            ch2vdivtext, psofsetch2, lblHorDelay2, vtSuffixCH2, invSuffixCH2};
}

void frmMain::Form_Activate()
{
    m_connection.connectDevice(st.scopeState);
}

void frmMain::giveStartValues()
{
    st.linCalActive = false;
    st.blockPoints = kBlockPointsDefault;
    for (std::size_t i = 0; i < kMvSlots; ++i) {
        st.samplesCH1[i] = 2048;
        st.samplesCH2[i] = 2048;
        st.mvCH1[i] = 0.0;
        st.mvCH2[i] = 0.0;
    }
    st.screenLeft = 30;
    st.screenTop = 20;
    st.intcr1vpos = 400;
    st.intcr2vpos = 100;
    st.intcr1hpos = 100;
    st.intcr2hpos = 300;
    st.scopeState = scopestate::idle;
    cmdcaloofset->setChecked(false);
    st.softOffsetCH1 = 0;
    st.softOffsetCH2 = 0;
    st.trigLevel = 2048;
    st.trigpos1 = 2048;
    st.trigpos2 = 2048;
    st.hyst1 = 0;
    st.hyst2 = 0;
    st.cursorMode = 0;
    picW = Picture1->image().width();
    picH = Picture1->image().height();
    runStartSelections();
    st.ch1textTop = 512;
    st.ch2textTop = 512;
    const int markerTop = (1024 - 512) / 2 + st.screenTop - 7;
    ch1text->move(ch1text->x(), markerTop);
    ch2text->move(ch2text->x(), markerTop);
    st.gndRowCH1 = st.gndRowCH2 = 256;
    st.centerCodeCH1 = st.centerCodeCH2 = 2048;
    for (int i = 0; i < 3; ++i)
        selectEntry(cmbMeas[std::size_t(i)], 0, [this, i] { cmbMeas_Click(i); });
    st.persisttime = 3;
    st.snapshotpath = m_host.programFolder();
}

void frmMain::runStartSelections()
{
    selectEntry(ch1vdiv, 2, [this] { ch1vdiv_Click(); });
    selectEntry(ch2vdiv, 2, [this] { ch2vdiv_Click(); });
    selectEntry(trigeredge, 0, [this] { trigeredge_Click(); });
    selectEntry(trigsource, 0, [this] { trigsource_Click(); });
    selectEntry(combocursorselect, 0, [this] { combocursorselect_Click(); });
    selectEntry(seltimediv, panel::kTimeBaseStartIndex, [this] { seltimediv_Click(); });
}

void frmMain::Form_Load()
{
    m_startedAt = m_host.now();
    // Paths are kept with '/' and shown with the platform's separators.
    const std::optional<QString> appData = m_host.environment(QStringLiteral("APPDATA"));
    st.appDataDir = appData && !appData->isEmpty() ? *appData : m_host.userConfigFolder();
    st.autoSetupFile =
        QDir::fromNativeSeparators(st.appDataDir) + QStringLiteral("/orlix/ConfigsQM7TA.TXT");

    for (;;) {
        Form_Activate();
        if (st.displayReady || endRequested()) return;
        if (m_link.pingDevice()) break;
        if (endRequested()) return;
        const MsgResult r = m_host.messageBox(
            QStringLiteral("No connection to Device, maybe it's not powered. Please check and "
                           "click <Retry>!"),
            QString(), MsgButtons::RetryCancel, MsgIcon::Warning);
        if (endRequested()) return;
        if (r != MsgResult::Retry) m_host.endProgram(kExitFatal);
        // A wrong answer leaves the device open; the retry opens it again, which a vendor
        // library may refuse for a device still open.
        m_link.closeDevice();
        st.displayReady = false;
        st.activatedOnce = false;
    }

    if (endRequested()) return;
    giveStartValues();

    setColDefault(st);
    takeAutoSetupLock();
    loadSetupFile(st.autoSetupFile);
    if (endRequested()) return;
    checkAutoSetupWritable();
    colorupdate();
    draw(255);

    st.traceWidth = 1;
    colorupdate();

    trigeredge_Click();
    trigsource_Click();
    seltimediv_Click();
    ch1vdiv_Click();
    ch2vdiv_Click();
    seltimediv_Click();
    settriger();
    seltimediv_Click();
    sliderupdate();

    if (combocursorselect->currentText() == QLatin1String("CH1")) st.cursorChannel = 1;
    if (combocursorselect->currentText() == QLatin1String("CH2")) st.cursorChannel = 2;

    ch1enable_Click();
    ch2enable_Click();
    if (endRequested()) return;

    st.delayPtsCH1 = st.acqDelayPtsCH1 =
        panel::startupDelayPoints(psofsetch1->text(), st.stepPs, st.stepFactor);
    st.delayPtsCH2 = st.acqDelayPtsCH2 =
        panel::startupDelayPoints(psofsetch2->text(), st.stepPs, st.stepFactor);

    st.displayReady = true;
    makegrid();
    draw(255);
    if (m_runTimer) Timer1->start();
}

void frmMain::closeApp()
{
    if (m_closing) return;
    m_closing = true;
    Timer1->stop();
    m_link.closeDevice();
    // Before the start-up has applied the automatic file the controls do not hold the user's
    // set-up yet, and the file on disk is the better one.
    if (st.displayReady) saveAutoSetupAtEnd();
    m_autoSetupLock.reset();
    emit programEnded();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    closeApp();
    event->accept();
}

} // namespace kamre
