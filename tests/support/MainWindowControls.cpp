// The main window's controls found by their object names.
#include "MainWindowControls.h"

#include "widgets/ThumbWheel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QtGlobal>

namespace kamre::test {

namespace {

template <typename T> T* find(frmMain& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found) qFatal("the main window has no control named %s", qPrintable(name));
    return found;
}

template <typename T> std::array<T*, 3> findThree(frmMain& window, const char* name)
{
    std::array<T*, 3> found{};
    for (int i = 0; i < 3; ++i)
        found[std::size_t(i)] = find<T>(window, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
    return found;
}

} // namespace

MainWindowControls MainWindowControls::of(frmMain& window)
{
    MainWindowControls c;
    c.Command1 = find<QPushButton>(window, QStringLiteral("Command1"));
    c.cmbDevice = find<QComboBox>(window, QStringLiteral("cmbDevice"));
    c.Picture1 = find<ScreenPicture>(window, QStringLiteral("Picture1"));
    c.fraTrigPos = find<QWidget>(window, QStringLiteral("fraTrigPos"));
    c.textstatus = find<QLineEdit>(window, QStringLiteral("textstatus"));
    c.lblDate = find<QLabel>(window, QStringLiteral("lblDate"));
    c.cmdstartsweep = find<QPushButton>(window, QStringLiteral("cmdstartsweep"));
    c.cmdstop = find<QPushButton>(window, QStringLiteral("cmdstop"));
    c.ch1vdiv = find<QComboBox>(window, QStringLiteral("ch1vdiv"));
    c.ch2vdiv = find<QComboBox>(window, QStringLiteral("ch2vdiv"));
    c.ch1enable = find<QCheckBox>(window, QStringLiteral("ch1enable"));
    c.ch2enable = find<QCheckBox>(window, QStringLiteral("ch2enable"));
    c.invert1 = find<QCheckBox>(window, QStringLiteral("invert1"));
    c.invert2 = find<QCheckBox>(window, QStringLiteral("invert2"));
    c.inviatr1 = find<QCheckBox>(window, QStringLiteral("inviatr1"));
    c.inviatr2 = find<QCheckBox>(window, QStringLiteral("inviatr2"));
    c.ofsetch1 = find<QLabel>(window, QStringLiteral("ofsetch1"));
    c.ofsetch2 = find<QLabel>(window, QStringLiteral("ofsetch2"));
    c.seltimediv = find<QComboBox>(window, QStringLiteral("seltimediv"));
    c.psofsetch1 = find<QLineEdit>(window, QStringLiteral("psofsetch1"));
    c.psofsetch2 = find<QLineEdit>(window, QStringLiteral("psofsetch2"));
    c.slenps1 = find<QCheckBox>(window, QStringLiteral("slenps1"));
    c.slenps2 = find<QCheckBox>(window, QStringLiteral("slenps2"));
    c.delaytrttdis = find<QLineEdit>(window, QStringLiteral("delaytrttdis"));
    c.ltp2 = find<QLabel>(window, QStringLiteral("ltp2"));
    c.trigsource = find<QComboBox>(window, QStringLiteral("trigsource"));
    c.trigeredge = find<QComboBox>(window, QStringLiteral("trigeredge"));
    c.shyst = find<QSlider>(window, QStringLiteral("shyst"));
    c.trtout = find<QLineEdit>(window, QStringLiteral("trtout"));
    c.trzero = find<QPushButton>(window, QStringLiteral("trzero"));
    c.trlevelmv = find<QLabel>(window, QStringLiteral("trlevelmv"));
    c.persist = find<QCheckBox>(window, QStringLiteral("persist"));
    c.eyeon = find<QCheckBox>(window, QStringLiteral("eyeon"));
    c.gridenable = find<QCheckBox>(window, QStringLiteral("gridenable"));
    c.average = find<QCheckBox>(window, QStringLiteral("average"));
    c.adcspeed = find<QCheckBox>(window, QStringLiteral("adcspeed"));
    c.TabStrip2 = find<QTabBar>(window, QStringLiteral("TabStrip2"));
    c.Slider1 = find<ThumbWheel>(window, QStringLiteral("Slider1"));
    c.combocursorselect = find<QComboBox>(window, QStringLiteral("combocursorselect"));
    c.TabStrip3 = find<QTabBar>(window, QStringLiteral("TabStrip3"));
    c.cmbMeas = findThree<QComboBox>(window, "cmbMeas");
    c.chkMeasAnno = findThree<QCheckBox>(window, "chkMeasAnno");
    c.Check1 = find<QCheckBox>(window, QStringLiteral("Check1"));
    c.lblC1 = find<QLabel>(window, QStringLiteral("lblC1"));
    c.lblC2 = find<QLabel>(window, QStringLiteral("lblC2"));
    c.centerfr = find<QLabel>(window, QStringLiteral("centerfr"));
    c.ch1text = find<QLabel>(window, QStringLiteral("ch1text"));
    c.ch2text = find<QLabel>(window, QStringLiteral("ch2text"));
    c.trigertext = find<QLabel>(window, QStringLiteral("trigertext"));
    c.ch1vdivtext = find<QLabel>(window, QStringLiteral("ch1vdivtext"));
    c.ch2vdivtext = find<QLabel>(window, QStringLiteral("ch2vdivtext"));
    c.ch1label = find<QLabel>(window, QStringLiteral("ch1label"));
    c.ch2label = find<QLabel>(window, QStringLiteral("ch2label"));
    c.lblHorDelay1 = find<QLabel>(window, QStringLiteral("lblHorDelay1"));
    c.lblHorDelay2 = find<QLabel>(window, QStringLiteral("lblHorDelay2"));
    c.avglabel = find<QLabel>(window, QStringLiteral("avglabel"));
    c.tdivtext = find<QLabel>(window, QStringLiteral("tdivtext"));
    c.picMeasure = find<QWidget>(window, QStringLiteral("picMeasure"));
    c.lblMeas = findThree<QLabel>(window, "lblMeas");
    c.lblAnnoMark = findThree<QLabel>(window, "lblAnnoMark");
    c.txtMeasCH1 = findThree<QLabel>(window, "txtMeasCH1");
    c.txtMeasCH2 = findThree<QLabel>(window, "txtMeasCH2");
    c.mnuLoadSetup = find<QAction>(window, QStringLiteral("mnuLoadSetup"));
    c.mnuSaveSetup = find<QAction>(window, QStringLiteral("mnuSaveSetup"));
    c.mnuExportData = find<QAction>(window, QStringLiteral("mnuExportData"));
    c.mnuExit = find<QAction>(window, QStringLiteral("MenuExit"));
    c.cmdcaloofset = find<QAction>(window, QStringLiteral("cmdcaloofset"));
    c.mnuEditCalibration = find<QAction>(window, QStringLiteral("mnuEditCalibration"));
    c.mnuSettings = find<QAction>(window, QStringLiteral("mnuSettings"));
    c.mnuHelp = find<QAction>(window, QStringLiteral("mnuHelp"));
    c.mnuAbout = find<QAction>(window, QStringLiteral("mnuAbout"));
    return c;
}

} // namespace kamre::test
