// The remote control's command table and what each command does.
#include "remote/RemoteControl.h"

#include "acquisition/Acquisition.h"
#include "analysis/MeasuredValues.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/Session.h"
#include "panel/TimeBase.h"
#include "panel/Vertical.h"
#include "remote/LogStep.h"
#include "remote/RemoteSpectrum.h"
#include "remote/ScpiFormat.h"
#include "remote/ScpiParam.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"

#include <QtEndian>
#include <cmath>
#include <limits>
#include <vector>

namespace kamre::remote {

namespace {

enum Handler : int {
    Idn,
    Rst,
    Cls,
    Ese,
    Esr,
    Stb,
    Opc,
    Wai,
    Single,
    Tst,
    SystError,
    Run,
    Stop,
    AcqState,
    TimeScale,
    TimePosition,
    ChanScale,
    ChanDisplay,
    ChanInvert,
    ChanInput,
    ChanDelay,
    ChanPosition,
    TrigLevel,
    TrigSource,
    TrigSlope,
    TrigHysteresis,
    TrigTimeout,
    WavSource,
    WavFormat,
    WavData,
    WavPoints,
    WavPreamble,
    MeasureAll,
    SystSetup,
    DispData,
    SpecData,
    SpecPeak,
    SpecWindow,
    MeasStatistics,
    MeasStatisticsReset,
    AcqAverage,
    AcqAverageCount,
    AcqAverageMode,
    AcqAverageCurrent,
    RefSave,
    RefDisplay,
    MathOperation,
    MathDisplay,
    MathScale,
    MeasureFirst, // one handler per kind, in the order of kMeasures
};

// The measurements' headers, in the order of MeasureKind (the panel's RMS value has none).
constexpr const char* kMeasures[] = {
    ":MEASure:VMAX",   ":MEASure:VMIN",      ":MEASure:VPP",      ":MEASure:VAMPlitude",
    ":MEASure:VTOP",   ":MEASure:VBASe",     ":MEASure:VAVerage", ":MEASure:FREQuency",
    ":MEASure:PERiod", ":MEASure:RISetime",  ":MEASure:FALLtime", ":MEASure:PWIDth",
    ":MEASure:NWIDth", ":MEASure:DUTYcycle",
};
constexpr int kMeasureCount = int(sizeof kMeasures / sizeof kMeasures[0]);
static_assert(kMeasureCount == int(MeasureKind::DutyCycle) + 1);

// Seconds per division of a time base: its 64 points per division at its points per second.
double secondsPerDivision(const panel::TimeBaseEntry& e)
{
    return 64.0 / e.ptsPerSecond;
}

// Volts per division of a volts/div entry: its codes per division at its millivolts per code.
double voltsPerDivision(const panel::VoltsDivEntry& e)
{
    return e.codesPerDiv * e.rangeFactor / 1000.0;
}

const std::vector<double>& timeBaseSteps()
{
    static const std::vector<double> steps = [] {
        std::vector<double> v;
        for (const auto& e : panel::timeBaseTable()) v.push_back(secondsPerDivision(e));
        return v;
    }();
    return steps;
}

const std::vector<double>& voltsDivSteps()
{
    static const std::vector<double> steps = [] {
        std::vector<double> v;
        for (const auto& e : panel::voltsDivTable()) v.push_back(voltsPerDivision(e));
        return v;
    }();
    return steps;
}

// A channel named as a parameter: CHANnel<n> in short or long form, n 1 (when left out) or 2.
Converted<int> channelParam(QByteArrayView p)
{
    QByteArray word = p.toByteArray().toUpper();
    qsizetype digits = word.size();
    while (digits > 0 && word[digits - 1] >= '0' && word[digits - 1] <= '9') --digits;
    const QByteArray mnemonic = word.left(digits);
    const QByteArray number = word.mid(digits);
    Converted<int> out;
    if (mnemonic != "CHAN" && mnemonic != "CHANNEL") {
        out.error = ScpiError::IllegalParameterValue;
        return out;
    }
    out.value = number.isEmpty() ? 1 : (number.size() > 1 ? 0 : number.toInt());
    if (out.value < 1 || out.value > 2) out.error = ScpiError::IllegalParameterValue;
    return out;
}

// "CHAN1", "CHAN2", "MATH", "REF1", "REF2": a trace as a query answers it.
QByteArray traceWord(TraceId t)
{
    if (const int ch = channelNumber(t)) return "CHAN" + QByteArray::number(ch);
    return traceName(t).toLatin1();
}

// Lines a client may send while its *OPC? waits; later ones are dropped with -363.
constexpr std::size_t kMaxWaitingLines = 256;

// The largest set-up a client may send: far more than the 48 lines of a file.
constexpr qsizetype kMaxSetupBytes = 64 * 1024;

// The statistics' kinds as their measurement commands name them, in the order of MeasureKind;
// VRMS is the panel's RMS value, which has no command of its own.
constexpr std::array<const char*, kMeasureKindCount> kStatisticsKinds{
    "VMAX",   "VMIN",     "VPP",      "VAMPlitude", "VTOP",   "VBASe",     "VAVerage", "FREQuency",
    "PERiod", "RISetime", "FALLtime", "PWIDth",     "NWIDth", "DUTYcycle", "VRMS"};

Converted<int> statisticsKind(QByteArrayView p)
{
    for (std::size_t i = 0; i < kStatisticsKinds.size(); ++i)
        if (toChoice(p, {kStatisticsKinds[i]}).ok()) return {int(i), ScpiError::None};
    Converted<int> out;
    out.error = ScpiError::IllegalParameterValue;
    return out;
}

int channelOf(const Command& c)
{
    return c.suffixes.empty() ? 1 : c.suffixes.front();
}

// Points 1..640 of a trace's thousandths (millivolts) as comma-separated volts.
QByteArray asciiVolts(const MvArray& mv)
{
    QByteArray text;
    text.reserve(RemoteControl::kWavePoints * 13);
    for (int i = 1; i <= RemoteControl::kWavePoints; ++i) {
        if (i > 1) text += ',';
        text += formatNR3(mv[std::size_t(i)] / 1000.0);
    }
    return text;
}

// The same as a definite-length block of 32-bit little-endian floats.
QByteArray floatVoltsBlock(const MvArray& mv)
{
    return formatFloatBlock(mv.data() + 1, std::size_t(RemoteControl::kWavePoints), 1000.0);
}

} // namespace

std::vector<CommandEntry> commandEntries()
{
    std::vector<CommandEntry> e = {
        {"*IDN", Form::Query, Idn},
        {"*RST", Form::Set, Rst, {0, 0}},
        {"*CLS", Form::Set, Cls, {0, 0}},
        {"*ESE", Form::Both, Ese},
        {"*ESR", Form::Query, Esr},
        {"*STB", Form::Query, Stb},
        {"*OPC", Form::Both, Opc, {0, 0}},
        {"*WAI", Form::Set, Wai, {0, 0}},
        {"*TST", Form::Query, Tst},
        {":SYSTem:ERRor", Form::Query, SystError},
        {":SYSTem:ERRor:NEXT", Form::Query, SystError},
        {":RUN", Form::Set, Run, {0, 0}},
        {":STOP", Form::Set, Stop, {0, 0}},
        {":SINGle", Form::Set, Single, {0, 0}},
        {":ACQuire:STATe", Form::Query, AcqState},
        {":TIMebase:SCALe", Form::Both, TimeScale},
        {":TIMebase:POSition", Form::Both, TimePosition},
        {":CHANnel#:SCALe", Form::Both, ChanScale},
        {":CHANnel#:DISPlay", Form::Both, ChanDisplay},
        {":CHANnel#:INVert", Form::Both, ChanInvert},
        {":CHANnel#:INPut", Form::Both, ChanInput},
        {":CHANnel#:DELay", Form::Both, ChanDelay},
        {":CHANnel#:POSition", Form::Both, ChanPosition},
        {":TRIGger:LEVel", Form::Both, TrigLevel},
        {":TRIGger:SOURce", Form::Both, TrigSource},
        {":TRIGger:SLOPe", Form::Both, TrigSlope},
        {":TRIGger:HYSTeresis", Form::Both, TrigHysteresis},
        {":TRIGger:TIMEout", Form::Both, TrigTimeout},
        {":WAVeform:SOURce", Form::Both, WavSource},
        {":WAVeform:FORMat", Form::Both, WavFormat},
        {":WAVeform:DATA", Form::Query, WavData},
        {":WAVeform:POINts", Form::Query, WavPoints},
        {":WAVeform:PREamble", Form::Query, WavPreamble},
        {":MEASure:ALL", Form::Query, MeasureAll, {0, 0}, {1, 1}},
        {":SYSTem:SETup", Form::Both, SystSetup},
        {":DISPlay:DATA", Form::Query, DispData, {0, 0}, {0, 1}},
        {":SPECtrum:DATA", Form::Query, SpecData, {0, 0}, {1, 1}},
        {":SPECtrum:PEAK", Form::Query, SpecPeak, {0, 0}, {1, 1}},
        {":SPECtrum:WINDow", Form::Both, SpecWindow},
        {":MEASure:STATistics", Form::Query, MeasStatistics, {0, 0}, {2, 2}},
        {":MEASure:STATistics:RESet", Form::Set, MeasStatisticsReset, {0, 0}},
        {":ACQuire:AVERage", Form::Both, AcqAverage},
        {":ACQuire:AVERage:COUNt", Form::Both, AcqAverageCount},
        {":ACQuire:AVERage:MODE", Form::Both, AcqAverageMode},
        {":ACQuire:AVERage:CURRent", Form::Query, AcqAverageCurrent},
        {":REFerence#:SAVE", Form::Set, RefSave},
        {":REFerence#:DISPlay", Form::Both, RefDisplay},
        {":MATH:OPERation", Form::Both, MathOperation},
        {":MATH:DISPlay", Form::Both, MathDisplay},
        {":MATH:SCALe", Form::Both, MathScale},
    };
    for (int i = 0; i < kMeasureCount; ++i)
        e.push_back({kMeasures[i], Form::Query, MeasureFirst + i, {0, 0}, {1, 1}});
    return e;
}

RemoteControl::RemoteControl(Session& session, QString version, QObject* parent)
    : QObject(parent), m_session(session), m_version(std::move(version)), m_table(commandEntries())
{
    connect(&m_session.acquisition(), &Acquisition::dataComplete, this,
            [this](int channel) { capture(channel); });
    connect(&m_session.panel(), &FrontPanel::singleDone, this, [this] { resumeWaiting(true); });
    // New results, or the old ones out of date: a measurement query kept back answers now. So it
    // does at the next tick (100 ms) when nothing new comes, e.g. while stopped.
    connect(&m_session.acquisition(), &Acquisition::analysed, this, [this] {
        ++m_resultsGeneration;
        resumeWaiting(false);
    });
    connect(&m_session.panel(), &FrontPanel::sweepsInvalidated, this,
            [this] { ++m_resultsGeneration; });
    connect(&m_session.acquisition(), &Acquisition::ticked, this, [this](bool nested) {
        if (!nested) resumeWaiting(false);
    });
}

bool RemoteControl::paced(Client& client, const Command& c)
{
    const int handler = c.entry->handler;
    if (!c.query || (handler < MeasureFirst && handler != MeasureAll)) return false;
    // The trace named tells the queries apart; a bad name fails when it runs.
    const Converted<TraceId> trace =
        c.params.empty() ? Converted<TraceId>{} : traceParam(c.params[0]);
    const int source = trace.ok() && !c.params.empty() ? traceIndex(trace.value) : kTraceCount;
    std::uint64_t& seen = client.measuresSeen[handler * (kTraceCount + 1) + source];
    if (seen == m_resultsGeneration && !client.passPaced) return true;
    client.passPaced = false;
    seen = m_resultsGeneration;
    return false;
}

void RemoteControl::resumeWaiting(bool single)
{
    // Each *OPC? that waited answers 1, a measurement query that waited runs now; then what its
    // client sent after it runs, in order.
    std::vector<int> waiting;
    for (const auto& [id, c] : m_clients)
        if (c.waiting && c.waitingForSingle == single) waiting.push_back(id);
    for (const int id : waiting) {
        const auto it = m_clients.find(id);
        if (it == m_clients.end()) continue;
        Client& c = it->second;
        c.waiting = false;
        c.passPaced = !single;
        QByteArray out = single ? "1\n" : "";
        const std::vector<Command> rest = std::move(c.waitingRest);
        std::vector<QByteArray> lines = std::move(c.waitingLines);
        c.waitingRest.clear();
        c.waitingLines.clear();
        bool stillWaiting = runCommands(c, rest, 0, &out);
        std::size_t next = 0;
        for (; !stillWaiting && next < lines.size(); ++next)
            stillWaiting = runCommands(c, parseLine(m_table, lines[next]), 0, &out);
        // A further *OPC? that waits again keeps the lines after it for its own end.
        for (; next < lines.size(); ++next) c.waitingLines.push_back(lines[next]);
        if (!out.isEmpty()) emit deferredAnswer(id, out);
    }
}

bool RemoteControl::runCommands(Client& cl, const std::vector<Command>& commands, std::size_t from,
                                QByteArray* out)
{
    for (std::size_t k = from; k < commands.size(); ++k) {
        const Command& c = commands[k];
        if (c.error != ScpiError::None) {
            cl.status.reportError(c.error);
            return false;
        }
        if (c.entry->handler == Opc && c.query && m_session.panel().singlePending()) {
            cl.waiting = true;
            cl.waitingForSingle = true;
            cl.waitingRest.assign(commands.begin() + std::ptrdiff_t(k + 1), commands.end());
            return true;
        }
        // A client that polls a result faster than results come is answered when one comes, or
        // at the next tick: what the acquisition and the other clients get stays the same.
        if (paced(cl, c)) {
            cl.waiting = true;
            cl.waitingForSingle = false;
            cl.waitingRest.assign(commands.begin() + std::ptrdiff_t(k), commands.end());
            return true;
        }
        QByteArray answer;
        const ScpiError e = run(cl, c, &answer);
        if (e != ScpiError::None) {
            cl.status.reportError(e);
            return false;
        }
        if (c.query) {
            *out += answer;
            if (!answer.endsWith('\n')) *out += '\n';
        }
    }
    return false;
}

void RemoteControl::clientGone(int client)
{
    m_clients.erase(client);
    if (m_clients.empty()) m_session.acquisition().setAnalysisWanted(false);
}

void RemoteControl::capture(int channel)
{
    InstrumentState& st = m_session.state();
    const ChannelFields c = st.channel(channel);
    Capture& k = m_captures[std::size_t(channel == 1 ? 0 : 1)];
    k.valid = true;
    k.samples = c.samples;
    k.mv = c.mv;
    k.secondsPerPoint = panel::psPerPoint(st.stepPs, st.stepFactor) * 1e-12;
    k.voltsPerCode = c.rangeFactor * c.inputFactor / 1000.0;
    k.delaySeconds = double(c.tbOffset) * 1e-12;
}

QByteArray RemoteControl::handleLine(int client, QByteArrayView line)
{
    Client& cl = m_clients[client];
    // A client may read measurements: the analysis runs for it whether or not they are shown.
    m_session.acquisition().setAnalysisWanted(true);
    // Behind a waiting *OPC? every line waits too, so that answers keep their order.
    if (cl.waiting) {
        if (cl.waitingLines.size() < kMaxWaitingLines)
            cl.waitingLines.push_back(line.toByteArray());
        else
            cl.status.reportError(ScpiError::InputBufferOverrun);
        return {};
    }
    QByteArray out;
    runCommands(cl, parseLine(m_table, line), 0, &out);
    return out;
}

ScpiError RemoteControl::run(Client& client, const Command& c, QByteArray* answer)
{
    FrontPanel& panel = m_session.panel();
    InstrumentState& st = m_session.state();
    PanelSettings& s = st.settings;
    const QByteArrayView param = c.params.empty() ? QByteArrayView() : QByteArrayView(c.params[0]);
    const int handler = c.entry->handler;
    if (handler >= MeasureFirst) return measure(handler, c, answer);
    // The channel a :CHANnel<n> header names: there are two.
    const int ch = channelOf(c);
    if (ch > 2) return ScpiError::HeaderSuffixOutOfRange;
    if (handler >= RefSave) return traceCommand(c, answer);

    switch (handler) {
    case Idn: {
        const InstrumentIds ids = st.instrumentIds.value_or(InstrumentIds{});
        *answer = "Orlix,KAMRE TLX2B," + QByteArray::number(ids.hardwareId) + ',' +
                  QByteArray::number(ids.firmwareId) + '/' + m_version.toLatin1();
        return ScpiError::None;
    }
    case Rst:
        panel.resetSettings();
        return ScpiError::None;
    case Cls:
        client.status.clear();
        return ScpiError::None;
    case Ese: {
        if (c.query) {
            *answer = formatNR1(client.status.eventEnable());
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param);
        if (!v.ok()) return v.error;
        if (!(v.value >= 0 && v.value <= 255)) return ScpiError::DataOutOfRange;
        client.status.setEventEnable(std::uint8_t(std::lround(v.value)));
        return ScpiError::None;
    }
    case Esr:
        *answer = formatNR1(client.status.readEventRegister());
        return ScpiError::None;
    case Stb:
        *answer = formatNR1(client.status.statusByte(false));
        return ScpiError::None;
    case Opc:
        // Every command has run to its end when the next one is read.
        if (c.query)
            *answer = "1";
        else
            client.status.setOperationComplete();
        return ScpiError::None;
    case Wai:
        return ScpiError::None;
    case Tst:
        *answer = "0";
        return ScpiError::None;
    case SystError:
        *answer = client.status.errors().popAnswer();
        return ScpiError::None;
    case Run:
        panel.run();
        return ScpiError::None;
    case Stop:
        panel.stop();
        return ScpiError::None;
    case Single:
        panel.single();
        return ScpiError::None;
    case AcqState:
        *answer = formatString(statusText(m_session.acquisition().status()).toUtf8());
        return ScpiError::None;
    case TimeScale: {
        const std::vector<double>& steps = timeBaseSteps();
        if (c.query) {
            const panel::TimeBaseEntry* e = panel::findTimeBase(s.timeBaseText);
            *answer = e ? formatNR3(secondsPerDivision(*e)) : QByteArray(kNotANumber);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param, Unit::Second);
        if (!v.ok()) return v.error;
        const NearestStep n = nearestLogStep(v.value, steps);
        if (n.error != ScpiError::None) return n.error;
        panel.setTimeBase(QString::fromLatin1(panel::timeBaseTable()[std::size_t(n.index)].text));
        return ScpiError::None;
    }
    case TimePosition: {
        // The trigger position mark's time, kept to the picosecond as the panel's box holds it.
        if (c.query) {
            bool ok = false;
            const double ps = s.triggerPosition.toDouble(&ok);
            *answer = ok ? formatNR3(ps * 1e-12) : QByteArray(kNotANumber);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param, Unit::Second);
        if (!v.ok()) return v.error;
        const double ps = v.value * 1e12;
        if (!(std::fabs(ps) <= double(std::numeric_limits<std::int32_t>::max())))
            return ScpiError::DataOutOfRange;
        panel.setTriggerPositionText(QString::number(std::llround(ps)));
        return ScpiError::None;
    }
    case ChanScale: {
        const std::vector<double>& steps = voltsDivSteps();
        if (c.query) {
            const panel::VoltsDivEntry* e = panel::findVoltsDiv(s.channel(ch).vdivText);
            *answer = e ? formatNR3(voltsPerDivision(*e)) : QByteArray(kNotANumber);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param, Unit::Volt);
        if (!v.ok()) return v.error;
        const NearestStep n = nearestLogStep(v.value, steps);
        if (n.error != ScpiError::None) return n.error;
        panel.setVdiv(ch, QString::fromLatin1(panel::voltsDivTable()[std::size_t(n.index)].text));
        return ScpiError::None;
    }
    case ChanDisplay:
    case ChanInvert: {
        const bool display = handler == ChanDisplay;
        if (c.query) {
            *answer = (display ? s.channel(ch).enabled : s.channel(ch).invert) ? "1" : "0";
            return ScpiError::None;
        }
        const Converted<bool> on = toBoolean(param);
        if (!on.ok()) return on.error;
        if (display)
            panel.setChannelEnabled(ch, on.value);
        else
            panel.setInvert(ch, on.value);
        return ScpiError::None;
    }
    case ChanInput: {
        if (c.query) {
            *answer = s.channel(ch).viaTrigger ? "TRIG" : "SAMP";
            return ScpiError::None;
        }
        const Converted<int> i = toChoice(param, {"SAMPler", "TRIGger"});
        if (!i.ok()) return i.error;
        panel.setViaTrigger(ch, i.value == 1);
        return ScpiError::None;
    }
    case ChanDelay: {
        if (c.query) {
            bool ok = false;
            const double ps = s.channel(ch).delayText.toDouble(&ok);
            *answer = ok ? formatNR3(ps * 1e-12) : QByteArray(kNotANumber);
            return ScpiError::None;
        }
        // The delays reach the instrument on the fast time bases only; the panel's boxes are
        // shut on the slow ones.
        if (st.pointSweep) return ScpiError::SettingsConflict;
        const Converted<double> v = toNumber(param, Unit::Second);
        if (!v.ok()) return v.error;
        const double ps = v.value * 1e12;
        if (!(std::fabs(ps) <= double(std::numeric_limits<std::int32_t>::max())))
            return ScpiError::DataOutOfRange;
        panel.setDelay(ch, std::int32_t(std::nearbyint(ps)));
        return ScpiError::None;
    }
    case ChanPosition: {
        // Positions run 0..1024 with 512 at the centre and 128 to a division.
        if (c.query) {
            *answer = formatNR3((st.channel(ch).textTop - 512) / 128.0);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param);
        if (!v.ok()) return v.error;
        if (!(v.value >= -4.0 && v.value <= 4.0)) return ScpiError::DataOutOfRange;
        panel.setChannelPosition(ch, int(std::lround(512.0 + v.value * 128.0)));
        return ScpiError::None;
    }
    case TrigLevel: {
        // The level of the selected input in volts at its channel's input path; it moves in the
        // wheel's steps of 4 sample codes, 0..4096 with 2048 at 0 V.
        const bool two = s.triggerSource == QLatin1String("TRIG2");
        const double inputFactor = two ? st.inputFactorCH2 : st.inputFactorCH1;
        if (c.query) {
            *answer = formatNR3((double(st.trigLevel) - 2048.0) * inputFactor / 1000.0);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param, Unit::Volt);
        if (!v.ok()) return v.error;
        if (!(inputFactor > 0)) return ScpiError::SettingsConflict;
        const double position = (2048.0 + v.value * 1000.0 / inputFactor) / 4.0;
        if (!(position >= -0.5 && position <= 1024.5)) return ScpiError::DataOutOfRange;
        panel.setTriggerWheelPosition(int(std::lround(position)));
        return ScpiError::None;
    }
    case TrigSource: {
        if (c.query) {
            *answer = s.triggerSource.toLatin1();
            return ScpiError::None;
        }
        const Converted<int> i = toChoice(param, {"TRIG1", "TRIG2"});
        if (!i.ok()) return i.error;
        panel.setTriggerSource(i.value == 0 ? QStringLiteral("TRIG1") : QStringLiteral("TRIG2"));
        return ScpiError::None;
    }
    case TrigSlope: {
        if (c.query) {
            *answer = s.triggerEdge == QLatin1String("Negative") ? "NEG" : "POS";
            return ScpiError::None;
        }
        const Converted<int> i = toChoice(param, {"POSitive", "NEGative"});
        if (!i.ok()) return i.error;
        panel.setTriggerEdge(i.value == 0 ? QStringLiteral("Positive")
                                          : QStringLiteral("Negative"));
        return ScpiError::None;
    }
    case AcqAverage: {
        if (c.query) {
            *answer = panel.averageOn() ? "1" : "0";
            return ScpiError::None;
        }
        const Converted<bool> on = toBoolean(param);
        if (!on.ok()) return on.error;
        panel.setAverage(on.value);
        return ScpiError::None;
    }
    case AcqAverageCount: {
        if (c.query) {
            *answer = formatNR1(panel.averageCount());
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param);
        if (!v.ok()) return v.error;
        // The nearest of the counts on a logarithmic scale, as for the other steps.
        static const std::vector<double> counts(kAverageCounts.begin(), kAverageCounts.end());
        const NearestStep n = nearestLogStep(v.value, counts);
        if (n.error != ScpiError::None) return n.error;
        panel.setAverageCount(kAverageCounts[std::size_t(n.index)]);
        return ScpiError::None;
    }
    case AcqAverageMode: {
        if (c.query) {
            *answer = panel.averageMode() == AverageMode::Exponential ? "EXP" : "RUNN";
            return ScpiError::None;
        }
        const Converted<int> i = toChoice(param, {"RUNNing", "EXPonential"});
        if (!i.ok()) return i.error;
        panel.setAverageMode(i.value == 0 ? AverageMode::Running : AverageMode::Exponential);
        return ScpiError::None;
    }
    case AcqAverageCurrent:
        *answer = formatNR1(panel.averageCurrent());
        return ScpiError::None;
    case TrigHysteresis: {
        if (c.query) {
            *answer = formatNR1(s.hysteresis);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param);
        if (!v.ok()) return v.error;
        if (!(v.value >= 0 && v.value <= kHysteresisMax)) return ScpiError::DataOutOfRange;
        panel.setHysteresis(int(std::lround(v.value)));
        return ScpiError::None;
    }
    case TrigTimeout: {
        if (c.query) {
            bool ok = false;
            const double ms = s.triggerTimeout.toDouble(&ok);
            *answer = ok ? formatNR3(ms / 1000.0) : QByteArray(kNotANumber);
            return ScpiError::None;
        }
        const Converted<double> v = toNumber(param, Unit::Second);
        if (!v.ok()) return v.error;
        // The instrument takes 10 to 65535 ms.
        const double ms = v.value * 1000.0;
        if (!(ms >= 10 && ms <= 65535)) return ScpiError::DataOutOfRange;
        panel.setTriggerTimeout(QString::number(std::lround(ms)));
        return ScpiError::None;
    }
    case WavSource: {
        if (c.query) {
            *answer = traceWord(TraceId(client.waveSource - 1));
            return ScpiError::None;
        }
        const Converted<TraceId> t = traceParam(param);
        if (!t.ok()) return t.error;
        client.waveSource = traceIndex(t.value) + 1;
        return ScpiError::None;
    }
    case WavFormat: {
        if (c.query) {
            *answer = client.format == WaveFormat::Word    ? "WORD"
                      : client.format == WaveFormat::Float ? "FLO"
                                                           : "ASC";
            return ScpiError::None;
        }
        const Converted<int> i = toChoice(param, {"ASCii", "WORD", "FLOat"});
        if (!i.ok()) return i.error;
        client.format = WaveFormat(i.value);
        return ScpiError::None;
    }
    case WavData:
        return waveformData(client, answer);
    case MeasureAll: {
        // Every kind as name=value, in the order of the table.
        QByteArray line;
        for (int i = 0; i < kMeasureCount; ++i) {
            QByteArray value;
            if (const ScpiError e = measure(MeasureFirst + i, c, &value); e != ScpiError::None)
                return e;
            QByteArray name(kMeasures[i] + std::strlen(":MEASure:"));
            if (i > 0) line += ',';
            line += name.toUpper() + '=' + value;
        }
        *answer = line;
        return ScpiError::None;
    }
    case SystSetup: {
        if (c.query) {
            *answer = formatBlock(panel.setupText());
            return ScpiError::None;
        }
        // The set-up file's text, read as a file is: a line without a TAB stops it there.
        const Converted<QByteArray> block = toBlock(param, kMaxSetupBytes);
        if (!block.ok()) return block.error;
        if (panel.applySetupText(block.value) != 0) return ScpiError::ExecutionError;
        return ScpiError::None;
    }
    case DispData: {
        // PNG unless BMP is asked for.
        PictureFormat format = PictureFormat::Png;
        if (!param.isEmpty()) {
            const Converted<int> i = toChoice(param, {"PNG", "BMP"});
            if (!i.ok()) return i.error;
            format = i.value == 1 ? PictureFormat::Bmp : PictureFormat::Png;
        }
        const QImage picture =
            m_pictureSource ? m_pictureSource() : m_headlessScreen.picture(st, panel.refMath());
        const QByteArray bytes = encodePicture(picture, format);
        if (bytes.isEmpty()) return ScpiError::ExecutionError;
        *answer = formatBlock(bytes);
        return ScpiError::None;
    }
    case MeasStatistics: {
        // current,mean,min,max,deviation,count of a kind on a channel, over the analyses since
        // the last reset.
        const Converted<int> kind = statisticsKind(c.params[0]);
        if (!kind.ok()) return kind.error;
        const Converted<TraceId> source = traceParam(c.params[1]);
        if (!source.ok()) return source.error;
        const RunningStats& r =
            m_session.recorder().statistics().at(source.value, ::kamre::MeasureKind(kind.value));
        *answer = formatNR3(r.count() ? r.current() : std::nan("")) + ',' + formatNR3(r.mean()) +
                  ',' + formatNR3(r.min()) + ',' + formatNR3(r.max()) + ',' +
                  formatNR3(r.deviation()) + ',' + formatNR1(std::int64_t(r.count()));
        return ScpiError::None;
    }
    case MeasStatisticsReset:
        m_session.recorder().resetStatistics();
        return ScpiError::None;
    case WavPoints:
        *answer = formatNR1(kWavePoints);
        return ScpiError::None;
    case WavPreamble: {
        if (client.waveSource > 2) return tracePreamble(client, answer);
        const Capture& k = m_captures[std::size_t(client.waveSource - 1)];
        if (!k.valid) return ScpiError::SettingsConflict;
        *answer = formatNR1(int(client.format)) + ',' + formatNR1(kWavePoints) + ',' +
                  formatNR3(k.secondsPerPoint) + ',' + formatNR3(k.delaySeconds) + ',' +
                  formatNR3(k.voltsPerCode) + ',' + formatNR3(-2048.0 * k.voltsPerCode);
        return ScpiError::None;
    }
    case SpecData:
        return spectrumData(m_session.spectrum(), param, answer);
    case SpecPeak:
        return spectrumPeak(m_session.spectrum(), param, answer);
    case SpecWindow:
        return spectrumWindow(m_session.spectrum(), c.query, param, answer);
    default:
        return ScpiError::UndefinedHeader;
    }
}

ScpiError RemoteControl::measure(int handler, const Command& c, QByteArray* answer)
{
    if (c.params.empty()) return ScpiError::MissingParameter;
    const Converted<TraceId> trace = traceParam(c.params[0]);
    if (!trace.ok()) return trace.error;
    // The values the statistics count and the log writes: NaN (9.91E+37) where the panel shows
    // nothing, "---" or "-inf-".
    const KindValues values = m_session.panel().refMath().traceValues(trace.value);
    *answer = formatNR3(values[std::size_t(handler - MeasureFirst)]);
    return ScpiError::None;
}

ScpiError RemoteControl::waveformData(const Client& client, QByteArray* answer) const
{
    if (client.waveSource > 2) return traceData(client, answer);
    const Capture& k = m_captures[std::size_t(client.waveSource - 1)];
    // Never a half-written sweep: until one has completed there is nothing to send.
    if (!k.valid) return ScpiError::SettingsConflict;
    switch (client.format) {
    case WaveFormat::Ascii:
        *answer = asciiVolts(k.mv);
        return ScpiError::None;
    case WaveFormat::Word: {
        QByteArray bytes(kWavePoints * 2, Qt::Uninitialized);
        for (int i = 0; i < kWavePoints; ++i)
            qToLittleEndian<std::int16_t>(k.samples[std::size_t(i + 1)], bytes.data() + 2 * i);
        *answer = formatBlock(bytes);
        return ScpiError::None;
    }
    case WaveFormat::Float:
        *answer = floatVoltsBlock(k.mv);
        return ScpiError::None;
    }
    return ScpiError::ExecutionError;
}

// ---- the math trace and the references ----

ScpiError RemoteControl::traceCommand(const Command& c, QByteArray* answer)
{
    RefMath& traces = m_session.panel().refMath();
    const QByteArrayView param = c.params.empty() ? QByteArrayView() : QByteArrayView(c.params[0]);
    const int n = channelOf(c); // REFerence<n>: 1 or 2, more was refused already
    switch (c.entry->handler) {
    case RefSave: {
        const Converted<int> ch = channelParam(param);
        if (!ch.ok()) return ch.error;
        // A channel that is off has no sweep to keep.
        if (!traces.saveReference(n, ch.value)) return ScpiError::SettingsConflict;
        return ScpiError::None;
    }
    case RefDisplay: {
        if (c.query) {
            *answer = traces.referenceShown(n) ? "1" : "0";
            return ScpiError::None;
        }
        const Converted<bool> on = toBoolean(param);
        if (!on.ok()) return on.error;
        traces.setReferenceShown(n, on.value);
        return ScpiError::None;
    }
    case MathOperation: {
        if (c.query) {
            static const char* const words[] = {"ADD", "SUBT", "RSUB", "MULT", "NEG1", "NEG2"};
            *answer = words[int(traces.math().op)];
            return ScpiError::None;
        }
        const Converted<int> i =
            toChoice(param, {"ADD", "SUBTract", "RSUBtract", "MULTiply", "NEG1", "NEG2"});
        if (!i.ok()) return i.error;
        traces.setMathOperation(MathOp(i.value));
        return ScpiError::None;
    }
    case MathDisplay: {
        if (c.query) {
            *answer = traces.math().shown ? "1" : "0";
            return ScpiError::None;
        }
        const Converted<bool> on = toBoolean(param);
        if (!on.ok()) return on.error;
        traces.setMathShown(on.value);
        return ScpiError::None;
    }
    case MathScale: {
        if (c.query) {
            *answer = formatNR3(mathScaleUnits(traces.math().scaleIndex));
            return ScpiError::None;
        }
        // Volts (volts squared for the product) per division; the nearest of the steps.
        const Converted<double> v = toNumber(param, Unit::Volt);
        if (!v.ok()) return v.error;
        if (!(v.value > 0)) return ScpiError::DataOutOfRange;
        traces.setMathScale(nearestMathScale(v.value));
        return ScpiError::None;
    }
    default:
        return ScpiError::UndefinedHeader;
    }
}

ScpiError RemoteControl::traceData(const Client& client, QByteArray* answer) const
{
    // The trace holds volts (or volts squared), not sample codes.
    if (client.format == WaveFormat::Word) return ScpiError::SettingsConflict;
    const auto samples = m_session.panel().refMath().traceSamples(TraceId(client.waveSource - 1));
    if (!samples) return ScpiError::SettingsConflict;
    *answer = client.format == WaveFormat::Ascii ? asciiVolts(samples->values)
                                                 : floatVoltsBlock(samples->values);
    return ScpiError::None;
}

ScpiError RemoteControl::tracePreamble(const Client& client, QByteArray* answer) const
{
    const TraceId t = TraceId(client.waveSource - 1);
    const RefMath& traces = m_session.panel().refMath();
    const auto samples = traces.traceSamples(t);
    if (!samples || !(samples->ptsPerSecond > 0)) return ScpiError::SettingsConflict;
    // A reference's own point spacing and delay; the values are volts as sent (y increment 1,
    // origin 0).
    double secondsPerPoint = 1.0 / samples->ptsPerSecond;
    double delay = 0;
    if (t == TraceId::MATH) {
        const InstrumentState& st = m_session.state();
        secondsPerPoint = panel::psPerPoint(st.stepPs, st.stepFactor) * 1e-12;
        delay = double(st.tbOffsetCH1) * 1e-12;
    } else {
        delay = traces.reference(t == TraceId::REF2 ? 2 : 1).delaySeconds;
    }
    *answer = formatNR1(int(client.format)) + ',' + formatNR1(kWavePoints) + ',' +
              formatNR3(secondsPerPoint) + ',' + formatNR3(delay) + ",1,0";
    return ScpiError::None;
}

} // namespace kamre::remote
