// The main window's part of the linearity calibration: the timer's step while the instrument
// sends its error bytes. The counting lives in calibration/LinearityRun.
#include "windows/frmMain.h"

#include "calibration/LinearityRun.h"
#include "state/ScopeState.h"

namespace kamre {

// Reads at most one error byte (waiting at most the read time-out); at the end point the run is
// complete and acquisition stays stopped.
void frmMain::caldelaypstint()
{
    if (!st.linCalActive) startLinearityRun(st);
    std::uint8_t e = 0;
    if (m_link.readBytes(&e, 1) == 1) {
        setStatus(linearityProgressText(st.linCalPoint), 192, 255, 255);
        countLinearityByte(st, e);
    }
    if (st.linCalPoint == kLinCalEndPoint) {
        st.linCalActive = false;
        setStatus(QStringLiteral("Calibration Completed"), 192, 255, 255, true);
        st.scopeState = scopestate::stoped;
    }
}

} // namespace kamre
