// The settings dialog: the snapshot folder and options, the persistence time and the seven
// display colours, on three pages. It is shown without blocking, above the main window; its
// rules live in SettingsModel, which the controls show and feed.
#pragma once

#include "setup/SettingsModel.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabBar;

namespace kamre {

class Session;

class frmSettings : public QDialog {
    Q_OBJECT
public:
    // The settings dialog over the program's session; parent: the main window, above which it
    // stays.
    frmSettings(Session& session, QWidget* parent);

    // Shows the dialog without blocking; a dialog that is not showing is loaded afresh first
    // (a showing one is only raised).
    void showLoaded();
    // The default colours become the edited ones and are applied; the dialog stays as it is.
    void setColDefault();

    const SettingsModel& model() const { return m_model; }

    // ---- handlers ----
    void Form_Load();
    void TabStrip1_Click();
    void Command1_Click();
    void chkSnapshotDialog_Click();
    void optColor_Click(int Index);
    void slRGB_Change(int Index);
    void txtRGB_Change(int Index);
    void chkAutoUpd_Click();
    void cmdSetDefault_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // ---- controls ----
    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* pages = nullptr; // holds the three page frames, one in front
    QWidget* frmSnapshot = nullptr;
    QWidget* frmDisplay = nullptr;
    QWidget* frmColors = nullptr;
    QLineEdit* txtSnapshotpath = nullptr;
    QPushButton* Command1 = nullptr; // "...", the folder browser
    QCheckBox* chkSnapshotInvert = nullptr;
    QCheckBox* chkSnapshotDialog = nullptr;
    QSlider* persist = nullptr;
    std::array<QRadioButton*, 7> optColor{};
    std::array<QFrame*, 7> shpColor{};
    // The traces' colours kept in the per-user settings: MATH, REF1, REF2 (entries 7..9).
    std::array<QRadioButton*, 3> optTraceColor{};
    std::array<QFrame*, 3> shpTraceColor{};
    std::array<QSlider*, 3> slRGB{};
    std::array<QLineEdit*, 3> txtRGB{};
    QFrame* shpRed = nullptr;
    QFrame* shpGreen = nullptr;
    QFrame* shpBlue = nullptr;
    QFrame* shpCurrentCol = nullptr;
    QCheckBox* chkAutoUpd = nullptr;
    QPushButton* cmdSetDefault = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    // Escape: as "Cancel".
    void reject() override;

protected:
    // The close box closes the dialog and applies or restores nothing.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSnapshotPage();
    QWidget* buildDisplayPage();
    QWidget* buildColorsPage();
    // Writes the model into the controls without running their handlers.
    void showModel();
    // Tells why the snapshot folder cannot be kept, on the Snapshot page with the box focused.
    void refuseFolder(const QString& folder, const QString& reason);

    Session& m_session;
    SettingsModel m_model;
};

} // namespace kamre
