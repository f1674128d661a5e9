// The main window's construction, start-up and shut-down.
#include "acquisition/frmMain.h"

#include "device/Transport.h"
#include "host/Host.h"

#include <QCloseEvent>
#include <QComboBox>

namespace kamre {

void ComboDeviceList::clear() { m_combo->clear(); }
void ComboDeviceList::addItem(const QString& text) { m_combo->addItem(text); }
int ComboDeviceList::count() const { return m_combo->count(); }
QString ComboDeviceList::itemText(int index) const { return m_combo->itemText(index); }
int ComboDeviceList::currentIndex() const { return m_combo->currentIndex(); }
void ComboDeviceList::setCurrentIndex(int index) { m_combo->setCurrentIndex(index); }
void ComboDeviceList::setEnabled(bool enabled) { m_combo->setEnabled(enabled); }

namespace {
QComboBox* makeDeviceCombo()
{
    auto* c = new QComboBox;
    c->setObjectName(QStringLiteral("cmbDevice"));
    c->setAccessibleName(QStringLiteral("cmbDevice"));
    c->setToolTip(QStringLiteral("Attached USB devices; the instrument is opened from this list"));
    return c;
}
} // namespace

frmMain::frmMain(InstrumentState& state, Transport& transport, Host& host, QWidget* parent)
    : QMainWindow(parent), cmbDevice(makeDeviceCombo()), st(state), m_transport(transport),
      m_host(host), m_link(transport, host, state), m_deviceList(cmbDevice),
      m_connection(m_link, m_deviceList, [this] { show(); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orlix - KAMRE  V1.6"));
    buildWindow();
}

frmMain::~frmMain() = default;

void frmMain::Form_Activate() { m_connection.connectDevice(st.scopeState); }

void frmMain::Form_Load()
{
    for (;;) {
        Form_Activate();
        if (st.displayReady) return;
        if (m_link.pingDevice()) break;
        const MsgResult r = m_host.messageBox(
            QStringLiteral("No connection to Device, maybe it's not powered. Please check and "
                           "click <Retry>!"),
            QString(), MsgButtons::RetryCancel, MsgIcon::Warning);
        if (r != MsgResult::Retry) m_host.endProgram(1);
        st.displayReady = false;
        st.activatedOnce = false;
    }
    st.scopeState = QStringLiteral("idle");
    st.displayReady = true;
}

void frmMain::closeApp()
{
    if (m_closing) return;
    m_closing = true;
    m_link.record(m_transport.close(st.deviceHandle));
    emit programEnded();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    closeApp();
    event->accept();
}

} // namespace kamre
