// The main window's trigger controls: source, edge, hysteresis, "set to zero" and the "<TR"
// level marker. The arithmetic lives in panel/Trigger.
#include "acquisition/frmMain.h"

#include "panel/Trigger.h"
#include "panel/Vertical.h"
#include "widgets/ThumbWheel.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>

namespace kamre {

// Makes the chosen input's level and hysteresis current and sends the trigger set-up at once.
void frmMain::trigsource_Click()
{
    if (st.acqRunning) raiseChanges(false, true);
    const panel::SourceSelection s =
        panel::selectTriggerSource(panel::triggerSourceFromText(trigsource->currentText()), st,
                                   st.inputFactorCH1, st.inputFactorCH2);
    if (s.known) {
        st.trigLevel = s.trigLevel;
        {
            // The input's own stored value goes back on the slider; storing it again is not a
            // change of the hysteresis.
            const QSignalBlocker quiet(shyst);
            shyst->setValue(s.sliderValue);
        }
        trlevelmv->setText(s.caption);
    }
    st.trigWheelPos = s.trigWheelPos;
    settriger(); // commands 8 and 27, with "error set triger" on failure
}

void frmMain::trigeredge_Click()
{
    // The edge is read from the selector by the next trigger set-up.
    if (st.acqRunning) raiseChanges(false, true);
}

void frmMain::shyst_Change()
{
    panel::storeHysteresis(st, panel::triggerSourceFromText(trigsource->currentText()),
                           static_cast<std::int16_t>(shyst->value()));
    if (st.acqRunning) raiseChanges(false, true);
}

void frmMain::triglevelupdate()
{
    panel::triglevelupdate(st, panel::triggerSourceFromText(trigsource->currentText()));
}

void frmMain::trzero_Click()
{
    showTrigLine = true;
    trigLineMs = 1000;
    panel::setLevelToZero(st, panel::triggerSourceFromText(trigsource->currentText()));
    TabStrip2_Click();
    shyst_Change();
}

void frmMain::trigertext_MouseDown(int Button, int /*Shift*/, double /*X*/, double Y)
{
    if (Button != 1) return;
    markerGrab = panel::markerGrab(Y);
    TabStrip2->setCurrentIndex(2); // "Trig. Position": the wheel now moves the level
}

// One pointer move with the left button: the level follows the pointer through the wheel. The
// label itself is placed by the next drawing, from the level.
void frmMain::trigertext_MouseMove(int Button, int /*Shift*/, double /*X*/, double Y)
{
    if (Button != 1) return;
    trigDragging = true;
    const panel::TriggerSource source = panel::triggerSourceFromText(trigsource->currentText());
    const bool two = source == panel::TriggerSource::TRIG2;
    const panel::TrigMarkerDrag d = panel::trigMarkerDrag(
        source, trigertext->y(), Y, markerGrab, st.screenTop, (two ? ch2text : ch1text)->y(),
        two ? st.pxPerCodeCH2 : st.pxPerCodeCH1, two ? st.inputFactorCH2 : st.inputFactorCH1,
        Slider1->Min(), Slider1->Max());
    if (d.level) {
        (two ? st.trigpos2 : st.trigpos1) = *d.level;
        Slider1->setValue(*d.wheelValue); // its change handling asks for no re-send meanwhile
    }
    Slider1_Scroll();
}

void frmMain::trigertext_MouseUp(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/)
{
    trigDragging = false;
    Slider1_Change(); // now the set-up is re-sent if acquisition runs
}

} // namespace kamre
