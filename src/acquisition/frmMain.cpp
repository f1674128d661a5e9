// The main window's construction, start-up and shut-down.
#include "acquisition/frmMain.h"

#include "device/Transport.h"
#include "host/Host.h"
#include "panel/TimeBase.h"
#include "setup/ColorSet.h"
#include "util/Rounding.h"
#include "widgets/ThumbWheel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>

namespace kamre {

// Brings the main window up and down and routes its input. The constructor only builds the widgets
// and connects them to their handlers; Form_Load must follow, and it repeats the connection
// attempt until the device answers, then applies start values, colours and the saved set-up. Only
// after that does it set displayReady and start the polling timer. closeApp stops the timer,
// closes the device and saves the set-up. ComboDeviceList lets the connection code fill and read
// the device combo without handling the widget itself.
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

// The combo has no parent yet, so nothing deletes it until a layout or parent widget takes it
// over.
QComboBox* makeDeviceCombo()
{
    auto* c = new QComboBox;
    c->setObjectName(QStringLiteral("cmbDevice"));
    c->setAccessibleName(QStringLiteral("cmbDevice"));
    c->setToolTip(QStringLiteral("Attached USB devices; the instrument is opened from this list"));
    return c;
}

constexpr int kExitFatal = 1;

} // namespace

// Members are initialised in the order the class declares them, whatever the order here. cmbDevice
// must therefore be declared before m_deviceList, which wraps it, and m_link and m_deviceList
// before m_connection, which is given both. In the body, buildWindow comes before connectHandlers
// because connecting needs existing widgets.
frmMain::frmMain(InstrumentState& state, Transport& transport, Host& host, QWidget* parent)
    : QMainWindow(parent), cmbDevice(makeDeviceCombo()), st(state), m_transport(transport),
      m_host(host), m_link(transport, host, state), m_deviceList(cmbDevice),
      m_connection(m_link, m_deviceList, [this] { show(); })
{
    setObjectName(QStringLiteral("frmMain"));
    setAccessibleName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orlix - KAMRE  V1.6"));
    buildWindow();
    connectHandlers();
    initTabs();
}

frmMain::~frmMain() = default;

void frmMain::Form_Activate()
{
    m_connection.connectDevice(st.scopeState);
}

// Runs with the handlers already connected, so each setCurrentIndex that really changes a combo
// calls its handler at once, in the middle of this method. Values set further down are not yet in
// place for that handler.
void frmMain::giveStartValues()
{
    st.linCalActive = false;
    st.blockPoints = 650;
    // Fills elements 0 to 650 with the zero line, code 2048 being 0 V. That is the full length of
    // the millivolt arrays but only the first part of the longer sample arrays.
    for (std::size_t i = 0; i <= 650; ++i) {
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
    st.scopeState = QStringLiteral("idle");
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
    ch1vdiv->setCurrentIndex(2);
    ch2vdiv->setCurrentIndex(2);
    trigeredge->setCurrentIndex(0);
    trigsource->setCurrentIndex(0);
    combocursorselect->setCurrentIndex(0);
    seltimediv->setCurrentIndex(panel::kTimeBaseStartIndex);
    st.ch1textTop = 512;
    st.ch2textTop = 512;
    // Needs screenTop from above. Position 512 on the 0..1024 scale lies on row 256, the same row
    // as gndRow below, so the markers' top is 256 + 20 - 7 = 269.
    const int markerTop = (1024 - 512) / 2 + st.screenTop - 7;
    ch1text->move(ch1text->x(), markerTop);
    ch2text->move(ch2text->x(), markerTop);
    st.gndRowCH1 = st.gndRowCH2 = 256;
    st.centerCodeCH1 = st.centerCodeCH2 = 2048;
    for (QComboBox* c : cmbMeas) c->setCurrentIndex(0);
    st.persisttime = 3;
    st.snapshotpath = QCoreApplication::applicationDirPath();
}

void frmMain::Form_Load()
{
    const std::optional<QString> appData = m_host.environment(QStringLiteral("APPDATA"));
    st.appDataDir = appData
                        ? *appData
                        : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // closeApp saves to this same path, so the settings of one run are the start settings of the
    // next.
    st.autoSetupFile =
        QDir::toNativeSeparators(st.appDataDir + QStringLiteral("/orlix/ConfigsQM7TA.TXT"));

    // Each pass tries to connect and then pings. If the display is already ready after
    // Form_Activate, the whole method ends, so that the start values do not overwrite settings in
    // use.
    for (;;) {
        Form_Activate();
        if (st.displayReady) return;
        if (m_link.pingDevice()) break;
        const MsgResult r = m_host.messageBox(
            QStringLiteral("No connection to Device, maybe it's not powered. Please check and "
                           "click <Retry>!"),
            QString(), MsgButtons::RetryCancel, MsgIcon::Warning);
        // Any answer but Retry ends the program with the fatal code. Retry clears both flags
        // below, so that the next pass begins as the first one did.
        if (r != MsgResult::Retry) m_host.endProgram(kExitFatal);
        st.displayReady = false;
        st.activatedOnce = false;
    }

    // Must come before the set-up file is loaded: whatever the file does not set keeps these
    // values.
    giveStartValues();

    applyColorSet(st, kDefaultColors); // the settings dialog's defaults
    colorupdate();
    draw(255);
    // Loaded while displayReady is still false, so that the handlers its lines run do not draw a
    // picture for every setting. Without a loader the start values stand.
    if (loadSetupFile) loadSetupFile(st.autoSetupFile);

    // Set after the load, so a width of 1 replaces whatever the load left.
    st.traceWidth = 1;
    colorupdate();

    // The handlers are run by hand because a combo signals only a changed index. A setting equal
    // to the one already shown would otherwise never reach the state.
    trigeredge_Click();
    trigsource_Click();
    seltimediv_Click();
    ch1vdiv_Click();
    ch2vdiv_Click();
    seltimediv_Click();
    settriger();
    seltimediv_Click();
    sliderupdate();

    // Any other text leaves cursorChannel as it was.
    if (combocursorselect->currentText() == QLatin1String("CH1")) st.cursorChannel = 1;
    if (combocursorselect->currentText() == QLatin1String("CH2")) st.cursorChannel = 2;

    ch1enable_Click();
    ch2enable_Click();

    // stepPs and stepFactor start at 0 and giveStartValues does not set them, so the time base has
    // to be applied before this conversion. The displayed and the acquired delay start out equal.
    st.delayPtsCH1 = st.acqDelayPtsCH1 =
        panel::startupDelayPoints(psofsetch1->text(), st.stepPs, st.stepFactor);
    st.delayPtsCH2 = st.acqDelayPtsCH2 =
        panel::startupDelayPoints(psofsetch2->text(), st.stepPs, st.stepFactor);

    // Set before the grid and the first full picture are drawn. The timer starts last, so that its
    // first tick finds the state complete.
    st.displayReady = true;
    makegrid();
    draw(255);
    if (m_runTimer) Timer1->start();
}

// The flag is set before any work, so a second call, for instance from closeEvent after an earlier
// shut-down, does nothing. The timer stops before the handle is closed, so no later tick can use a
// closed device. programEnded comes last, when the settings have been saved.
void frmMain::closeApp()
{
    if (m_closing) return;
    m_closing = true;
    Timer1->stop();
    m_link.record(m_transport.close(st.deviceHandle));
    if (saveconfigsmon) saveconfigsmon(st.autoSetupFile);
    emit programEnded();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    closeApp();
    event->accept();
}

// The combo, check box and slider signals also fire when code changes the value, so loading
// settings runs the same handlers as the user does; trzero's clicked signal reports only clicks.
// The lambdas drop the signals' arguments.
void frmMain::connectHandlers()
{
    connect(ch1vdiv, &QComboBox::currentIndexChanged, this, [this] { ch1vdiv_Click(); });
    connect(ch2vdiv, &QComboBox::currentIndexChanged, this, [this] { ch2vdiv_Click(); });
    connect(seltimediv, &QComboBox::currentIndexChanged, this, [this] { seltimediv_Click(); });
    connect(trigsource, &QComboBox::currentIndexChanged, this, [this] { trigsource_Click(); });
    connect(trigeredge, &QComboBox::currentIndexChanged, this, [this] { trigeredge_Click(); });
    connect(combocursorselect, &QComboBox::currentIndexChanged, this,
            [this] { combocursorselect_Click(); });
    connect(ch1enable, &QCheckBox::toggled, this, [this] { ch1enable_Click(); });
    connect(ch2enable, &QCheckBox::toggled, this, [this] { ch2enable_Click(); });
    connect(invert1, &QCheckBox::toggled, this, [this] { invert1_Click(); });
    connect(invert2, &QCheckBox::toggled, this, [this] { invert2_Click(); });
    connect(inviatr1, &QCheckBox::toggled, this, [this] { inviatr1_Click(); });
    connect(inviatr2, &QCheckBox::toggled, this, [this] { inviatr2_Click(); });
    connect(slenps1, &QCheckBox::toggled, this, [this] { slenps1_Click(); });
    connect(slenps2, &QCheckBox::toggled, this, [this] { slenps2_Click(); });
    connect(average, &QCheckBox::toggled, this, [this] { average_Click(); });
    connect(gridenable, &QCheckBox::toggled, this, [this] { gridenable_Click(); });
    connect(persist, &QCheckBox::toggled, this, [this] { draw(255); });
    connect(eyeon, &QCheckBox::toggled, this, [this] { draw(255); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(shyst, &QSlider::valueChanged, this, [this] { shyst_Change(); });
    connect(trzero, &QPushButton::clicked, this, [this] { trzero_Click(); });
    connect(TabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });
    connect(TabStrip3, &QTabBar::currentChanged, this, [this] { TabStrip3_Click(); });
    connect(Slider1, &ThumbWheel::Slide, this, [this] { Slider1_Scroll(); });
    connect(Slider1, &ThumbWheel::Change, this, [this] { Slider1_Change(); });
    for (int i = 0; i < 3; ++i) {
        connect(cmbMeas[std::size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i] { cmbMeas_Click(i); });
        connect(chkMeasAnno[std::size_t(i)], &QCheckBox::toggled, this,
                [this, i] { chkMeasAnno_Click(i); });
    }
    // These fields need the filter for focus changes and the Enter key, which eventFilter handles.
    // The other widgets it tests for must have it installed as well.
    psofsetch1->installEventFilter(this);
    psofsetch2->installEventFilter(this);
    delaytrttdis->installEventFilter(this);
}

// Returning true keeps the event from the watched widget; returning false lets the widget handle
// it as usual.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A move reports the buttons held, a press or release the button that changed.
        const Qt::MouseButtons held =
            type == QEvent::MouseMove ? me->buttons() : Qt::MouseButtons(me->button());
        // Left wins when both buttons are held during a move; a middle button alone gives 0.
        const int button = held & Qt::LeftButton ? 1 : held & Qt::RightButton ? 2 : 0;
        // A bit mask: Shift with Alt gives 1 + 4 = 5.
        const int shift = (me->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                          (me->modifiers() & Qt::ControlModifier ? 2 : 0) |
                          (me->modifiers() & Qt::AltModifier ? 4 : 0);
        const double x = me->position().x(), y = me->position().y();
        if (watched == ch1text || watched == ch2text || watched == trigertext) {
            if (type == QEvent::MouseButtonPress) {
                if (watched == ch1text) ch1text_MouseDown(button, shift, x, y);
                if (watched == ch2text) ch2text_MouseDown(button, shift, x, y);
                if (watched == trigertext) trigertext_MouseDown(button, shift, x, y);
            } else if (type == QEvent::MouseMove) {
                if (watched == ch1text) ch1text_MouseMove(button, shift, x, y);
                if (watched == ch2text) ch2text_MouseMove(button, shift, x, y);
                if (watched == trigertext) trigertext_MouseMove(button, shift, x, y);
            } else if (watched == trigertext) {
                trigertext_MouseUp(button, shift, x, y);
            }
            // Mouse events on the three markers end here, including releases on the channel
            // markers, which have no handler.
            return true;
        }
        // Not consumed, so the check box still receives the press and toggles.
        if (type == QEvent::MouseButtonPress) {
            for (int i = 0; i < 3; ++i)
                if (watched == chkMeasAnno[std::size_t(i)]) chkMeasAnno_MouseDown(i);
        }
    } else if (type == QEvent::FocusIn) {
        if (watched == psofsetch1) psofsetch1_GotFocus();
        if (watched == psofsetch2) psofsetch2_GotFocus();
    } else if (type == QEvent::FocusOut) {
        if (watched == delaytrttdis) delaytrttdis_LostFocus();
    } else if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((watched == psofsetch1 || watched == psofsetch2) &&
            (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            std::int16_t key = 13;
            if (watched == psofsetch1)
                psofsetch1_KeyPress(key);
            else
                psofsetch2_KeyPress(key);
            // The field is kept from seeing Enter only if the handler has set key to 0.
            return key == 0;
        }
    } else if (type == QEvent::Paint && watched == picMeasure) {
        // The background is already filled; the panel draws its frames on it.
        picMeasure_Paint();
        // Consumed, so that the widget's own painting does not run over the frames.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kamre
