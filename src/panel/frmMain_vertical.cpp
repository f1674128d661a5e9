// The main window's vertical controls: volts/div, channel on/off, invert, input via trigger and
// the draggable channel markers. The arithmetic lives in panel/Vertical.
#include "acquisition/frmMain.h"

#include "host/Host.h"
#include "panel/Vertical.h"
#include "util/Rounding.h"
#include "widgets/ThumbWheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>

namespace kamre {

namespace {

const QString kVdivError = QStringLiteral("Error Vold/div set");

} // namespace

// Applies the channel's selector, input path and suffixes; sends the amplifier gain (command 9,
// both channels' settings) when it changed. Nothing changes for a text that is no volts/div.
void frmMain::applyVdiv(int channel)
{
    const bool one = channel == 1;
    QComboBox* selector = one ? ch1vdiv : ch2vdiv;
    const QString text = selector->currentText();
    std::int16_t& ampGain = one ? st.ampGainCH1 : st.ampGainCH2;

    const auto a =
        panel::applyVdiv(text, (one ? inviatr1 : inviatr2)->isChecked(), ampGain, st.acqRunning);
    if (!a) {
        m_host.messageBox(kVdivError);
        return;
    }
    ampGain = a->scale.ampGain;
    (one ? st.rangeFactorCH1 : st.rangeFactorCH2) = a->scale.rangeFactor;
    (one ? st.pxPerCodeCH1 : st.pxPerCodeCH2) = a->scale.pxPerCode;
    (one ? st.inputFactorCH1 : st.inputFactorCH2) = a->scale.inputFactor;
    (one ? vtSuffixCH1 : vtSuffixCH2) = a->vtSuffix;
    (one ? st.pxPerMvCH1 : st.pxPerMvCH2) = a->scale.pxPerMv;

    if (a->raiseChanges) raiseChanges(false, true);
    if (a->clearDataValid) (one ? st.dataValidCH1 : st.dataValidCH2) = false;

    if (a->sendGain) {
        const panel::CommandSlots c = panel::gainCommand(st.ampGainCH1, st.ampGainCH2);
        panel::loadSlots(c, st.cmdParams);
        std::int16_t tries = 3;
        if (!m_link.sendCommand(c.command, tries, 1000,
                                QString::fromLatin1(panel::gainCommandLabel(channel)))) {
            m_host.messageBox(kVdivError);
            return;
        }
    }

    (one ? st.centerCodeCH1 : st.centerCodeCH2) = panel::centerCode(
        one ? st.gndRowCH1 : st.gndRowCH2, a->scale.inputFactor, a->scale.pxPerCode);
    TabStrip2_Click();
    calccursors();
    (one ? ch1vdivtext : ch2vdivtext)
        ->setText(text + (one ? vtSuffixCH1 : vtSuffixCH2) + (one ? invSuffixCH1 : invSuffixCH2));
    refreshCH1(0);
    refreshCH2(0);
    // The stored sweep is shown in the new scale at once, also while acquisition is stopped
    // (the drawing is suppressed anyway while a re-send is pending).
    draw(255);
}

void frmMain::ch1vdiv_Click()
{
    applyVdiv(1);
}

void frmMain::ch2vdiv_Click()
{
    applyVdiv(2);
}

void frmMain::inviatr1_Click()
{
    ch1vdiv_Click();
}

void frmMain::inviatr2_Click()
{
    ch2vdiv_Click();
}

void frmMain::invertChannel(int channel)
{
    const bool one = channel == 1;
    QString& suffix = one ? invSuffixCH1 : invSuffixCH2;
    suffix = panel::invSuffix((one ? invert1 : invert2)->isChecked());
    (one ? ch1vdivtext : ch2vdivtext)
        ->setText((one ? ch1vdiv : ch2vdiv)->currentText() + (one ? vtSuffixCH1 : vtSuffixCH2) +
                  suffix);
    if (one) {
        refreshCH1(0);
        draw(1);
    } else {
        refreshCH2(0);
        draw(2);
    }
}

void frmMain::invert1_Click()
{
    invertChannel(1);
}

void frmMain::invert2_Click()
{
    invertChannel(2);
}

void frmMain::enableChannel(int channel)
{
    const bool one = channel == 1;
    const bool on = (one ? ch1enable : ch2enable)->isChecked();
    (one ? ch1text : ch2text)->setVisible(on);
    (one ? ch1vdivtext : ch2vdivtext)->setVisible(on);
    refreshCH1(0);
    refreshCH2(0);
    draw(255);
}

void frmMain::ch1enable_Click()
{
    enableChannel(1);
}

void frmMain::ch2enable_Click()
{
    enableChannel(2);
}

// Places the marker, the 0 V row and the centre code for the stored position; display only.
void frmMain::posupdate(int channel)
{
    const bool one = channel == 1;
    const panel::ChannelPosition p = panel::channelPosition(
        one ? st.ch1textTop : st.ch2textTop, st.screenTop,
        one ? st.inputFactorCH1 : st.inputFactorCH2, one ? st.pxPerCodeCH1 : st.pxPerCodeCH2);
    QLabel* marker = one ? ch1text : ch2text;
    marker->move(marker->x(), toInt32Even(p.markerTop));
    (one ? st.gndRowCH1 : st.gndRowCH2) = p.gndRow;
    (one ? st.centerCodeCH1 : st.centerCodeCH2) = p.centerCode;
    if (one)
        refreshCH1(0);
    else
        refreshCH2(0);
}

void frmMain::ch1posupdate()
{
    posupdate(1);
}

void frmMain::ch2posupdate()
{
    posupdate(2);
}

void frmMain::markerDown(int channel, int Button, double Y)
{
    if (Button != 1) return;
    markerGrab = panel::markerGrab(Y);
    TabStrip2->setCurrentIndex(channel == 1 ? 0 : 1); // the wheel now moves this channel
}

// One pointer move with the left button: the label follows the pointer, the position goes on
// the wheel (whose change handling stores it), and the label snaps to the stored position.
void frmMain::markerMove(int channel, int Button, double Y)
{
    if (Button != 1) return;
    QLabel* marker = channel == 1 ? ch1text : ch2text;
    const panel::ChannelMarkerDrag d = panel::channelMarkerDrag(
        marker->y(), Y, markerGrab, st.screenTop, Slider1->Min(), Slider1->Max());
    marker->move(marker->x(), toInt32Even(d.labelTop));
    Slider1->setValue(d.position);
    posupdate(channel);
}

void frmMain::ch1text_MouseDown(int Button, int /*Shift*/, double /*X*/, double Y)
{
    markerDown(1, Button, Y);
}

void frmMain::ch1text_MouseMove(int Button, int /*Shift*/, double /*X*/, double Y)
{
    markerMove(1, Button, Y);
}

void frmMain::ch2text_MouseDown(int Button, int /*Shift*/, double /*X*/, double Y)
{
    markerDown(2, Button, Y);
}

void frmMain::ch2text_MouseMove(int Button, int /*Shift*/, double /*X*/, double Y)
{
    markerMove(2, Button, Y);
}

} // namespace kamre
