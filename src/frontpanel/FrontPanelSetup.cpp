// The front-panel model's start-up and set-up files: what each of the 48 keys holds of the
// settings and the state, the writing and the reading of a file. The format lives in
// setup/SetupFile.
#include "frontpanel/FrontPanel.h"

#include "device/DeviceLink.h"
#include "device/Discovery.h"
#include "host/Host.h"
#include "measure/MeasurementPanel.h"
#include "panel/Cursors.h"
#include "panel/TimeBase.h"
#include "panel/Vertical.h"
#include "panel/Wheel.h"
#include "setup/ColorSet.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <array>
#include <variant>

namespace kamre {

using setup::SetupKey;
using setup::SetupValue;

namespace {

const std::array<QLatin1StringView, 2> kTriggerSources{QLatin1StringView("TRIG1"),
                                                       QLatin1StringView("TRIG2")};
const std::array<QLatin1StringView, 2> kTriggerEdges{QLatin1StringView("Positive"),
                                                     QLatin1StringView("Negative")};
const std::array<QLatin1StringView, 2> kCursorChannels{QLatin1StringView("CH1"),
                                                       QLatin1StringView("CH2")};
constexpr int kCursorTabCount = 3; // Vertical, Horizontal, OFF
constexpr int kExitFatal = 1;

// The position of text in a list of entries; -1 when it is none of them (a list that shows
// nothing).
template <typename List> int indexOf(const List& list, const QString& text)
{
    int i = 0;
    for (const auto& e : list) {
        if (text == e) return i;
        ++i;
    }
    return -1;
}

QStringList voltsDivTexts()
{
    QStringList l;
    for (const auto& e : panel::voltsDivTable()) l << QString::fromLatin1(e.text);
    return l;
}

QStringList timeBaseTexts()
{
    QStringList l;
    for (const auto& e : panel::timeBaseTable()) l << QString::fromLatin1(e.text);
    return l;
}

// A key that holds a number of the state, stored without further action. The 32-bit unsigned
// fields are the colours.
using StateField = std::variant<std::int16_t*, std::int32_t*, std::uint32_t*>;

std::optional<StateField> stateField(InstrumentState& st, SetupKey key)
{
    switch (key) {
    case SetupKey::intcr1vpos:
        return &st.intcr1vpos;
    case SetupKey::intcr1hpos:
        return &st.intcr1hpos;
    case SetupKey::intcr2vpos:
        return &st.intcr2vpos;
    case SetupKey::intcr2hpos:
        return &st.intcr2hpos;
    case SetupKey::trigpos1:
        return &st.trigpos1;
    case SetupKey::trigpos2:
        return &st.trigpos2;
    case SetupKey::hyst1:
        return &st.hyst1;
    case SetupKey::hyst2:
        return &st.hyst2;
    case SetupKey::ch1textTop:
        return &st.ch1textTop;
    case SetupKey::ch2textTop:
        return &st.ch2textTop;
    case SetupKey::colorch1:
        return &st.colorch1;
    case SetupKey::colorch2:
        return &st.colorch2;
    case SetupKey::colorbgnd:
        return &st.colorbgnd;
    case SetupKey::colorcursor:
        return &st.colorcursor;
    case SetupKey::colordivbgnd:
        return &st.colordivbgnd;
    case SetupKey::colorgrid:
        return &st.colorgrid;
    case SetupKey::colorannos:
        return &st.colorannos;
    case SetupKey::persisttime:
        return &st.persisttime;
    case SetupKey::snapshotdialog:
        return &st.snapshotdialog;
    case SetupKey::snapshotinvert:
        return &st.snapshotinvert;
    default:
        return std::nullopt;
    }
}

// Stores the value in the field when it converts to the field's width; true when stored.
bool storeNumber(const StateField& field, const QString& value)
{
    return std::visit(
        [&value](auto* target) {
            using Int = std::remove_pointer_t<decltype(target)>;
            std::optional<Int> v;
            if constexpr (std::is_same_v<Int, std::uint32_t>)
                v = setup::setupColor(value);
            else
                v = setup::setupInteger<Int>(value);
            if (v) *target = *v;
            return v.has_value();
        },
        field);
}

// The settings that are check boxes of the panel.
bool* boxField(PanelSettings& s, SetupKey key)
{
    switch (key) {
    case SetupKey::inviatr1:
        return &s.channels[0].viaTrigger;
    case SetupKey::inviatr2:
        return &s.channels[1].viaTrigger;
    case SetupKey::invert1:
        return &s.channels[0].invert;
    case SetupKey::invert2:
        return &s.channels[1].invert;
    case SetupKey::ch1enable:
        return &s.channels[0].enabled;
    case SetupKey::ch2enable:
        return &s.channels[1].enabled;
    case SetupKey::slenps1:
        return &s.channels[0].wheelMovesDelay;
    case SetupKey::slenps2:
        return &s.channels[1].wheelMovesDelay;
    case SetupKey::eyeon:
        return &s.dots;
    case SetupKey::gridenable:
        return &s.grid;
    case SetupKey::persist:
        return &s.persistence;
    case SetupKey::average:
        return &s.filterAverage;
    case SetupKey::displaymeas:
        return &s.displayMeasurements;
    default:
        return nullptr;
    }
}

// The settings that are lists of the panel: their entries and the selected one.
struct ListField {
    QStringList entries;
    int selected = -1;
};

std::optional<ListField> listField(const PanelSettings& s, SetupKey key)
{
    const auto fixed = [](const auto& list, const QString& text) {
        ListField f;
        for (const auto& e : list) f.entries << QString(e);
        f.selected = indexOf(f.entries, text);
        return f;
    };
    switch (key) {
    case SetupKey::cursorselect: {
        ListField f = fixed(kCursorChannels, QString());
        f.selected = s.cursorChannelIndex;
        return f;
    }
    case SetupKey::trigeredge:
        return fixed(kTriggerEdges, s.triggerEdge);
    case SetupKey::trigsource:
        return fixed(kTriggerSources, s.triggerSource);
    case SetupKey::ch1vdiv:
        return fixed(voltsDivTexts(), s.channels[0].vdivText);
    case SetupKey::ch2vdiv:
        return fixed(voltsDivTexts(), s.channels[1].vdivText);
    case SetupKey::seltimediv:
        return fixed(timeBaseTexts(), s.timeBaseText);
    case SetupKey::cmbmeas0:
    case SetupKey::cmbmeas1:
    case SetupKey::cmbmeas2: {
        ListField f;
        f.entries = cmbMeasEntries();
        f.selected = s.measurement[std::size_t(int(key) - int(SetupKey::cmbmeas0))];
        return f;
    }
    default:
        return std::nullopt;
    }
}

// A set-up file of the user's that could not be written: said at once, with the reason.
void reportFailedSave(Host& host, const QString& file, const setup::WriteResult& r)
{
    if (r.written) return;
    host.messageBox(QStringLiteral("The set-up could not be saved to %1: %2")
                        .arg(QDir::toNativeSeparators(file), r.reason),
                    QString(), MsgButtons::Ok, MsgIcon::Critical);
}

} // namespace

void FrontPanel::findAutoSetupFile()
{
    // Paths are kept with '/' and shown with the platform's separators.
    const std::optional<QString> appData = m_host.environment(QStringLiteral("APPDATA"));
    st.appDataDir = appData && !appData->isEmpty() ? *appData : m_host.userConfigFolder();
    st.autoSetupFile =
        QDir::fromNativeSeparators(st.appDataDir) + QStringLiteral("/orlix/ConfigsQM7TA.TXT");
    m_user.open(QDir::fromNativeSeparators(st.appDataDir) + QStringLiteral("/orlix/") +
                UserSettings::fileName());
    loadAverageSettings();
    m_refMath.load();
}

bool FrontPanel::openInstrument(DeviceConnection& connection)
{
    m_startedAt = m_host.now();
    for (;;) {
        connection.connectDevice(st.scopeState);
        if (st.displayReady || endRequested()) return false;
        if (m_acq.link().pingDevice()) return !endRequested();
        if (endRequested()) return false;
        const MsgResult r = m_host.messageBox(
            QStringLiteral("No connection to Device, maybe it's not powered. Please check and "
                           "click <Retry>!"),
            QString(), MsgButtons::RetryCancel, MsgIcon::Warning);
        if (endRequested()) return false;
        if (r != MsgResult::Retry) m_host.endProgram(kExitFatal);
        // A wrong answer leaves the device open; the retry opens it again, which a vendor
        // library may refuse for a device still open.
        m_acq.link().closeDevice();
        st.displayReady = false;
        st.activatedOnce = false;
    }
}

void FrontPanel::giveStartValues()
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
    st.softOffsetCH1 = 0;
    st.softOffsetCH2 = 0;
    st.trigLevel = 2048;
    st.trigpos1 = 2048;
    st.trigpos2 = 2048;
    st.hyst1 = 0;
    st.hyst2 = 0;
    st.cursorMode = 0;
    st.settings.softwareOffset = false;
    emit softwareOffsetChanged(false);
}

bool FrontPanel::startUp()
{
    giveStartValues();
    emit startValuesGiven();
    // The lists' first entries, selected as a user would.
    setVdiv(1, QString::fromLatin1(panel::voltsDivTable()[panel::kVoltsDivStartIndex].text));
    setVdiv(2, QString::fromLatin1(panel::voltsDivTable()[panel::kVoltsDivStartIndex].text));
    setTriggerEdge(QString(kTriggerEdges[0]));
    setTriggerSource(QString(kTriggerSources[0]));
    st.settings.cursorChannelIndex = 0;
    emit viewSettingLoaded(SetupKey::cursorselect);
    setTimeBase(QString::fromLatin1(panel::timeBaseTable()[panel::kTimeBaseStartIndex].text));
    st.ch1textTop = 512;
    st.ch2textTop = 512;
    emit markersPlaced();
    st.gndRowCH1 = st.gndRowCH2 = 256;
    st.centerCodeCH1 = st.centerCodeCH2 = 2048;
    for (int i = 0; i < 3; ++i) {
        st.settings.measurement[std::size_t(i)] = 0;
        emit viewSettingLoaded(SetupKey(int(SetupKey::cmbmeas0) + i));
    }
    st.persisttime = 3;
    st.snapshotpath = m_host.programFolder();

    setColDefault(st);
    takeAutoSetupLock();
    loadSetupFile(st.autoSetupFile);
    if (endRequested()) return false;
    checkAutoSetupWritable();
    emit coloursChanged();
    st.traceWidth = 1;
    emit coloursChanged();

    // Every setting once more, in the order the instrument takes them.
    setTriggerEdge(st.settings.triggerEdge);
    setTriggerSource(st.settings.triggerSource);
    setTimeBase(st.settings.timeBaseText);
    setVdiv(1, st.settings.channel(1).vdivText);
    setVdiv(2, st.settings.channel(2).vdivText);
    setTimeBase(st.settings.timeBaseText);
    m_acq.settriger();
    setTimeBase(st.settings.timeBaseText);
    emit startUpWheel();

    if (const auto ch = panel::cursorChannelFromText(QString(
            kCursorChannels[std::size_t(std::clamp(st.settings.cursorChannelIndex, 0, 1))])))
        st.cursorChannel = *ch;

    setChannelEnabled(1, st.settings.channel(1).enabled);
    setChannelEnabled(2, st.settings.channel(2).enabled);
    if (endRequested()) return false;

    st.delayPtsCH1 = st.acqDelayPtsCH1 =
        panel::startupDelayPoints(st.settings.channel(1).delayText, st.stepPs, st.stepFactor);
    st.delayPtsCH2 = st.acqDelayPtsCH2 =
        panel::startupDelayPoints(st.settings.channel(2).delayText, st.stepPs, st.stepFactor);
    st.displayReady = true;
    return true;
}

void FrontPanel::resetSettings()
{
    st.trigLevel = 2048;
    st.trigpos1 = st.trigpos2 = 2048;
    st.hyst1 = st.hyst2 = 0;
    st.intcr1vpos = 400;
    st.intcr2vpos = 100;
    st.intcr1hpos = 100;
    st.intcr2hpos = 300;
    st.persisttime = 3;
    setColDefault(st);
    st.traceWidth = 1;
    emit coloursChanged();
    st.snapshotpath = m_host.programFolder();
    st.snapshotinvert = 0;
    st.snapshotdialog = 0;
    const QString vdiv =
        QString::fromLatin1(panel::voltsDivTable()[panel::kVoltsDivStartIndex].text);
    for (int ch : {1, 2}) {
        st.settings.channel(ch).viaTrigger = false;
        setVdiv(ch, vdiv);
        setInvert(ch, false);
        setChannelEnabled(ch, true);
        setDelayText(ch, QStringLiteral("0"));
        st.channel(ch).textTop = 512;
        updateChannelPosition(ch);
    }
    setTriggerEdge(QString(kTriggerEdges[0]));
    setTriggerSource(QString(kTriggerSources[0]));
    setTriggerTimeout(QStringLiteral("65000"));
    setTriggerPositionText(QStringLiteral("0"));
    setFilterAverage(false);
    setFastConversion(false);
    // The program's own averaging starts off, as on a first run.
    if (m_averageOn) setAverage(false);
    setTimeBase(QString::fromLatin1(panel::timeBaseTable()[panel::kTimeBaseStartIndex].text));
    PanelSettings& s = st.settings;
    s.channels[0].wheelMovesDelay = s.channels[1].wheelMovesDelay = false;
    s.dots = s.persistence = s.displayMeasurements = false;
    s.grid = true;
    s.measurement = {};
    s.annotated = {};
    s.cursorChannelIndex = 0;
    s.cursorTab = kCursorTabCount; // no cursors
    for (SetupKey k :
         {SetupKey::slenps1, SetupKey::slenps2, SetupKey::eyeon, SetupKey::gridenable,
          SetupKey::persist, SetupKey::displaymeas, SetupKey::cmbmeas0, SetupKey::cmbmeas1,
          SetupKey::cmbmeas2, SetupKey::chkmeasanno, SetupKey::cursorselect, SetupKey::TabStrip3})
        emit viewSettingLoaded(k);
}

void FrontPanel::updateChannelPosition(int ch)
{
    const ChannelFields c = st.channel(ch);
    const panel::ChannelPosition p =
        panel::channelPosition(c.textTop, st.screenTop, c.inputFactor, c.pxPerCode);
    c.gndRow = p.gndRow;
    c.centerCode = p.centerCode;
    emit channelPositionChanged(ch, p.markerTop);
}

std::vector<SetupValue> FrontPanel::configValues(SetupKey key)
{
    PanelSettings& s = st.settings;
    if (const bool* b = boxField(s, key)) return {std::int64_t{*b ? 1 : 0}};
    if (const auto l = listField(s, key)) return {std::int64_t{l->selected}};
    if (const auto f = stateField(st, key))
        return {std::visit(
            [](auto* v) {
                if constexpr (std::is_same_v<decltype(v), std::uint32_t*>)
                    return setup::colorNumber(*v);
                else
                    return static_cast<std::int64_t>(*v);
            },
            *f)};
    switch (key) {
    case SetupKey::TabStrip3:
        return {std::int64_t{s.cursorTab}};
    case SetupKey::horpos:
        return {s.channels[0].delayText};
    case SetupKey::horpos2:
        return {s.channels[1].delayText};
    case SetupKey::TabStrip2:
        return {s.positionTab};
    case SetupKey::chkmeasanno: {
        std::vector<SetupValue> ticked;
        for (int i = 0; i < 3; ++i)
            if (s.annotated[std::size_t(i)]) ticked.emplace_back(std::int64_t{i});
        return ticked;
    }
    case SetupKey::snapshotpath:
        return {st.snapshotpath};
    default:
        return {};
    }
}

QByteArray FrontPanel::setupText()
{
    emit settingsWanted();
    QByteArray text;
    for (SetupKey key : setup::setupKeys())
        for (const SetupValue& v : configValues(key)) text += setup::setupLine(key, v);
    return text;
}

int FrontPanel::applySetupText(QByteArrayView bytes)
{
    const setup::SetupLines lines = setup::splitSetupLines(bytes);
    for (const setup::SetupLine& l : lines.lines) setConfigVal(l.key, l.value);
    // Whatever the file changed, the sweeps taken before it are not those of its settings.
    emit sweepsInvalidated();
    return lines.badLine;
}

setup::WriteResult FrontPanel::saveconfigsmon(const QString& file)
{
    const QByteArray text = setupText();
    if (!st.appDataDir.isEmpty())
        QDir().mkpath(QDir::fromNativeSeparators(st.appDataDir) + QStringLiteral("/orlix"));
    return setup::writeWholeFile(file, text);
}

void FrontPanel::saveSetup(const QString& file)
{
    reportFailedSave(m_host, file, saveconfigsmon(file));
}

void FrontPanel::reportUnsavableAutoSetup(const QString& reason)
{
    const QString text = QStringLiteral("Your settings cannot be kept in %1: %2. The program goes "
                                        "on, but the settings of this session will not be there "
                                        "at the next start.")
                             .arg(QDir::toNativeSeparators(st.autoSetupFile), reason);
    m_host.printError(text);
    if (m_autoSetupFailureShown) return;
    m_autoSetupFailureShown = true;
    m_host.messageBox(text, QString(), MsgButtons::Ok, MsgIcon::Warning);
}

void FrontPanel::saveAutoSetup()
{
    const setup::WriteResult r = saveconfigsmon(st.autoSetupFile);
    if (!r.written) reportUnsavableAutoSetup(r.reason);
}

void FrontPanel::checkAutoSetupWritable()
{
    if (m_autoSetupHeldElsewhere || m_autoSetupFailureShown) return;
    if (const QString why = setup::setupFileUnwritable(st.autoSetupFile); !why.isEmpty())
        reportUnsavableAutoSetup(why);
}

void FrontPanel::saveAutoSetupAtEnd()
{
    if (m_autoSetupHeldElsewhere) return; // said at the start
    const setup::WriteResult r = saveconfigsmon(st.autoSetupFile);
    if (r.written) return;
    // No box: a box would hold up an end that a logout or a service manager asked for.
    m_host.printError(QStringLiteral("The settings of this session could not be saved to %1: %2")
                          .arg(QDir::toNativeSeparators(st.autoSetupFile), r.reason));
}

void FrontPanel::takeAutoSetupLock()
{
    m_autoSetupLock.reset();
    m_autoSetupHeldElsewhere = false;
    const QFileInfo file(st.autoSetupFile);
    QDir().mkpath(file.absolutePath());
    auto lock = std::make_unique<QLockFile>(
        file.absoluteDir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".lock")));
    lock->setStaleLockTime(0); // a lock is stale only when its program has ended
    if (lock->tryLock(0)) {
        m_autoSetupLock = std::move(lock);
        return;
    }
    // A folder that takes no lock takes no set-up either: that is said when it is found.
    if (lock->error() != QLockFile::LockFailedError) return;
    m_autoSetupHeldElsewhere = true;
    m_host.messageBox(QStringLiteral("Another KAMRE program is running with the settings in %1. "
                                     "While it runs, this one does not save its own: the "
                                     "settings of this session will not be there at the next "
                                     "start.")
                          .arg(QDir::toNativeSeparators(st.autoSetupFile)),
                      QString(), MsgButtons::Ok, MsgIcon::Warning);
}

void FrontPanel::releaseAutoSetupLock()
{
    m_autoSetupLock.reset();
}

void FrontPanel::loadSetupFile(const QString& file)
{
    const bool automatic = QDir::cleanPath(file) == QDir::cleanPath(st.autoSetupFile);
    // Copies that killed saves of earlier runs left beside the program's own file; never read,
    // only in the way. A program that does not hold the file leaves them to the one that does.
    if (automatic && m_autoSetupLock) setup::removeSaveLeftovers(file, m_startedAt);
    const setup::ReadResult read = setup::readWholeFile(file);
    if (read.status == setup::ReadStatus::Missing) {
        // This is how the automatic file comes into being at the first start.
        if (automatic) {
            if (!m_autoSetupHeldElsewhere) saveAutoSetup();
        } else {
            reportFailedSave(m_host, file, saveconfigsmon(file));
        }
        return;
    }
    int badLine = 1; // a file that exists but cannot be read fails at its first line
    if (read.status == setup::ReadStatus::Read) {
        badLine = applySetupText(read.bytes);
        if (badLine == 0) return;
        // The exit replaces the automatic file with the settings now in force; the user's
        // file is kept beside it.
        if (automatic) setup::writeWholeFile(file + QStringLiteral(".bad"), read.bytes);
    }
    m_host.messageBox(QStringLiteral("Error while reading configuration file in line ") +
                          QString::number(badLine),
                      QString(), MsgButtons::Ok, MsgIcon::Critical);
}

void FrontPanel::setConfigVal(const QString& key, const QString& value)
{
    const std::optional<SetupKey> k = setup::findSetupKey(key);
    if (!k || value.isEmpty()) return;
    PanelSettings& s = st.settings;

    if (bool* box = boxField(s, *k)) {
        const std::optional<bool> on = setup::setupCheckState(value);
        if (!on) return;
        switch (*k) {
        case SetupKey::inviatr1:
        case SetupKey::inviatr2:
            setViaTrigger(*k == SetupKey::inviatr1 ? 1 : 2, *on);
            break;
        case SetupKey::invert1:
        case SetupKey::invert2:
            setInvert(*k == SetupKey::invert1 ? 1 : 2, *on);
            break;
        case SetupKey::ch1enable:
        case SetupKey::ch2enable:
            setChannelEnabled(*k == SetupKey::ch1enable ? 1 : 2, *on);
            break;
        case SetupKey::average:
            setFilterAverage(*on);
            break;
        default:
            *box = *on;
            emit viewSettingLoaded(*k);
            break;
        }
        if (*k == SetupKey::slenps1 && *on)
            st.delayPtsCH1 = st.acqDelayPtsCH1 =
                panel::startupDelayPoints(s.channels[0].delayText, st.stepPs, st.stepFactor);
        if (*k == SetupKey::slenps2 && *on)
            st.delayPtsCH2 = st.acqDelayPtsCH2 =
                panel::startupDelayPoints(s.channels[1].delayText, st.stepPs, st.stepFactor);
        return;
    }
    if (const auto l = listField(s, *k)) {
        const auto index = setup::setupWhole(value, 0, l->entries.size() - 1);
        if (!index) return;
        const QString entry = l->entries[int(*index)];
        switch (*k) {
        case SetupKey::trigeredge:
            setTriggerEdge(entry);
            break;
        case SetupKey::trigsource:
            setTriggerSource(entry);
            if (entry == kTriggerSources[0]) st.trigLevel = st.trigpos1;
            if (entry == kTriggerSources[1]) st.trigLevel = st.trigpos2;
            break;
        case SetupKey::ch1vdiv:
        case SetupKey::ch2vdiv:
            setVdiv(*k == SetupKey::ch1vdiv ? 1 : 2, entry);
            break;
        case SetupKey::seltimediv:
            setTimeBase(entry);
            break;
        case SetupKey::cursorselect:
            s.cursorChannelIndex = int(*index);
            emit viewSettingLoaded(*k);
            break;
        default: // the measurement slots
            s.measurement[std::size_t(int(*k) - int(SetupKey::cmbmeas0))] = int(*index);
            emit viewSettingLoaded(*k);
            break;
        }
        return;
    }
    if (*k == SetupKey::persisttime) {
        if (const auto v = setup::setupPersistTime(value)) st.persisttime = *v;
        return;
    }
    if (const auto f = stateField(st, *k)) {
        if (!storeNumber(*f, value)) return;
        if (*k == SetupKey::ch1textTop) updateChannelPosition(1);
        if (*k == SetupKey::ch2textTop) updateChannelPosition(2);
        return;
    }
    switch (*k) {
    case SetupKey::TabStrip3:
        if (const auto i = setup::setupWholePart(value, 1, kCursorTabCount)) {
            s.cursorTab = int(*i);
            emit viewSettingLoaded(*k);
        }
        break;
    case SetupKey::horpos:
    case SetupKey::horpos2: {
        const int ch = *k == SetupKey::horpos ? 1 : 2;
        setDelayText(ch, value);
        break;
    }
    case SetupKey::TabStrip2:
        if (panel::tabKeyFromText(value) != panel::TabKey::Other) {
            s.positionTab = value;
            emit viewSettingLoaded(*k);
        }
        break;
    case SetupKey::chkmeasanno:
        if (const auto i = setup::setupWholePart(value, 0, 2)) {
            const int index = int(*i);
            for (std::size_t j = 0; j < 3; ++j) s.annotated[j] = int(j) == index;
            emit annotationLoaded(index);
        }
        break;
    case SetupKey::snapshotpath:
        st.snapshotpath = value;
        break;
    default:
        break;
    }
}

} // namespace kamre
