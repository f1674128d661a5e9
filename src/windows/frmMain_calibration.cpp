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

namespace kamre {

// One step of the linearity calibration; the engine counts, the window shows the progress.
void frmMain::caldelaypstint()
{
    m_acq.caldelaypstint();
}

void frmMain::cmdcaloofset_Click()
{
    if (cmdcaloofset->isChecked()) {
        cmdcaloofset->setChecked(false);
        st.softOffsetCH1 = 0;
        st.softOffsetCH2 = 0;
        return;
    }
    if (!st.acqRunning) {
        m_host.messageBox(QStringLiteral("Scope not running!"), QString(), MsgButtons::Ok,
                          MsgIcon::Warning);
        return;
    }
    if (m_host.messageBox(QStringLiteral("Make sure that trigger signal is present and Sampler "
                                         "inputs are disconnected or 0V"),
                          QString(), MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    cmdcaloofset->setChecked(true);
    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelFields c = st.channel(ch);
        if (const std::optional<std::int16_t> d = softwareOffset(c.samples))
            c.softOffset = *d;
        else
            m_host.messageBox(QStringLiteral("Sampled data is out of range, make sure that "
                                             "trigger signal is present and Sampler inputs are "
                                             "disconnected or 0V"),
                              QString(), MsgButtons::Ok);
    }
}

} // namespace kamre
