// The main window's TRIGGER group: source, edge, hysteresis, time-out, "set to zero", the level
// read-out, and the "<TR" level marker on the screen. The arithmetic lives in panel/Trigger.
#include "windows/frmMain.h"

#include "panel/Trigger.h"
#include "panel/Vertical.h"
#include "widgets/ValueSlider.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"
#include "windows/UserAction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace kamre {

QGroupBox* frmMain::buildTrigger()
{
    auto* trig = named(new QGroupBox(QStringLiteral("TRIGGER")), QStringLiteral("fraTrigger"));
    auto* g = new QGridLayout(trig);
    trigsource = combo(QStringLiteral("trigsource"), {"TRIG1", "TRIG2"},
                       tr("Input the trigger comes from"), tr("Trigger source"));
    trigeredge = combo(QStringLiteral("trigeredge"), {"Positive", "Negative"},
                       tr("Edge the trigger fires on"), tr("Trigger edge"));
    auto* hysteresis = new ValueSlider;
    shyst = named(hysteresis, QStringLiteral("shyst"), tr("Hysteresis of the trigger input"),
                  tr("Trigger hysteresis"));
    shyst->setRange(0, kHysteresisMax);
    trtout =
        textBox(QStringLiteral("trtout"), QStringLiteral("65000"),
                tr("Trigger time-out in milliseconds, 10 to 65535"), tr("Trigger time-out in ms"));
    trzero = named(new QPushButton(QStringLiteral("set to zero")), QStringLiteral("trzero"),
                   tr("Put the trigger level at 0 V"), tr("Set trigger level to zero"));
    trlevelmv = named(new QLabel(QStringLiteral("0mV")), QStringLiteral("trlevelmv"),
                      tr("Trigger level in millivolts"));
    // On the screen, at the graticule's right edge: the draggable level marker.
    trigertext = placeOnScreen(QStringLiteral("trigertext"), QStringLiteral("<TR"), 675, 269, 25,
                               11, tr("Trigger level marker; drag it to move the level"));
    markerStyle(trigertext);
    g->addWidget(buddy(tr("Source"), trigsource), 0, 0);
    g->addWidget(trigsource, 0, 1);
    g->addWidget(buddy(tr("Edge"), trigeredge), 1, 0);
    g->addWidget(trigeredge, 1, 1);
    g->addWidget(buddy(tr("Hysteresis"), shyst), 2, 0);
    auto* hystRow = new QHBoxLayout;
    hystRow->addWidget(shyst, 1);
    hystRow->addWidget(named(hysteresis->valueLabel(), QStringLiteral("shystValue"),
                             tr("Hysteresis of the trigger input")));
    g->addLayout(hystRow, 2, 1);
    g->addWidget(buddy(tr("Time-out"), trtout), 3, 0);
    g->addWidget(trtout, 3, 1);
    g->addWidget(
        named(new QLabel(QStringLiteral("Trigger Pos.(mV)")), QStringLiteral("lbltrlevelmv")), 4,
        0);
    g->addWidget(trlevelmv, 4, 1);
    g->addWidget(trzero, 5, 1);

    connect(trigsource, &QComboBox::currentIndexChanged, this, [this] { trigsource_Click(); });
    connect(trigeredge, &QComboBox::currentIndexChanged, this, [this] { trigeredge_Click(); });
    connect(shyst, &QSlider::valueChanged, this, [this] { shyst_Change(); });
    connect(trzero, &QPushButton::clicked, this, [this] { trzero_Click(); });
    connect(trtout, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_panel.setTriggerTimeout(t); });
    // The level line shows for a second, and the wheel takes the new level.
    connect(&m_panel, &FrontPanel::triggerLevelZeroed, this, [this] {
        st.showTrigLine = true;
        st.trigLineMs = 1000;
        TabStrip2_Click();
    });
    // A level set through the model: shown on the wheel and the screen, with the level line.
    connect(&m_panel, &FrontPanel::triggerLevelSet, this, [this] {
        st.showTrigLine = true;
        st.trigLineMs = 1000;
        showWheelValue(QStringLiteral("TRIG"), st.trigWheelPos);
        draw(255);
    });
    connect(&m_panel, &FrontPanel::triggerEdgeChanged, this,
            [this] { followList(trigeredge, st.settings.triggerEdge); });
    connect(&m_panel, &FrontPanel::hysteresisChanged, this, [this] {
        if (shyst->value() == st.settings.hysteresis) return;
        const QSignalBlocker quiet(shyst);
        shyst->setValue(st.settings.hysteresis);
    });
    connect(&m_panel, &FrontPanel::triggerTimeoutChanged, this,
            [this] { followText(trtout, st.settings.triggerTimeout); });
    connect(&m_panel, &FrontPanel::triggerSourceChanged, this,
            [this](bool known, const QString& caption) { showTriggerSource(known, caption); });

    // The level marker on the screen: press, drag and release move the level on the wheel.
    onMouse(trigertext, QEvent::MouseButtonPress,
            [this](const MouseArgs& a) { trigertext_MouseDown(a.Button, a.Shift, a.X, a.Y); });
    onMouse(trigertext, QEvent::MouseMove,
            [this](const MouseArgs& a) { trigertext_MouseMove(a.Button, a.Shift, a.X, a.Y); });
    onMouse(trigertext, QEvent::MouseButtonRelease,
            [this](const MouseArgs& a) { trigertext_MouseUp(a.Button, a.Shift, a.X, a.Y); });
    return trig;
}

// Makes the chosen input's level and hysteresis current and sends the trigger set-up at once.
void frmMain::trigsource_Click()
{
    m_panel.setTriggerSource(trigsource->currentText());
}

// The model made an input current: the list, the slider with that input's own hysteresis
// (storing it again is not a change of the hysteresis) and the level read-out follow.
void frmMain::showTriggerSource(bool known, const QString& caption)
{
    const PanelSettings& s = st.settings;
    followList(trigsource, s.triggerSource);
    if (!known) return;
    {
        const QSignalBlocker quiet(shyst);
        shyst->setValue(s.hysteresis);
    }
    trlevelmv->setText(caption);
}

void frmMain::triggerInputs(ScreenInputs& in) const
{
    in.trigsource = trigsource->currentText();
}

void frmMain::showTriggerMarker(const MarkerLabels& m)
{
    if (!m.trigMarker) return;
    setTextIfChanged(trlevelmv, m.trlevelmv);
    moveIfChanged(trigertext, m.trigertextLeft, m.trigertextTop);
}

void frmMain::colourTrigger()
{
    setColors(trigertext, st.colorcursor, std::nullopt);
}

void frmMain::trigeredge_Click()
{
    m_panel.setTriggerEdge(trigeredge->currentText());
}

void frmMain::shyst_Change()
{
    m_panel.setHysteresis(shyst->value());
}

void frmMain::triglevelupdate()
{
    panel::triglevelupdate(st, panel::triggerSourceFromText(trigsource->currentText()));
}

void frmMain::trzero_Click()
{
    m_panel.setTriggerLevelToZero();
}

void frmMain::trigertext_MouseDown(int Button, int /*Shift*/, double /*X*/, double Y)
{
    if (Button != 1) return;
    markerGrab = panel::markerGrab(Y);
    selectPositionIndex(2); // "Trig. Position": the wheel now moves the level
}

// One pointer move with the left button: the level follows the pointer through the wheel. The
// label itself is placed by the next drawing, from the level.
void frmMain::trigertext_MouseMove(int Button, int /*Shift*/, double /*X*/, double Y)
{
    if (Button != 1) return;
    trigDragging = true;
    const panel::TriggerSource source = panel::triggerSourceFromText(trigsource->currentText());
    const bool two = source == panel::TriggerSource::TRIG2;
    const WheelRange range = wheelRange();
    const panel::TrigMarkerDrag d =
        panel::trigMarkerDrag(source, trigertext->y(), Y, markerGrab, st.screenTop,
                              markerTop(two ? 2 : 1), two ? st.pxPerCodeCH2 : st.pxPerCodeCH1,
                              two ? st.inputFactorCH2 : st.inputFactorCH1, range.min, range.max);
    if (d.level) {
        (two ? st.trigpos2 : st.trigpos1) = *d.level;
        setWheelValue(*d.wheelValue); // its change handling asks for no re-send meanwhile
    }
    Slider1_Scroll();
}

void frmMain::trigertext_MouseUp(int /*Button*/, int /*Shift*/, double /*X*/, double /*Y*/)
{
    trigDragging = false;
    Slider1_Change(); // now the set-up is re-sent if acquisition runs
}

} // namespace kamre
