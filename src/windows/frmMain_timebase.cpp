// The main window's HORIZONTAL group: the time/div selector, the two channel delays in
// picoseconds and their share of the position wheel, the trigger position box. The arithmetic
// lives in panel/TimeBase.
#include "windows/frmMain.h"

#include "host/Host.h"
#include "panel/TimeBase.h"
#include "panel/Wheel.h"
#include "util/Rounding.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"
#include "windows/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kamre {

QGroupBox* frmMain::buildHorizontal()
{
    auto* hor = named(new QGroupBox(QStringLiteral("HORIZONTAL")), QStringLiteral("fraHorizontal"));
    auto* g = new QGridLayout(hor);
    seltimediv = combo(QStringLiteral("seltimediv"), entries(panel::timeBaseTable()),
                       tr("Time per division"), tr("Time per division"));
    psofsetch1 =
        textBox(QStringLiteral("psofsetch1"), QStringLiteral("0"),
                tr("Additional CH1 delay in picoseconds; Enter applies it"), tr("CH1 delay in ps"));
    psofsetch2 =
        textBox(QStringLiteral("psofsetch2"), QStringLiteral("0"),
                tr("Additional CH2 delay in picoseconds; Enter applies it"), tr("CH2 delay in ps"));
    slenps1 = checkBox(QStringLiteral("slenps1"), QString(), tr("The wheel moves the CH1 delay"),
                       tr("Wheel moves the CH1 delay"));
    slenps2 = checkBox(QStringLiteral("slenps2"), QString(), tr("The wheel moves the CH2 delay"),
                       tr("Wheel moves the CH2 delay"));
    delaytrttdis = textBox(QStringLiteral("delaytrttdis"), QStringLiteral("0"),
                           tr("Time of the trigger position mark, in picoseconds"),
                           tr("Trigger position in ps"));
    // On the screen: the delay captions and the time/div under the graticule, and above it the
    // trigger position mark.
    lblHorDelay1 = placeOnScreen(QStringLiteral("lblHorDelay1"), QString(), 448, 535, 112, 20);
    lblHorDelay2 = placeOnScreen(QStringLiteral("lblHorDelay2"), QString(), 448, 553, 112, 20);
    tdivtext =
        placeOnScreen(QStringLiteral("tdivtext"), QStringLiteral("100ns/div"), 584, 553, 68, 20);
    ltp2 = named(newTrigPosMark(QStringLiteral("T")), QStringLiteral("ltp2"),
                 tr("Trigger position mark"));
    ltp2->setGeometry(32, 0, 8, 12);
    g->addWidget(buddy(tr("Time/div"), seltimediv), 0, 0);
    g->addWidget(seltimediv, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Additional Delay")), 1, 0, 1, 4);
    g->addWidget(buddy(QStringLiteral("CH1"), psofsetch1), 2, 0);
    g->addWidget(psofsetch1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("ps")), 2, 2);
    g->addWidget(slenps1, 2, 3);
    g->addWidget(buddy(QStringLiteral("CH2"), psofsetch2), 3, 0);
    g->addWidget(psofsetch2, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("ps")), 3, 2);
    g->addWidget(slenps2, 3, 3);
    g->addWidget(buddy(tr("Trigger pos."), delaytrttdis), 4, 0);
    g->addWidget(delaytrttdis, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("ps")), 4, 2);

    connect(seltimediv, &QComboBox::currentIndexChanged, this, [this] { seltimediv_Click(); });
    connect(&m_panel, &FrontPanel::timeBaseChanged, this, [this] { showTimeBase(); });
    // The delays and the trigger position are kept as typed; the delays take effect at the
    // next set-up.
    connect(psofsetch1, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_panel.setDelayText(1, t); });
    connect(psofsetch2, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_panel.setDelayText(2, t); });
    connect(delaytrttdis, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_panel.setTriggerPositionText(t); });
    // An applied delay shows in its caption under the graticule.
    connect(&m_panel, &FrontPanel::delayApplied, this, [this](int ch) {
        const auto caption = panel::delayCaption(st.settings.channel(ch).delayText, st.pointSweep);
        if (caption) delayControls(ch).delayCaption->setText(*caption);
    });
    connect(&m_panel, &FrontPanel::delayTextChanged, this, [this](int ch) {
        followText(delayControls(ch).delay, st.settings.channel(ch).delayText);
    });
    // A position set by the model (not typed here) moves the mark at once; a typed one moves
    // it when the box is left.
    connect(&m_panel, &FrontPanel::triggerPositionChanged, this, [this] {
        if (delaytrttdis->text() == st.settings.triggerPosition) return;
        followText(delaytrttdis, st.settings.triggerPosition);
        trigposupdate();
    });
    connect(slenps1, &QCheckBox::toggled, this, [this] { slenps1_Click(); });
    connect(slenps2, &QCheckBox::toggled, this, [this] { slenps2_Click(); });
    onEvent(psofsetch1, QEvent::FocusIn, [this](QEvent*) {
        psofsetch1_GotFocus();
        return false;
    });
    onEvent(psofsetch2, QEvent::FocusIn, [this](QEvent*) {
        psofsetch2_GotFocus();
        return false;
    });
    onEvent(delaytrttdis, QEvent::FocusOut, [this](QEvent*) {
        delaytrttdis_LostFocus();
        return false;
    });
    // Enter in a delay box is its key press 13; a handler that clears the key consumes it.
    for (int channel : {1, 2}) {
        onEvent(delayControls(channel).delay, QEvent::KeyPress, [this, channel](QEvent* e) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            std::int16_t KeyAscii = 13;
            if (channel == 1)
                psofsetch1_KeyPress(KeyAscii);
            else
                psofsetch2_KeyPress(KeyAscii);
            return KeyAscii == 0;
        });
    }
    return hor;
}

frmMain::DelayControls frmMain::delayControls(int channel)
{
    if (channel == 1) return {psofsetch1, lblHorDelay1};
    return {psofsetch2, lblHorDelay2};
}

QString frmMain::timeDivText() const
{
    return seltimediv->currentText();
}

QString frmMain::delayEntry(int channel) const
{
    return (channel == 1 ? psofsetch1 : psofsetch2)->text();
}

void frmMain::wheelDelaySources(panel::WheelSources& s) const
{
    s.slenps1 = slenps1->isChecked();
    s.slenps2 = slenps2->isChecked();
    s.psofsetch1 = psofsetch1->text();
    s.psofsetch2 = psofsetch2->text();
}

void frmMain::colourHorizontal()
{
    setColors(lblHorDelay1, st.colorch1, std::nullopt);
    setColors(lblHorDelay2, st.colorch2, std::nullopt);
    setColors(tdivtext, st.colorcursor, std::nullopt);
    setColors(seltimediv, st.colorcursor, st.colordivbgnd);
}

void frmMain::applyHorizontalSetting(setup::SetupKey key)
{
    const PanelSettings& s = st.settings;
    if (key == setup::SetupKey::slenps1)
        setBox(slenps1, s.channels[0].wheelMovesDelay, [this] { slenps1_Click(); });
    else if (key == setup::SetupKey::slenps2)
        setBox(slenps2, s.channels[1].wheelMovesDelay, [this] { slenps2_Click(); });
}

void frmMain::storeHorizontalSettings(PanelSettings& s) const
{
    s.channels[0].wheelMovesDelay = slenps1->isChecked();
    s.channels[1].wheelMovesDelay = slenps2->isChecked();
}

// Nothing is sent here: the new step reaches the instrument with the next re-sent set-up.
void frmMain::seltimediv_Click()
{
    m_panel.setTimeBase(seltimediv->currentText());
}

void frmMain::showTimeBase()
{
    const QString text = st.settings.timeBaseText;
    followList(seltimediv, text);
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
    selectPositionTab(QStringLiteral("HPOS"));
}

void frmMain::psofsetch2_GotFocus()
{
    psofsetch1_GotFocus();
}

void frmMain::delayKeyPress(int channel, std::int16_t& KeyAscii)
{
    if (KeyAscii != 13) return;
    // Enter applies the typed delay while the wheel is on "Hor. Position"; otherwise only the
    // text changed.
    if (positionKey() != QLatin1String("HPOS")) return;
    m_panel.applyDelay(channel);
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
    if (v) setWheelValue(*v);
}

void frmMain::slenps2_Click()
{
    slenps1_Click();
}

void frmMain::delaytrttdis_LostFocus()
{
    trigposupdate();
}

void frmMain::trigposupdate()
{
    ltp2->move(toInt32Even(panel::trigposupdate(delaytrttdis->text(), st.stepPs)), ltp2->y());
}

void frmMain::hposWheel(bool final)
{
    if (final) {
        // The committed value: captions, the re-alignment after the next sweep, a re-send.
        const QString d1 = psofsetch1->text(), d2 = psofsetch2->text();
        if (const auto c = panel::delayCaption(d1, st.pointSweep)) lblHorDelay1->setText(*c);
        if (const auto c = panel::delayCaption(d2, st.pointSweep)) lblHorDelay2->setText(*c);
        st.delayChanged = true;
        if (st.acqRunning) raiseChanges(Changes::ClearDataWaitQuiet);
        return;
    }
    const panel::HposUpdate u = panel::hposFromWheel(
        wheelValue(), slenps1->isChecked(), slenps2->isChecked(), st.stepPs, st.stepFactor);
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
