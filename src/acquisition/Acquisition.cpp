// The acquisition engine: state machine, set-up commands, point-by-point sweep, block poll and
// the linearity calibration's step.
#include "acquisition/Acquisition.h"

#include "acquisition/SampleCodec.h"
#include "calibration/LinearityRun.h"
#include "device/DeviceLink.h"
#include "device/Transport.h"
#include "host/Host.h"
#include "measure/Measurement.h"
#include "panel/TimeBase.h"
#include "panel/Trigger.h"
#include "panel/Vertical.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"
#include "util/Rounding.h"

#include <optional>

namespace kamre {

namespace {
const QString kVdivError = QStringLiteral("Error Vold/div set");
// Blocks of one channel, or sweeps, in a row that did not arrive whole before the status says
// so.
constexpr int kBlockFailuresShown = 3;
} // namespace

QString statusText(const AcqStatus& status)
{
    using K = AcqStatus::Kind;
    switch (status.kind) {
    case K::Initial:
        return QStringLiteral("Idle  ");
    case K::Idle:
        return QStringLiteral("Idle");
    case K::Setup:
        return QStringLiteral("Setup...");
    case K::Running:
        return QStringLiteral("Running");
    case K::GettingData:
        return QStringLiteral("Getting Data");
    case K::WaitingForTrigger:
        return QStringLiteral("Waiting For TRIGGER");
    case K::Stopped:
        return QStringLiteral("Stopped");
    case K::NoAnswer:
        return QStringLiteral("No answer from the instrument");
    case K::NoDataCh1:
        return QStringLiteral("No data from CH1");
    case K::NoDataCh2:
        return QStringLiteral("No data from CH2");
    case K::Calibrating:
        return status.detail;
    case K::CalibrationDone:
        return QStringLiteral("Calibration Completed");
    }
    return QString();
}

std::array<int, 3> statusColour(AcqStatus::Kind kind)
{
    using K = AcqStatus::Kind;
    switch (kind) {
    case K::Setup:
        return {192, 192, 255};
    case K::Running:
        return {192, 255, 192};
    case K::Idle:
    case K::GettingData:
        return {255, 255, 192};
    case K::WaitingForTrigger:
        return {255, 224, 192};
    case K::Stopped:
    case K::NoAnswer:
    case K::NoDataCh1:
    case K::NoDataCh2:
        return {255, 192, 192};
    case K::Calibrating:
    case K::CalibrationDone:
        return {192, 255, 255};
    case K::Initial:
        break;
    }
    return {255, 255, 255};
}

Acquisition::Acquisition(InstrumentState& state, DeviceLink& link, Host& host, QObject* parent)
    : QObject(parent), st(state), m_link(link), m_host(host)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void Acquisition::start()
{
    if (!m_closed) m_timer.start();
}

void Acquisition::shutDown()
{
    m_closed = true;
    m_timer.stop();
}

bool Acquisition::enabled(int ch) const
{
    return st.settings.channel(ch).enabled;
}

void Acquisition::setStatus(AcqStatus::Kind kind, bool repaintNow, const QString& detail)
{
    m_status = AcqStatus{kind, detail};
    emit statusChanged(m_status, repaintNow);
}

void Acquisition::run()
{
    m_noAnswer = false;
    st.acqRunning = true;
    st.scopeState = scopestate::startscope;
}

void Acquisition::stop()
{
    st.acqRunning = false;
    st.scopeState = scopestate::stoped;
}

void Acquisition::raiseChanges(Changes what)
{
    st.scopeState = scopestate::changes;
    if (what != Changes::WaitQuiet) st.dataValidCH1 = st.dataValidCH2 = false;
    if (what != Changes::ClearData) m_link.waitRxSettle();
}

void Acquisition::tick()
{
    if (m_closed) return;
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } const inTick{++m_tickDepth};
    const bool nested = m_tickDepth > 1;
    if (!nested) {
        const QString state = st.scopeState;
        if (st.linCalActive && state != scopestate::calibrationint) {
            // A linearity run that the state word left before its end point counts no more.
            st.linCalActive = false;
            emit linearityLeftEarly();
        }
        if (state == scopestate::startscope) {
            setStatus(AcqStatus::Kind::Setup, true);
            // A set-up that fails stops at its first failed command, after its messages, and
            // acquisition stops: re-sent on every tick it would only repeat them (and leave the
            // user no moment to leave). RUN tries again.
            m_setupFailed = false;
            applyChannelRange(1);
            if (!m_setupFailed) applyChannelRange(2);
            if (!m_setupFailed) settriger();
            if (!m_setupFailed) {
                st.tbOffsetCH1 = panel::delayPsFromText(st.settings.channel(1).delayText);
                st.tbOffsetCH2 = panel::delayPsFromText(st.settings.channel(2).delayText);
                st.scopeState = scopestate::scope;
                setscope8ghz();
            }
            if (m_setupFailed) {
                m_noAnswer = true;
                st.acqRunning = false;
                st.scopeState = scopestate::stoped;
                setStatus(AcqStatus::Kind::NoAnswer, true);
                emit setupFailed();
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
            setStatus(m_noAnswer ? AcqStatus::Kind::NoAnswer : AcqStatus::Kind::Stopped);
        } else if (state == scopestate::idle) {
            setStatus(AcqStatus::Kind::Idle);
            run();
        }
    }
    if (m_closed) return;

    // The trigger level line shows for about a second after the last action that set it.
    if (st.showTrigLine) {
        if (st.trigLineMs > 0) {
            st.trigLineMs -= 100;
        } else {
            st.trigLineMs = 0;
            st.showTrigLine = false;
        }
    }
    emit ticked(nested);
    if (nested || m_closed) return;

    const bool on1 = enabled(1), on2 = enabled(2);
    const bool due = (on1 && on2 && st.dataValidCH1 && st.dataValidCH2) ||
                     (on2 && !on1 && st.dataValidCH2) || (on1 && !on2 && st.dataValidCH1);
    if (!due) return;
    const bool realigned = st.delayChanged;
    if (realigned) {
        st.delayChanged = false;
        st.acqDelayPtsCH1 = st.delayPtsCH1;
        st.acqDelayPtsCH2 = st.delayPtsCH2;
    }
    emit completePicture(realigned);
}

bool Acquisition::applyChannelRange(int ch)
{
    const ChannelSettings& s = st.settings.channel(ch);
    const ChannelFields c = st.channel(ch);
    const auto a = panel::applyVdiv(s.vdivText, s.viaTrigger, c.ampGain, st.acqRunning);
    if (!a) {
        m_host.messageBox(kVdivError);
        return false;
    }
    c.ampGain = a->scale.ampGain;
    c.rangeFactor = a->scale.rangeFactor;
    c.pxPerCode = a->scale.pxPerCode;
    c.inputFactor = a->scale.inputFactor;
    c.pxPerMv = a->scale.pxPerMv;

    if (a->raiseChanges) raiseChanges(Changes::WaitQuiet);
    if (a->clearDataValid) c.dataValid = false;

    if (a->sendGain) {
        std::int16_t tries = 3;
        if (!m_link.sendCommand(panel::ampGainSlots(st.ampGainCH1, st.ampGainCH2), tries, 1000,
                                QString::fromLatin1(panel::gainCommandLabel(ch)))) {
            m_setupFailed = true;
            if (!m_closed) m_host.messageBox(kVdivError);
            return false;
        }
    }
    c.centerCode = panel::centerCode(c.gndRow, a->scale.inputFactor, a->scale.pxPerCode);
    emit vdivApplied(ch);
    return true;
}

bool Acquisition::settriger()
{
    const PanelSettings& s = st.settings;
    const CommandSlots trigger = panel::setTriggerSlots(
        st.trigLevel, s.triggerSource, s.triggerEdge, static_cast<std::int16_t>(s.hysteresis));
    std::int16_t tries = 3;
    bool ok = m_link.sendCommand(trigger, tries, 1000, QStringLiteral(" SETTRIG "));
    if (ok) {
        m_host.sleepMs(10);
        tries = 3;
        ok = m_link.sendCommand(panel::triggerTimeoutSlots(s.triggerTimeout, trigger), tries, 1000,
                                QStringLiteral(" SETTTO "));
    }
    if (!ok) {
        m_setupFailed = true;
        if (!m_closed) m_host.messageBox(QStringLiteral("error set triger"));
    }
    return ok;
}

void Acquisition::setscope8ghz()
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
        if (!m_closed) m_host.messageBox(QStringLiteral("Error setting scope"));
        return;
    }
    if (st.pointSweep) return;

    m_link.flushBoth();
    m_host.sleepMs(2);
    // The first block is always one of 650 points, whatever blockPoints says.
    std::int16_t channel = 1;
    st.scopeState = scopestate::scopech1f;
    if (!enabled(1) && enabled(2)) {
        channel = 2;
        st.scopeState = scopestate::scopech2f;
    }
    requestBlock(kBlockPointsDefault, channel);
}

void Acquisition::requestBlock(std::int32_t points, std::int16_t channel)
{
    m_link.sendPacket(blockRequestSlots({.points = points,
                                         .average = st.settings.filterAverage,
                                         .fastConversion = st.settings.fastConversion,
                                         .channel = channel}));
    st.rxPrevCount = 0;
}

void Acquisition::storePoint(int channel, int i, std::int16_t code)
{
    const auto idx = static_cast<std::size_t>(i);
    const ChannelFields c = st.channel(channel);
    const StoredSample s = storeSample(code, st.settings.channel(channel).invert, c.softOffset,
                                       c.rangeFactor, c.inputFactor);
    c.samples[idx] = s.code;
    c.mv[idx] = s.mv;
    if (st.average.on) averagePoint(channel, i);
}

void Acquisition::sdisplay1ghzt()
{
    const double start = m_host.secondsSinceMidnight();
    const bool on1 = enabled(1), on2 = enabled(2);
    enum { None, Ch1, Ch2, Both } const mode = on1 && on2 ? Both : on1 ? Ch1 : on2 ? Ch2 : None;

    int i = 1;
    if (mode != None) {
        m_link.flushBoth();
        for (i = 1; i <= 640; ++i) {
            m_host.processEvents();
            // A close during the events ends the sweep at once: the device is gone.
            if (m_closed) return;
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
                setStatus(AcqStatus::Kind::WaitingForTrigger);
                return;
            }
            if (mode == Both) {
                const auto second = readPoint(2);
                if (!second) return pointReadFailed();
                storePoint(2, i, *second);
                if (*second == kNoTriggerPoint) {
                    setStatus(AcqStatus::Kind::WaitingForTrigger);
                    return;
                }
            }
            emit sweepPointStored(i);

            if (i == 1) {
                m_pointFailures = 0;
                setStatus(AcqStatus::Kind::Running, true);
            } else {
                const auto elapsedMs =
                    static_cast<std::int64_t>((m_host.secondsSinceMidnight() - start) * 1000.0);
                if (elapsedMs == 500) setStatus(AcqStatus::Kind::GettingData, true);
            }
            if (mode == Ch1 || mode == Both) {
                m_currentPoint = static_cast<std::int16_t>(i);
                if (mode == Both) st.dataValidCH1 = st.dataValidCH2 = true;
                emit sweepPointShown(i);
            }
        }
    }

    if (mode == Ch1) st.dataValidCH1 = true;
    if (mode == Ch2) {
        st.dataValidCH2 = true;
        m_currentPoint = static_cast<std::int16_t>(i);
        emit sweepPointShown(i);
    }
    emit sweepStored();
    // A sweep that ran to its end (not one a change or STOP cut short).
    if (mode != None && i > 640) {
        if (mode != Ch2) commitAverage(1);
        if (mode != Ch1) commitAverage(2);
        if (mode != Ch2) emit dataComplete(1);
        if (mode != Ch1) emit dataComplete(2);
    }
    analyse();
}

void Acquisition::blockFailed(std::int16_t channel)
{
    int& failures = m_blockFailures[channel == 1 ? 0 : 1];
    if (failures < kBlockFailuresShown) ++failures;
    if (failures >= kBlockFailuresShown)
        setStatus(channel == 1 ? AcqStatus::Kind::NoDataCh1 : AcqStatus::Kind::NoDataCh2);
}

// A point that did not come back ends the sweep, which the next tick starts again; when that goes
// on, the status says so.
void Acquisition::pointReadFailed()
{
    if (m_pointFailures < kBlockFailuresShown) ++m_pointFailures;
    if (m_pointFailures >= kBlockFailuresShown) setStatus(AcqStatus::Kind::NoAnswer, true);
}

void Acquisition::sdisplaych(std::int16_t channel)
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
                setStatus(AcqStatus::Kind::WaitingForTrigger);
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
        if (channel == 1 && enabled(2)) st.scopeState = scopestate::scopech2f;
        if (channel == 2 && enabled(1)) st.scopeState = scopestate::scopech1f;
        restartBlock(channel);
        return;
    }
    m_blockFailures[channel == 1 ? 0 : 1] = 0;
    // "Running", unless the other channel, also on, keeps failing.
    const int other = channel == 1 ? 2 : 1;
    const bool otherFailing =
        enabled(other) && m_blockFailures[std::size_t(other - 1)] >= kBlockFailuresShown;
    if (!otherFailing) setStatus(AcqStatus::Kind::Running);
    const std::vector<int> sampleOf = stretchBlock(st.stepFactor, st.blockPoints);
    for (int k = 1; k <= st.blockPoints; ++k) {
        const auto j = static_cast<std::size_t>(2 * sampleOf[static_cast<std::size_t>(k)]);
        storePoint(channel, k, sampleCode(st.rxBuffer[j], st.rxBuffer[j + 1], kBlockHighLimit));
        emit blockPointStored(channel, k);
    }
    emit sweepStored();
    if (channel == 1) {
        if (enabled(2)) st.scopeState = scopestate::scopech2f;
        st.dataValidCH1 = true;
    } else {
        if (enabled(1)) st.scopeState = scopestate::scopech1f;
        st.dataValidCH2 = true;
    }
    commitAverage(channel);
    emit dataComplete(channel);
    restartBlock(channel);
}

bool Acquisition::analysing() const
{
    return st.settings.displayMeasurements || m_analysisWanted;
}

void Acquisition::analyse()
{
    makemeasurement(st, analysing());
    emit analysed();
}

void Acquisition::restartBlock(std::int16_t channel)
{
    m_host.sleepMs(1);
    m_link.flushBoth();
    if (st.scopeState == scopestate::scopech2f && enabled(2)) channel = 2;
    if (st.scopeState == scopestate::scopech1f && enabled(1)) channel = 1;
    requestBlock(st.blockPoints, channel);
    analyse();
}

bool Acquisition::startLinearityCalibration()
{
    stop();
    m_link.waitRxSettle();
    std::int16_t tries = 3;
    if (!m_link.sendCommand(calDelayPsSlots(), tries, 100, QStringLiteral(" CALDELPS")))
        return false;
    // A run always counts from its first point, also after a run that was left early.
    startLinearityRun(st);
    st.scopeState = scopestate::calibrationint;
    return true;
}

// Reads at most one error byte (waiting at most the read time-out); at the end point the run is
// complete and acquisition stays stopped.
void Acquisition::caldelaypstint()
{
    if (!st.linCalActive) startLinearityRun(st);
    std::uint8_t e = 0;
    if (m_link.readBytes(&e, 1) == 1) {
        const QString progress = linearityProgressText(st.linCalPoint);
        setStatus(AcqStatus::Kind::Calibrating, false, progress);
        countLinearityByte(st, e);
        emit linearityProgress(progress);
    }
    if (st.linCalPoint == kLinCalEndPoint) {
        st.linCalActive = false;
        setStatus(AcqStatus::Kind::CalibrationDone, true);
        emit linearityCompleted(statusText(m_status));
        st.scopeState = scopestate::stoped;
    }
}

} // namespace kamre
