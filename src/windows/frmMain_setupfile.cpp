// The main window's set-up files: the File menu's "Load Setup" and "Save Setup", and the window's
// share of a loaded file: the settings only the window shows (display and measurement boxes,
// cursors, the wheel's tab), each handed to the group that shows it, and stored by the groups
// before a save. What each key holds and the reading and writing live in the front-panel model.
#include "windows/frmMain.h"

#include "host/Host.h"

#include <QDir>
#include <QFileInfo>

namespace kamre {

using setup::SetupKey;

namespace {

// Saves the window's controls and state as key and value lines, and applies such lines again.
// Three lookups, boxSetting(), listSetting() and stateField(), tie a key to its check box, list or
// number, and both configValues() for writing and setConfigVal() for reading go through them, so a
// key added there works in both directions. Keys that fit none of them are handled by a switch in
// each of the two methods. Lines take effect in file order, and some of them use values that other
// lines set.
const QString kSetupFilter = QStringLiteral("Text files (*.TXT);;All Files (*.*)");

} // namespace

void frmMain::connectSetupFiles()
{
    connect(&m_panel, &FrontPanel::viewSettingLoaded, this,
            [this](SetupKey key) { applyViewSetting(key); });
    connect(&m_panel, &FrontPanel::annotationLoaded, this,
            [this](int index) { loadAnnotation(index); });
    connect(&m_panel, &FrontPanel::settingsWanted, this, [this] { storeViewSettings(); });
}

// Each setting goes to the group that shows it.
void frmMain::applyViewSetting(SetupKey key)
{
    switch (key) {
    case SetupKey::slenps1:
    case SetupKey::slenps2:
        applyHorizontalSetting(key);
        break;
    case SetupKey::eyeon:
    case SetupKey::gridenable:
    case SetupKey::persist:
        applyDisplaySetting(key);
        break;
    case SetupKey::displaymeas:
    case SetupKey::cmbmeas0:
    case SetupKey::cmbmeas1:
    case SetupKey::cmbmeas2:
    case SetupKey::chkmeasanno:
        applyMeasurementSetting(key);
        break;
    case SetupKey::cursorselect:
    case SetupKey::TabStrip3:
        applyCursorSetting(key);
        break;
    case SetupKey::TabStrip2:
        applyWheelSetting(key);
        break;
    default:
        break;
    }
}

void frmMain::storeViewSettings()
{
    PanelSettings& s = st.settings;
    storeHorizontalSettings(s);
    storeDisplaySettings(s);
    storeMeasurementSettings(s);
    storeCursorSettings(s);
    storeWheelSettings(s);
}

setup::WriteResult frmMain::saveconfigsmon(const QString& file)
{
    return m_panel.saveconfigsmon(file);
}

void frmMain::saveAutoSetup()
{
    m_panel.saveAutoSetup();
}

void frmMain::loadSetupFile(const QString& file)
{
    m_panel.loadSetupFile(file);
}

void frmMain::setConfigVal(const QString& key, const QString& value)
{
    m_panel.setConfigVal(key, value);
}

QString frmMain::setupDialogFolder() const
{
    return m_recentFolders.folder(setup::FileKind::Setup,
                                  QFileInfo(st.autoSetupFile).absolutePath());
}

void frmMain::loadconfig_Click()
{
    // A name that does not exist is accepted: loading it creates the file.
    const QString file =
        m_host.openOrNewFileName(QStringLiteral("Open File"), setupDialogFolder(), kSetupFilter);
    if (file.isEmpty()) return;
    m_recentFolders.remember(setup::FileKind::Setup, file);
    loadSetupFile(file);
}

void frmMain::saveconfig_Click()
{
    QString file =
        m_host.saveFileName(QStringLiteral("Save File"), setupDialogFolder(), kSetupFilter);
    if (file.isEmpty()) return;
    m_recentFolders.remember(setup::FileKind::Setup, file);
    if (QFileInfo(file).suffix().isEmpty()) {
        if (file.endsWith(QLatin1Char('.'))) file.chop(1);
        file += QStringLiteral(".TXT");
        // The dialog asked about replacing the name as typed, not this one.
        if (QFileInfo::exists(file) &&
            m_host.messageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                  .arg(QDir::toNativeSeparators(file)),
                              QStringLiteral("Save File"), MsgButtons::YesNo,
                              MsgIcon::Question) != MsgResult::Yes)
            return;
    }
    m_panel.saveSetup(file);
}

} // namespace kamre
