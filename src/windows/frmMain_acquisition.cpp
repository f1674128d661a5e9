// The Acquisition group (RUN, STOP, the status and the device list) and the timer-driven
// acquisition: state machine, set-up commands, point-by-point sweep and block poll.
#include "windows/frmMain.h"

#include "acquisition/SampleCodec.h"
#include "device/CommandSlots.h"
#include "device/Transport.h"
#include "host/Host.h"
#include "panel/TimeBase.h"
#include "panel/Trigger.h"
#include "state/ScopeState.h"
#include "util/Rounding.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"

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

namespace {
const QString kWaitingForTrigger = QStringLiteral("Waiting For TRIGGER");
const QString kNoBlockCH1 = QStringLiteral("No data from CH1");
const QString kNoBlockCH2 = QStringLiteral("No data from CH2");
const QString kNoAnswer = QStringLiteral("No answer from the instrument");
// Blocks of one channel, or sweeps, in a row that did not arrive whole before the status says
// so.
constexpr int kBlockFailuresShown = 3;
} // namespace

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
    g->addWidget(cmdstartsweep, 0, 0);
    g->addWidget(cmdstop, 0, 1);
    g->addWidget(textstatus, 1, 0, 1, 2);
    g->addWidget(buddy(tr("Device"), cmbDevice), 2, 0);
    g->addWidget(cmbDevice, 2, 1);
    connect(cmdstartsweep, &QPushButton::clicked, this, [this] { cmdstartsweep_Click(); });
    connect(cmdstop, &QPushButton::clicked, this, [this] { cmdstop_Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    return acq;
}

// Space presses RUN or STOP when the control that has the focus does not take it itself (text
// boxes, buttons, check boxes and lists do). A key a control leaves goes to its group box, which
// would take a Space as well, and then to the window: both are hooked.
void frmMain::hookRunStopKey(QWidget* widget)
{
    onEvent(widget, QEvent::KeyPress, [this](QEvent* e) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Space || k->modifiers() != Qt::NoModifier || k->isAutoRepeat())
            return false;
        if (st.scopeState == scopestate::stoped)
            cmdstartsweep_Click();
        else
            cmdstop_Click();
        return true;
    });
}

void frmMain::raiseChanges(Changes what)
{
    st.scopeState = scopestate::changes;
    if (what != Changes::WaitQuiet) st.dataValidCH1 = st.dataValidCH2 = false;
    if (what != Changes::ClearData) m_link.waitRxSettle();
}

void frmMain::setStatus(const QString& text, int r, int g, int b, bool repaintNow)
{
    textstatus->setText(text);
    QPalette pal = textstatus->palette();
    pal.setColor(QPalette::Base, QColor(r, g, b));
    textstatus->setPalette(pal);
    if (repaintNow) textstatus->repaint();
}

void frmMain::cmdstartsweep_Click()
{
    m_noAnswer = false;
    st.acqRunning = true;
    st.scopeState = scopestate::startscope;
}

void frmMain::cmdstop_Click()
{
    st.acqRunning = false;
    st.scopeState = scopestate::stoped;
}

void frmMain::Timer1_Timer()
{
    if (m_closing) return;
    // The point-by-point sweep lets window events run, this timer's ticks among them. A tick
    // that arrives while another tick's work is in progress does only the housekeeping.
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } const inTick{++m_tickDepth};
    const bool nested = m_tickDepth > 1;
    if (!nested) {
        const QString state = st.scopeState;
        if (st.linCalActive && state != scopestate::calibrationint) linearityLeftEarly();
        if (state == scopestate::startscope) {
            setStatus(QStringLiteral("Setup..."), 192, 192, 255, true);
            // A set-up that fails stops at its first failed command, after its messages, and
            // acquisition stops: re-sent on every tick it would only repeat them (and leave the
            // user no moment to leave). RUN tries again.
            m_setupFailed = false;
            ch1vdiv_Click();
            if (!m_setupFailed) ch2vdiv_Click();
            if (!m_setupFailed) settriger();
            if (!m_setupFailed) {
                st.tbOffsetCH1 = panel::delayPsFromText(psofsetch1->text());
                st.tbOffsetCH2 = panel::delayPsFromText(psofsetch2->text());
                st.scopeState = scopestate::scope;
                setscope8ghz();
            }
            if (m_setupFailed) {
                m_noAnswer = true;
                st.acqRunning = false;
                st.scopeState = scopestate::stoped;
                setStatus(kNoAnswer, 255, 192, 192, true);
            }
        } else if (state == scopestate::scope) {
            if (st.pointSweep) {
                sdisplay1ghzt();
                st.acqRunning = true;
            } else {
                st.scopeState = scopestate::startscope;
            }
        } else if (state == scopestate::scopech1f) {
            sdisplaych(1);
            st.acqRunning = true;
        } else if (state == scopestate::scopech2f) {
            sdisplaych(2);
            st.acqRunning = true;
        } else if (state == scopestate::calibrationint) {
            caldelaypstint();
        } else if (state == scopestate::changes || state == scopestate::changes1) {
            st.scopeState = scopestate::startscope;
        } else if (state == scopestate::stoped) {
            setStatus(m_noAnswer ? kNoAnswer : QStringLiteral("Stopped"), 255, 192, 192);
        } else if (state == scopestate::idle) {
            setStatus(QStringLiteral("Idle"), 255, 255, 192);
            cmdstartsweep_Click();
        }
    }
    if (m_closing) return;

    if (showTrigLine) {
        if (trigLineMs > 0) {
            trigLineMs -= 100;
        } else {
            trigLineMs = 0;
            showTrigLine = false;
        }
    }

    const QDateTime now = m_host.now();
    lblDate->setText(m_host.shortDate(now.date()) + QStringLiteral(", ") +
                     now.time().toString(QStringLiteral("HH:mm:ss")).left(5));

    if (!nested) {
        const bool on1 = ch1enable->isChecked(), on2 = ch2enable->isChecked();
        const bool due = (on1 && on2 && st.dataValidCH1 && st.dataValidCH2) ||
                         (on2 && !on1 && st.dataValidCH2) || (on1 && !on2 && st.dataValidCH1);
        if (due) {
            if (delayChanged) {
                delayChanged = false;
                st.acqDelayPtsCH1 = st.delayPtsCH1;
                st.acqDelayPtsCH2 = st.delayPtsCH2;
                refreshCH1(0);
                refreshCH2(0);
            }
            showmeasurement();
            draw(255);
        }
    }
}

void frmMain::settriger()
{
    const CommandSlots trigger =
        panel::setTriggerSlots(st.trigLevel, trigsource->currentText(), trigeredge->currentText(),
                               static_cast<std::int16_t>(shyst->value()));
    std::int16_t tries = 3;
    bool ok = m_link.sendCommand(trigger, tries, 1000, QStringLiteral(" SETTRIG "));
    if (ok) {
        m_host.sleepMs(10);
        tries = 3;
        ok = m_link.sendCommand(panel::triggerTimeoutSlots(trtout->text(), trigger), tries, 1000,
                                QStringLiteral(" SETTTO "));
    }
    if (!ok) {
        m_setupFailed = true;
        if (!m_closing) m_host.messageBox(QStringLiteral("error set triger"));
    }
}

void frmMain::setscope8ghz()
{
    std::int16_t tries = 3;
    bool ok = m_link.sendCommand(timeBaseOffsetSlots(1, st.tbOffsetCH1), tries, 1000,
                                 QStringLiteral(" set time base offset ch1 "));
    if (ok) {
        m_host.sleepMs(20);
        tries = 3;
        ok = m_link.sendCommand(timeBaseOffsetSlots(2, st.tbOffsetCH2), tries, 1000,
                                QStringLiteral(" set time base offset ch2 "));
    }
    if (ok) {
        m_host.sleepMs(1);
        st.tbResolution = toInt32Even(st.stepPs);
        if (st.tbResolution == 0) st.tbResolution = 1;
        tries = 3;
        ok = m_link.sendCommand(resolutionSlots(st.tbResolution), tries, 1000,
                                QStringLiteral(" set time base resolution "));
    }
    if (!ok) {
        m_setupFailed = true;
        if (!m_closing) m_host.messageBox(QStringLiteral("Error setting scope"));
        return;
    }
    if (st.pointSweep) return;

    m_link.flushBoth();
    m_host.sleepMs(2);
    // The first block is always one of 650 points, whatever blockPoints says.
    std::int16_t channel = 1;
    st.scopeState = scopestate::scopech1f;
    if (!ch1enable->isChecked() && ch2enable->isChecked()) {
        channel = 2;
        st.scopeState = scopestate::scopech2f;
    }
    requestBlock(kBlockPointsDefault, channel);
}

void frmMain::requestBlock(std::int32_t points, std::int16_t channel)
{
    m_link.sendPacket(blockRequestSlots({.points = points,
                                         .average = average->isChecked(),
                                         .fastConversion = adcspeed->isChecked(),
                                         .channel = channel}));
    st.rxPrevCount = 0;
}

void frmMain::trigposupdate()
{
    ltp2->move(toInt32Even(panel::trigposupdate(delaytrttdis->text(), st.stepPs)), ltp2->y());
}

void frmMain::storePoint(int channel, int i, std::int16_t code)
{
    const auto idx = static_cast<std::size_t>(i);
    const ChannelFields c = st.channel(channel);
    const StoredSample s = storeSample(code, channelControls(channel).invert->isChecked(),
                                       c.softOffset, c.rangeFactor, c.inputFactor);
    c.samples[idx] = s.code;
    c.mv[idx] = s.mv;
}

void frmMain::sdisplay1ghzt()
{
    const double start = m_host.secondsSinceMidnight();
    const bool on1 = ch1enable->isChecked(), on2 = ch2enable->isChecked();
    enum { None, Ch1, Ch2, Both } const mode = on1 && on2 ? Both : on1 ? Ch1 : on2 ? Ch2 : None;

    int i = 1;
    if (mode != None) {
        m_link.flushBoth();
        for (i = 1; i <= 640; ++i) {
            m_host.processEvents();
            // A close during the events ends the sweep at once: the device is gone.
            if (m_closing) return;
            if (st.scopeState != scopestate::scope) break;

            const PointDelay d = pointDelay(i, st.stepPs);
            auto readPoint = [&](int channel) -> std::optional<std::int16_t> {
                m_link.sendPacket(pointDelaySlots(d, channel));
                std::uint8_t reply[2] = {0, 0};
                m_link.readBytes(reply, 2);
                if (st.deviceStatus != kUsbSuccess) return std::nullopt;
                return sampleCode(reply[0], reply[1], kPointHighLimit);
            };

            const auto first = readPoint(mode == Ch2 ? 2 : 1);
            if (!first) return pointReadFailed();
            storePoint(mode == Ch2 ? 2 : 1, i, *first);
            if (*first == kNoTriggerPoint) {
                setStatus(kWaitingForTrigger, 255, 224, 192);
                return;
            }
            if (mode == Both) {
                const auto second = readPoint(2);
                if (!second) return pointReadFailed();
                storePoint(2, i, *second);
                if (*second == kNoTriggerPoint) {
                    setStatus(kWaitingForTrigger, 255, 224, 192);
                    return;
                }
            }
            refreshCH1(static_cast<std::int16_t>(i));
            refreshCH2(static_cast<std::int16_t>(i));

            if (i == 1) {
                m_pointFailures = 0;
                setStatus(QStringLiteral("Running"), 192, 255, 192, true);
            } else {
                const auto elapsedMs =
                    static_cast<std::int64_t>((m_host.secondsSinceMidnight() - start) * 1000.0);
                if (elapsedMs == 500)
                    setStatus(QStringLiteral("Getting Data"), 255, 255, 192, true);
            }
            if (mode == Ch1 || mode == Both) {
                currentPoint = static_cast<std::int16_t>(i);
                if (mode == Both) st.dataValidCH1 = st.dataValidCH2 = true;
                draw(255);
            }
        }
    }

    if (mode == Ch1) st.dataValidCH1 = true;
    if (mode == Ch2) {
        st.dataValidCH2 = true;
        currentPoint = static_cast<std::int16_t>(i);
        draw(255);
    }
    movepersistance();
    makemeasurement();
}

void frmMain::blockFailed(std::int16_t channel)
{
    int& failures = m_blockFailures[channel == 1 ? 0 : 1];
    if (failures < kBlockFailuresShown) ++failures;
    if (failures >= kBlockFailuresShown)
        setStatus(channel == 1 ? kNoBlockCH1 : kNoBlockCH2, 255, 192, 192);
}

// A point that did not come back ends the sweep, which the next tick starts again; when that goes
// on, the status says so.
void frmMain::pointReadFailed()
{
    if (m_pointFailures < kBlockFailuresShown) ++m_pointFailures;
    if (m_pointFailures >= kBlockFailuresShown) setStatus(kNoAnswer, 255, 192, 192, true);
}

void frmMain::sdisplaych(std::int16_t channel)
{
    const std::uint32_t q = m_link.bytesWaiting();
    const std::uint32_t blockBytes = 2u * std::uint32_t(st.blockPoints);
    if (q < blockBytes) {
        bool noTrigger = false;
        if (std::int32_t(q) == st.rxPrevCount && q > 1) {
            const std::uint32_t n = q < st.rxBuffer.size() ? q : std::uint32_t(st.rxBuffer.size());
            const std::uint32_t got = m_link.readBytes(st.rxBuffer.data(), n);
            if (got >= 2 && sampleCode(st.rxBuffer[got - 2], st.rxBuffer[got - 1],
                                       kBlockHighLimit) == kNoTriggerBlock) {
                setStatus(kWaitingForTrigger, 255, 224, 192);
                noTrigger = true;
            }
        }
        if (!noTrigger) {
            st.rxPrevCount = static_cast<std::int32_t>(q);
            if (q >= 2) return;
            if (q > 0) m_link.readBytes(st.rxBuffer.data(), q);
            // Nothing came for a whole tick: a block that failed, shown once it goes on.
            blockFailed(channel);
        }
        restartBlock(channel);
        return;
    }

    const std::uint32_t got = m_link.readBytes(st.rxBuffer.data(), blockBytes);
    // A block that did not arrive whole is not shown: its bytes would be stale or foreign.
    // The channel's data stay as they were; with both channels on the other channel's block
    // comes next, so that one failing channel does not stop the other. A failure that goes on
    // is shown in the status.
    if (st.deviceStatus != kUsbSuccess || got != blockBytes) {
        blockFailed(channel);
        if (channel == 1 && ch2enable->isChecked()) st.scopeState = scopestate::scopech2f;
        if (channel == 2 && ch1enable->isChecked()) st.scopeState = scopestate::scopech1f;
        restartBlock(channel);
        return;
    }
    m_blockFailures[channel == 1 ? 0 : 1] = 0;
    // "Running", unless the other channel, also on, keeps failing.
    const bool otherFailing =
        channel == 1 ? ch2enable->isChecked() && m_blockFailures[1] >= kBlockFailuresShown
                     : ch1enable->isChecked() && m_blockFailures[0] >= kBlockFailuresShown;
    if (!otherFailing) setStatus(QStringLiteral("Running"), 192, 255, 192);
    const std::vector<int> sampleOf = stretchBlock(st.stepFactor, st.blockPoints);
    for (int k = 1; k <= st.blockPoints; ++k) {
        const auto j = static_cast<std::size_t>(2 * sampleOf[static_cast<std::size_t>(k)]);
        storePoint(channel, k, sampleCode(st.rxBuffer[j], st.rxBuffer[j + 1], kBlockHighLimit));
        if (channel == 1)
            refreshCH1(static_cast<std::int16_t>(k));
        else
            refreshCH2(static_cast<std::int16_t>(k));
    }
    movepersistance();
    if (channel == 1) {
        if (ch2enable->isChecked()) st.scopeState = scopestate::scopech2f;
        st.dataValidCH1 = true;
    } else {
        if (ch1enable->isChecked()) st.scopeState = scopestate::scopech1f;
        st.dataValidCH2 = true;
    }
    restartBlock(channel);
}

void frmMain::restartBlock(std::int16_t channel)
{
    m_host.sleepMs(1);
    m_link.flushBoth();
    if (st.scopeState == scopestate::scopech2f && ch2enable->isChecked()) channel = 2;
    if (st.scopeState == scopestate::scopech1f && ch1enable->isChecked()) channel = 1;
    requestBlock(st.blockPoints, channel);
    makemeasurement();
}

} // namespace kamre
