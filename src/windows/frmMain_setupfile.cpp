// The main window's set-up files: the File menu's "Load Setup" and "Save Setup", and the window's
// share of a loaded file: the settings only the window shows (display and measurement boxes,
// cursors, the wheel's tab) applied to its controls, and stored from them before a save. What
// each key holds and the reading and writing live in the front-panel model.
#include "windows/frmMain.h"

#include "host/Host.h"
#include "widgets/ThumbWheel.h"
#include "windows/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>

namespace kamre {

using setup::SetupKey;

namespace {

const QString kSetupFilter = QStringLiteral("Text files (*.TXT);;All Files (*.*)");

} // namespace

void frmMain::connectSetupFiles()
{
    connect(&m_panel, &FrontPanel::viewSettingLoaded, this,
            [this](SetupKey key) { applyViewSetting(key); });
    connect(&m_panel, &FrontPanel::annotationLoaded, this, [this](int index) {
        setBox(chkMeasAnno[std::size_t(index)], true, [this, index] { chkMeasAnno_Click(index); });
        chkMeasAnno_MouseDown(index); // as a left click's press
    });
    connect(&m_panel, &FrontPanel::settingsWanted, this, [this] { storeViewSettings(); });
}

void frmMain::applyViewSetting(SetupKey key)
{
    const PanelSettings& s = st.settings;
    switch (key) {
    case SetupKey::slenps1:
        setBox(slenps1, s.channels[0].wheelMovesDelay, [this] { slenps1_Click(); });
        break;
    case SetupKey::slenps2:
        setBox(slenps2, s.channels[1].wheelMovesDelay, [this] { slenps2_Click(); });
        break;
    case SetupKey::eyeon:
        setBox(eyeon, s.dots, [this] { draw(255); });
        break;
    case SetupKey::gridenable:
        setBox(gridenable, s.grid, [this] { gridenable_Click(); });
        break;
    case SetupKey::persist:
        setBox(persist, s.persistence, [this] { draw(255); });
        break;
    case SetupKey::displaymeas:
        setBox(Check1, s.displayMeasurements, [this] { Check1_Click(); });
        break;
    case SetupKey::cursorselect:
        selectEntry(combocursorselect, s.cursorChannelIndex, [this] { combocursorselect_Click(); });
        break;
    case SetupKey::cmbmeas0:
    case SetupKey::cmbmeas1:
    case SetupKey::cmbmeas2: {
        const int i = int(key) - int(SetupKey::cmbmeas0);
        selectEntry(cmbMeas[std::size_t(i)], s.measurement[std::size_t(i)],
                    [this, i] { cmbMeas_Click(i); });
        break;
    }
    case SetupKey::TabStrip3:
        selectTab(TabStrip3, s.cursorTab - 1, [this] { TabStrip3_Click(); });
        break;
    case SetupKey::TabStrip2:
        if (const int i = findtab(TabStrip2, s.positionTab); i > 0)
            selectTab(TabStrip2, i - 1, [this] { TabStrip2_Click(); });
        break;
    default:
        break;
    }
}

void frmMain::storeViewSettings()
{
    PanelSettings& s = st.settings;
    s.channels[0].wheelMovesDelay = slenps1->isChecked();
    s.channels[1].wheelMovesDelay = slenps2->isChecked();
    s.dots = eyeon->isChecked();
    s.grid = gridenable->isChecked();
    s.persistence = persist->isChecked();
    s.displayMeasurements = Check1->isChecked();
    s.cursorChannelIndex = combocursorselect->currentIndex();
    for (std::size_t i = 0; i < 3; ++i) {
        s.measurement[i] = cmbMeas[i]->currentIndex();
        s.annotated[i] = chkMeasAnno[i]->isChecked();
    }
    s.cursorTab = cursorTabNumber();
    s.positionTab = positionKey();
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
