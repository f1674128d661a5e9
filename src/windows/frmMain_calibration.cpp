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
    std::array<std::optional<std::int16_t>, 2> offsets;
    for (int ch = 1; ch <= 2; ++ch) {
        const ChannelFields c = st.channel(ch);
        offsets[std::size_t(ch - 1)] = softwareOffset(c.samples);
        if (offsets[std::size_t(ch - 1)]) c.softOffset = *offsets[std::size_t(ch - 1)];
    }
    // One message per channel out of range; it also says what became of the other channel.
    for (int ch = 1; ch <= 2; ++ch) {
        if (offsets[std::size_t(ch - 1)]) continue;
        QString text = QStringLiteral("Sampled data is out of range, make sure that trigger signal "
                                      "is present and Sampler inputs are disconnected or 0V") +
                       tr("\rCH%1 was not corrected.").arg(ch);
        const int other = 3 - ch;
        if (const std::optional<std::int16_t> d = offsets[std::size_t(other - 1)])
            text += tr("\rCH%1 was corrected by %2 ADC codes.")
                        .arg(other)
                        .arg(QString::asprintf("%+d", int(*d)));
        m_host.messageBox(text, QString(), MsgButtons::Ok);
    }
}

} // namespace kamre
