// The main window's time base and delay controls: the time/div selector, the two channel delays
// in picoseconds and their share of the position wheel. The arithmetic lives in panel/TimeBase.
#include "acquisition/frmMain.h"

#include "host/Host.h"
#include "panel/TimeBase.h"
#include "widgets/ThumbWheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace kamre {

// Nothing is sent here: the new step reaches the instrument with the next re-sent set-up.
void frmMain::seltimediv_Click()
{
    if (st.acqRunning) raiseChanges(false, true);

    const QString text = seltimediv->currentText();
    if (const panel::TimeBaseEntry* e = panel::findTimeBase(text)) {
        st.stepPs = e->stepPs;
        st.stepFactor = e->stepFactor;
        st.ptsPerSecond = e->ptsPerSecond;
        st.pointSweep = e->pointSweep;
    } else {
        // The previous time base stays in force; the rest still runs.
        m_host.messageBox(QStringLiteral("Invalid time base!"));
    }

    calccursors();
    tdivtext->setText(text);

    const bool selectionMoved = syncHposTab();
    psofsetch1->setEnabled(!st.pointSweep);
    psofsetch2->setEnabled(!st.pointSweep);
    if (st.pointSweep) {
        lblHorDelay1->clear();
        lblHorDelay2->clear();
    } else {
        lblHorDelay1->setText(panel::delayCaption(psofsetch1->text(), false).value_or(QString()));
        lblHorDelay2->setText(panel::delayCaption(psofsetch2->text(), false).value_or(QString()));
    }

    // Removing "Hor. Position" while it was selected selects another tab; that tab then gets
    // the wheel as any selected tab does. Otherwise only the range is renewed (the step of
    // "Hor. Position" follows the time base).
    if (selectionMoved)
        TabStrip2_Click();
    else
        wheelrange();
    trigposupdate();
    refreshCH1(0);
    refreshCH2(0);
}

void frmMain::psofsetch1_GotFocus()
{
    // The wheel moves the delays while this box is being edited.
    const int hpos = findtab(TabStrip2, QStringLiteral("HPOS"));
    if (hpos > 0) TabStrip2->setCurrentIndex(hpos - 1);
}

void frmMain::psofsetch2_GotFocus()
{
    psofsetch1_GotFocus();
}

void frmMain::delayKeyPress(int channel, std::int16_t& KeyAscii)
{
    if (KeyAscii != 13) return;
    const bool one = channel == 1;
    const panel::DelayEnter d =
        panel::delayEnter(positionKey() == QLatin1String("HPOS"),
                          (one ? psofsetch1 : psofsetch2)->text(), st.pointSweep, st.acqRunning);
    if (!d.acted) return;
    if (d.caption) (one ? lblHorDelay1 : lblHorDelay2)->setText(*d.caption);
    if (d.setDelayChanged) delayChanged = true;
    if (d.raiseChanges) raiseChanges(true, false);
}

void frmMain::psofsetch1_KeyPress(std::int16_t& KeyAscii)
{
    delayKeyPress(1, KeyAscii);
}

void frmMain::psofsetch2_KeyPress(std::int16_t& KeyAscii)
{
    delayKeyPress(2, KeyAscii);
}

// Both selection boxes: with exactly one ticked and "Hor. Position" selected, the wheel goes to
// that channel's delay (its change handling then applies it).
void frmMain::slenps1_Click()
{
    const auto v = panel::slenpsWheelValue(slenps1->isChecked(), slenps2->isChecked(),
                                           positionKey() == QLatin1String("HPOS"),
                                           psofsetch1->text(), psofsetch2->text());
    if (v) Slider1->setValue(*v);
}

void frmMain::slenps2_Click()
{
    slenps1_Click();
}

void frmMain::delaytrttdis_LostFocus()
{
    trigposupdate();
}

void frmMain::hposWheel(bool final)
{
    if (final) {
        // The committed value: captions, the re-alignment after the next sweep, a re-send.
        const QString d1 = psofsetch1->text(), d2 = psofsetch2->text();
        if (const auto c = panel::delayCaption(d1, st.pointSweep)) lblHorDelay1->setText(*c);
        if (const auto c = panel::delayCaption(d2, st.pointSweep)) lblHorDelay2->setText(*c);
        delayChanged = true;
        if (st.acqRunning) raiseChanges(true, true);
        return;
    }
    const panel::HposUpdate u = panel::hposFromWheel(
        Slider1->Value(), slenps1->isChecked(), slenps2->isChecked(), st.stepPs, st.stepFactor);
    if (u.delayText1) psofsetch1->setText(*u.delayText1);
    if (u.delayPtsCH1) st.delayPtsCH1 = *u.delayPtsCH1;
    if (u.delayText2) psofsetch2->setText(*u.delayText2);
    if (u.delayPtsCH2) st.delayPtsCH2 = *u.delayPtsCH2;
    trigposupdate();
    refreshCH1(0);
    refreshCH2(0);
    showmeasurement();
}

} // namespace kamre
