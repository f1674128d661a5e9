// The main window's set-up files: what each key holds of the controls and the state, the
// writing and the reading of a file, and the File menu's "Load Setup" and "Save Setup". The
// format lives in setup/SetupFile.
#include "windows/frmMain.h"

#include "host/Host.h"
#include "panel/TimeBase.h"
#include "windows/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QTabBar>
#include <functional>
#include <type_traits>
#include <variant>

namespace kamre {

using setup::SetupKey;
using setup::SetupValue;

namespace {

const QString kSetupFilter = QStringLiteral("Text files (*.TXT);;All Files (*.*)");

// A key that holds a control's value, and what the control's change runs.
template <typename Control> struct ControlSetting {
    Control* control;
    std::function<void()> handler;
};

// A check box's state, 0 or 1.
using BoxSetting = ControlSetting<QCheckBox>;
// A list's selected position.
using ListSetting = ControlSetting<QComboBox>;

std::optional<BoxSetting> boxSetting(frmMain& w, SetupKey key)
{
    switch (key) {
    case SetupKey::inviatr1:
        return BoxSetting{w.inviatr1, [&w] { w.inviatr1_Click(); }};
    case SetupKey::inviatr2:
        return BoxSetting{w.inviatr2, [&w] { w.inviatr2_Click(); }};
    case SetupKey::invert1:
        return BoxSetting{w.invert1, [&w] { w.invert1_Click(); }};
    case SetupKey::invert2:
        return BoxSetting{w.invert2, [&w] { w.invert2_Click(); }};
    case SetupKey::ch1enable:
        return BoxSetting{w.ch1enable, [&w] { w.ch1enable_Click(); }};
    case SetupKey::ch2enable:
        return BoxSetting{w.ch2enable, [&w] { w.ch2enable_Click(); }};
    case SetupKey::slenps1:
        return BoxSetting{w.slenps1, [&w] { w.slenps1_Click(); }};
    case SetupKey::slenps2:
        return BoxSetting{w.slenps2, [&w] { w.slenps2_Click(); }};
    case SetupKey::eyeon:
        return BoxSetting{w.eyeon, [&w] { w.draw(255); }};
    case SetupKey::gridenable:
        return BoxSetting{w.gridenable, [&w] { w.gridenable_Click(); }};
    case SetupKey::persist:
        return BoxSetting{w.persist, [&w] { w.draw(255); }};
    case SetupKey::average:
        return BoxSetting{w.average, [&w] { w.average_Click(); }};
    case SetupKey::displaymeas:
        return BoxSetting{w.Check1, [&w] { w.Check1_Click(); }};
    default:
        return std::nullopt;
    }
}

std::optional<ListSetting> listSetting(frmMain& w, SetupKey key)
{
    switch (key) {
    case SetupKey::cursorselect:
        return ListSetting{w.combocursorselect, [&w] { w.combocursorselect_Click(); }};
    case SetupKey::trigeredge:
        return ListSetting{w.trigeredge, [&w] { w.trigeredge_Click(); }};
    case SetupKey::trigsource:
        return ListSetting{w.trigsource, [&w] { w.trigsource_Click(); }};
    case SetupKey::ch1vdiv:
        return ListSetting{w.ch1vdiv, [&w] { w.ch1vdiv_Click(); }};
    case SetupKey::ch2vdiv:
        return ListSetting{w.ch2vdiv, [&w] { w.ch2vdiv_Click(); }};
    case SetupKey::seltimediv:
        return ListSetting{w.seltimediv, [&w] { w.seltimediv_Click(); }};
    case SetupKey::cmbmeas0:
        return ListSetting{w.cmbMeas[0], [&w] { w.cmbMeas_Click(0); }};
    case SetupKey::cmbmeas1:
        return ListSetting{w.cmbMeas[1], [&w] { w.cmbMeas_Click(1); }};
    case SetupKey::cmbmeas2:
        return ListSetting{w.cmbMeas[2], [&w] { w.cmbMeas_Click(2); }};
    default:
        return std::nullopt;
    }
}

// A key that holds a number of the state, stored without further action.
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
            const auto v = setup::setupInteger<Int>(value);
            if (v) *target = *v;
            return v.has_value();
        },
        field);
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

std::vector<SetupValue> frmMain::configValues(SetupKey key)
{
    if (const auto b = boxSetting(*this, key))
        return {std::int64_t{b->control->isChecked() ? 1 : 0}};
    if (const auto l = listSetting(*this, key)) return {std::int64_t{l->control->currentIndex()}};
    if (const auto f = stateField(st, key))
        return {std::visit([](auto* v) { return static_cast<std::int64_t>(*v); }, *f)};
    switch (key) {
    case SetupKey::TabStrip3:
        return {std::int64_t{cursorTabNumber()}};
    case SetupKey::horpos:
        return {psofsetch1->text()};
    case SetupKey::horpos2:
        return {psofsetch2->text()};
    case SetupKey::TabStrip2:
        return {positionKey()};
    case SetupKey::chkmeasanno: {
        std::vector<SetupValue> ticked;
        for (int i = 0; i < 3; ++i)
            if (chkMeasAnno[std::size_t(i)]->isChecked()) ticked.emplace_back(std::int64_t{i});
        return ticked;
    }
    case SetupKey::snapshotpath:
        return {st.snapshotpath};
    default:
        return {};
    }
}

setup::WriteResult frmMain::saveconfigsmon(const QString& file)
{
    if (!st.appDataDir.isEmpty())
        QDir().mkpath(QDir::fromNativeSeparators(st.appDataDir) + QStringLiteral("/orlix"));
    QByteArray text;
    for (SetupKey key : setup::setupKeys())
        for (const SetupValue& v : configValues(key)) text += setup::setupLine(key, v);
    return setup::writeWholeFile(file, text);
}

void frmMain::reportUnsavableAutoSetup(const QString& reason)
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

void frmMain::saveAutoSetup()
{
    const setup::WriteResult r = saveconfigsmon(st.autoSetupFile);
    if (!r.written) reportUnsavableAutoSetup(r.reason);
}

void frmMain::checkAutoSetupWritable()
{
    if (m_autoSetupHeldElsewhere || m_autoSetupFailureShown) return;
    if (const QString why = setup::setupFileUnwritable(st.autoSetupFile); !why.isEmpty())
        reportUnsavableAutoSetup(why);
}

void frmMain::saveAutoSetupAtEnd()
{
    if (m_autoSetupHeldElsewhere) return; // said at the start
    const setup::WriteResult r = saveconfigsmon(st.autoSetupFile);
    if (r.written) return;
    // No box: a box would hold up an end that a logout or a service manager asked for.
    m_host.printError(QStringLiteral("The settings of this session could not be saved to %1: %2")
                          .arg(QDir::toNativeSeparators(st.autoSetupFile), r.reason));
}

void frmMain::takeAutoSetupLock()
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

void frmMain::loadSetupFile(const QString& file)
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
        } else
            reportFailedSave(m_host, file, saveconfigsmon(file));
        return;
    }
    int badLine = 1; // a file that exists but cannot be read fails at its first line
    if (read.status == setup::ReadStatus::Read) {
        const setup::SetupLines lines = setup::splitSetupLines(read.bytes);
        for (const setup::SetupLine& l : lines.lines) setConfigVal(l.key, l.value);
        if (lines.badLine == 0) return;
        badLine = lines.badLine;
        // The exit replaces the automatic file with the settings now in force; the user's
        // file is kept beside it.
        if (automatic) setup::writeWholeFile(file + QStringLiteral(".bad"), read.bytes);
    }
    m_host.messageBox(QStringLiteral("Error while reading configuration file in line ") +
                          QString::number(badLine),
                      QString(), MsgButtons::Ok, MsgIcon::Critical);
}

void frmMain::setConfigVal(const QString& key, const QString& value)
{
    const std::optional<SetupKey> k = setup::findSetupKey(key);
    if (!k || value.isEmpty()) return;

    if (const auto b = boxSetting(*this, *k)) {
        const std::optional<bool> on = setup::setupCheckState(value);
        if (!on) return;
        setBox(b->control, *on, b->handler);
        if (*k == SetupKey::slenps1 && *on)
            st.delayPtsCH1 = st.acqDelayPtsCH1 =
                panel::startupDelayPoints(psofsetch1->text(), st.stepPs, st.stepFactor);
        if (*k == SetupKey::slenps2 && *on)
            st.delayPtsCH2 = st.acqDelayPtsCH2 =
                panel::startupDelayPoints(psofsetch2->text(), st.stepPs, st.stepFactor);
        return;
    }
    if (const auto l = listSetting(*this, *k)) {
        const auto index = setup::setupWhole(value, 0, l->control->count() - 1);
        if (!index) return;
        selectEntry(l->control, int(*index), l->handler);
        if (*k == SetupKey::trigsource) {
            if (trigsource->currentText() == QLatin1String("TRIG1")) st.trigLevel = st.trigpos1;
            if (trigsource->currentText() == QLatin1String("TRIG2")) st.trigLevel = st.trigpos2;
        }
        return;
    }
    if (*k == SetupKey::persisttime) {
        if (const auto v = setup::setupPersistTime(value)) st.persisttime = *v;
        return;
    }
    if (const auto f = stateField(st, *k)) {
        if (!storeNumber(*f, value)) return;
        if (*k == SetupKey::ch1textTop) ch1posupdate();
        if (*k == SetupKey::ch2textTop) ch2posupdate();
        return;
    }
    switch (*k) {
    case SetupKey::TabStrip3:
        if (const auto i = setup::setupWholePart(value, 1, TabStrip3->count()))
            selectTab(TabStrip3, int(*i) - 1, [this] { TabStrip3_Click(); });
        break;
    case SetupKey::horpos:
        psofsetch1->setText(value);
        break;
    case SetupKey::horpos2:
        psofsetch2->setText(value);
        break;
    case SetupKey::TabStrip2:
        if (const int i = findtab(TabStrip2, value); i > 0)
            selectTab(TabStrip2, i - 1, [this] { TabStrip2_Click(); });
        break;
    case SetupKey::chkmeasanno:
        if (const auto i = setup::setupWholePart(value, 0, 2)) {
            const int index = int(*i);
            setBox(chkMeasAnno[std::size_t(index)], true,
                   [this, index] { chkMeasAnno_Click(index); });
            chkMeasAnno_MouseDown(index); // as a left click's press
        }
        break;
    case SetupKey::snapshotpath:
        st.snapshotpath = value;
        break;
    default:
        break;
    }
}

void frmMain::loadconfig_Click()
{
    const QString file = m_host.openFileName(QStringLiteral("Open File"), QString(), kSetupFilter);
    if (!file.isEmpty()) loadSetupFile(file);
}

void frmMain::saveconfig_Click()
{
    const QString file = m_host.saveFileName(QStringLiteral("Save File"), QString(), kSetupFilter);
    if (file.isEmpty()) return;
    reportFailedSave(m_host, file, saveconfigsmon(file));
}

} // namespace kamre
