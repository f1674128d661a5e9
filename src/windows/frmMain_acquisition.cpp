// The Acquisition group (RUN, STOP, the status and the device list) and the timer-driven
// acquisition: state machine, set-up commands, point-by-point sweep and block poll.
#include "windows/frmMain.h"

#include "acquisition/SampleCodec.h"
#include "device/CommandSlots.h"
#include "device/Transport.h"
#include "host/Host.h"
#include "panel/Trigger.h"
#include "state/ScopeState.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"
#include "windows/frmcalibration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace kamre {

QGroupBox* frmMain::buildAcquisition()
{
    auto* acq = named(new QGroupBox(QStringLiteral("Acquisition")), QStringLiteral("fraAcquire"));
    auto* g = new QGridLayout(acq);
    cmdstartsweep = named(new QPushButton(QStringLiteral("RUN")), QStringLiteral("cmdstartsweep"),
                          tr("Start acquisition"));
    cmdstop = named(new QPushButton(QStringLiteral("STOP")), QStringLiteral("cmdstop"),
                    tr("Stop acquisition"));
    textstatus = named(new QLineEdit(QStringLiteral("Idle  ")), QStringLiteral("textstatus"),
                       tr("What the acquisition is doing"), tr("Acquisition status"));
    textstatus->setReadOnly(true);
    textstatus->setFocusPolicy(Qt::NoFocus);
    textstatus->setAlignment(Qt::AlignCenter);
    lblDate = placeOnScreen(QStringLiteral("lblDate"), QStringLiteral("01.01.2000, 00:00"), 32, 3,
                            121, 17);
    g->addWidget(cmdstartsweep, 0, 0);
    g->addWidget(cmdstop, 0, 1);
    g->addWidget(textstatus, 1, 0, 1, 2);
    g->addWidget(buddy(tr("Device"), cmbDevice), 2, 0);
    g->addWidget(cmbDevice, 2, 1);
    connect(cmdstartsweep, &QPushButton::clicked, this, [this] { cmdstartsweep_Click(); });
    connect(cmdstop, &QPushButton::clicked, this, [this] { cmdstop_Click(); });
    return acq;
}

// Space presses RUN or STOP when the control that has the focus does not take it itself (text
// boxes, buttons, check boxes and lists do). A key a control leaves goes to its group box, which
// would take a Space as well, and then to the window: both are hooked.
void frmMain::hookRunStopKey(QWidget* widget)
{
    onEvent(widget, QEvent::KeyPress, [this](QEvent* e) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Returning false leaves the key to its normal handling. Auto-repeat is refused because a
        // held Space would otherwise switch between RUN and STOP over and over.
        if (k->key() != Qt::Key_Space || k->modifiers() != Qt::NoModifier || k->isAutoRepeat())
            return false;
        // Only the stopped state leads to RUN; in any other state, idle and calibration included,
        // Space stops.
        if (st.scopeState == scopestate::stoped)
            cmdstartsweep_Click();
        else
            cmdstop_Click();
        return true;
    });
}

void frmMain::connectEngine()
{
    connect(&m_acq, &Acquisition::statusChanged, this,
            [this](const AcqStatus& status, bool repaintNow) { showStatus(status, repaintNow); });
    connect(&m_acq, &Acquisition::vdivApplied, this, [this](int ch) { showVdiv(ch); });
    connect(&m_acq, &Acquisition::sweepPointStored, this, [this](int i) {
        refreshCH1(static_cast<std::int16_t>(i));
        refreshCH2(static_cast<std::int16_t>(i));
    });
    connect(&m_acq, &Acquisition::sweepPointShown, this, [this] { draw(255); });
    connect(&m_acq, &Acquisition::blockPointStored, this, [this](int channel, int k) {
        if (channel == 1)
            refreshCH1(static_cast<std::int16_t>(k));
        else
            refreshCH2(static_cast<std::int16_t>(k));
    });
    connect(&m_acq, &Acquisition::sweepStored, this, [this] { movepersistance(); });
    connect(&m_acq, &Acquisition::linearityProgress, this, [this](const QString& text) {
        if (!m_calibration) return;
        m_calibration->calstatus->setText(text);
        m_calibration->showLinearityCounts();
    });
    connect(&m_acq, &Acquisition::linearityCompleted, this, [this](const QString& text) {
        if (m_calibration) m_calibration->calstatus->setText(text);
    });
    connect(&m_acq, &Acquisition::linearityLeftEarly, this, [this] { linearityLeftEarly(); });
    connect(&m_acq, &Acquisition::ticked, this, [this] { tickHousekeeping(); });
    connect(&m_acq, &Acquisition::completePicture, this,
            [this](bool realigned) { showCompletePicture(realigned); });
}

void frmMain::showStatus(const AcqStatus& status, bool repaintNow)
{
    textstatus->setText(statusText(status));
    const std::array<int, 3> rgb = statusColour(status.kind);
    QPalette pal = textstatus->palette();
    pal.setColor(QPalette::Base, QColor(rgb[0], rgb[1], rgb[2]));
    textstatus->setPalette(pal);
    if (repaintNow) textstatus->repaint();
}

void frmMain::cmdstartsweep_Click()
{
    m_panel.run();
}

void frmMain::cmdstop_Click()
{
    m_panel.stop();
}

void frmMain::Timer1_Timer()
{
    m_acq.tick();
}

void frmMain::tickHousekeeping()
{
    if (closing()) return;
    const QDateTime now = m_host.now();
    lblDate->setText(m_host.shortDate(now.date()) + QStringLiteral(", ") +
                     now.time().toString(QStringLiteral("HH:mm:ss")).left(5));
}

void frmMain::colourAcquisition()
{
    setColors(lblDate, st.colorcursor, std::nullopt);
}

void frmMain::showCompletePicture(bool realigned)
{
    if (realigned) {
        refreshCH1(0);
        refreshCH2(0);
    }
    showmeasurement();
    draw(255);
}

void frmMain::settriger()
{
    m_acq.settriger();
}

void frmMain::setscope8ghz()
{
    m_acq.setscope8ghz();
}

void frmMain::sdisplay1ghzt()
{
    m_acq.sdisplay1ghzt();
}

void frmMain::sdisplaych(std::int16_t channel)
{
    m_acq.sdisplaych(channel);
}

} // namespace kamre
