// The main window's controls as a test reaches them: found by their object names, the names the
// rest of the program and the user guide know them by, as a user-level tool would find them.
#pragma once

#include "windows/frmMain.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;

namespace kamre {
class ThumbWheel;
}

namespace kamre::test {

struct MainWindowControls {
    // Every control of window; a missing one ends the test program with its name.
    static MainWindowControls of(frmMain& window);

    QPushButton* Command1 = nullptr;
    QComboBox* cmbDevice = nullptr;
    ScreenPicture* Picture1 = nullptr;
    QWidget* fraTrigPos = nullptr;
    QLineEdit* textstatus = nullptr;
    QLabel* lblDate = nullptr;
    QPushButton* cmdstartsweep = nullptr;
    QPushButton* cmdstop = nullptr;
    QComboBox* ch1vdiv = nullptr;
    QComboBox* ch2vdiv = nullptr;
    QCheckBox* ch1enable = nullptr;
    QCheckBox* ch2enable = nullptr;
    QCheckBox* invert1 = nullptr;
    QCheckBox* invert2 = nullptr;
    QCheckBox* inviatr1 = nullptr;
    QCheckBox* inviatr2 = nullptr;
    QLabel* ofsetch1 = nullptr;
    QLabel* ofsetch2 = nullptr;
    QComboBox* seltimediv = nullptr;
    QLineEdit* psofsetch1 = nullptr;
    QLineEdit* psofsetch2 = nullptr;
    QCheckBox* slenps1 = nullptr;
    QCheckBox* slenps2 = nullptr;
    QLineEdit* delaytrttdis = nullptr;
    QLabel* ltp2 = nullptr;
    QComboBox* trigsource = nullptr;
    QComboBox* trigeredge = nullptr;
    QSlider* shyst = nullptr;
    QLineEdit* trtout = nullptr;
    QPushButton* trzero = nullptr;
    QLabel* trlevelmv = nullptr;
    QCheckBox* persist = nullptr;
    QCheckBox* eyeon = nullptr;
    QCheckBox* gridenable = nullptr;
    QCheckBox* average = nullptr;
    QCheckBox* adcspeed = nullptr;
    QTabBar* TabStrip2 = nullptr;
    ThumbWheel* Slider1 = nullptr;
    QComboBox* combocursorselect = nullptr;
    QTabBar* TabStrip3 = nullptr;
    std::array<QComboBox*, 3> cmbMeas{};
    std::array<QCheckBox*, 3> chkMeasAnno{};
    QCheckBox* Check1 = nullptr;
    QLabel* lblC1 = nullptr;
    QLabel* lblC2 = nullptr;
    QLabel* centerfr = nullptr;
    QLabel* ch1text = nullptr;
    QLabel* ch2text = nullptr;
    QLabel* trigertext = nullptr;
    QLabel* ch1vdivtext = nullptr;
    QLabel* ch2vdivtext = nullptr;
    QLabel* ch1label = nullptr;
    QLabel* ch2label = nullptr;
    QLabel* lblHorDelay1 = nullptr;
    QLabel* lblHorDelay2 = nullptr;
    QLabel* avglabel = nullptr;
    QLabel* tdivtext = nullptr;
    QWidget* picMeasure = nullptr;
    std::array<QLabel*, 3> lblMeas{};
    std::array<QLabel*, 3> lblAnnoMark{};
    std::array<QLabel*, 3> txtMeasCH1{};
    std::array<QLabel*, 3> txtMeasCH2{};
    QAction* mnuLoadSetup = nullptr;
    QAction* mnuSaveSetup = nullptr;
    QAction* mnuExportData = nullptr;
    QAction* mnuExit = nullptr;
    QAction* cmdcaloofset = nullptr;
    QAction* mnuEditCalibration = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
};

} // namespace kamre::test
