// The main window's part of the calibration: the linearity calibration's timer step while the
// instrument sends its error bytes, and the menu's software offset. The counting and the
// arithmetic live in calibration/.
#include "windows/frmMain.h"

#include "calibration/Calibrations.h"
#include "calibration/LinearityRun.h"
#include "host/Host.h"
#include "state/ScopeState.h"
#include "windows/frmcalibration.h"

#include <QAction>
#include <QLineEdit>
#include <array>

namespace kamre {

// One step of the linearity calibration; the engine counts, the window shows the progress.
void frmMain::caldelaypstint()
{
    m_acq.caldelaypstint();
}

void frmMain::linearityLeftEarly()
{
    if (m_calibration) m_calibration->calstatus->setText(linearityStoppedText(st.linCalPoint));
}

void frmMain::cmdcaloofset_Click()
{
    m_panel.toggleSoftwareOffset();
}

} // namespace kamre
