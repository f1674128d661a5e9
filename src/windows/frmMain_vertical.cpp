// The main window's VERTICAL group: volts/div, channel on/off, invert, input via trigger, and
// the draggable channel markers on the screen. The arithmetic lives in panel/Vertical.
#include "windows/frmMain.h"

#include "display/Screen.h"
#include "host/Host.h"
#include "panel/EngFormat.h"
#include "panel/Vertical.h"
#include "util/Rounding.h"
#include "windows/ControlFactory.h"
#include "windows/EventHooks.h"
#include "windows/UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

namespace kamre {

QGroupBox* frmMain::buildVertical()
{
    auto* vert = named(new QGroupBox(QStringLiteral("VERTICAL")), QStringLiteral("fraVertical"));
    auto* g = new QGridLayout(vert);
    const QStringList vdiv = entries(panel::voltsDivTable());
    ch1vdiv = combo(QStringLiteral("ch1vdiv"), vdiv, tr("Volts per division of CH1"),
                    tr("CH1 volts per division"));
    ch2vdiv = combo(QStringLiteral("ch2vdiv"), vdiv, tr("Volts per division of CH2"),
                    tr("CH2 volts per division"));
    ch1label = named(new QLabel(QStringLiteral("CH1")), QStringLiteral("ch1label"));
    ch2label = named(new QLabel(QStringLiteral("CH2")), QStringLiteral("ch2label"));
    ch1enable = checkBox(QStringLiteral("ch1enable"), QStringLiteral("On"),
                         tr("Acquire and show CH1"), tr("CH1 on"));
    ch2enable = checkBox(QStringLiteral("ch2enable"), QStringLiteral("On"),
                         tr("Acquire and show CH2"), tr("CH2 on"));
    invert1 = checkBox(QStringLiteral("invert1"), QStringLiteral("Invert"), tr("Invert CH1"),
                       tr("Invert CH1"));
    invert2 = checkBox(QStringLiteral("invert2"), QStringLiteral("Invert"), tr("Invert CH2"),
                       tr("Invert CH2"));
    inviatr1 = checkBox(QStringLiteral("inviatr1"), QStringLiteral("Input Via Trigger"),
                        tr("CH1 is fed through its trigger input (half sensitivity)"),
                        tr("CH1 input via trigger"));
    inviatr2 = checkBox(QStringLiteral("inviatr2"), QStringLiteral("Input Via Trigger"),
                        tr("CH2 is fed through its trigger input (half sensitivity)"),
                        tr("CH2 input via trigger"));
    ofsetch1 = named(new QLabel, QStringLiteral("ofsetch1"), tr("CH1 marker height in volts"));
    ofsetch2 = named(new QLabel, QStringLiteral("ofsetch2"), tr("CH2 marker height in volts"));
    ch1enable->setChecked(true);
    ch2enable->setChecked(true);
    // On the screen: the draggable markers at the graticule's left edge and the volts/div
    // captions under it.
    ch1text = placeOnScreen(QStringLiteral("ch1text"), QStringLiteral("CH1>"), 3, 269, 26, 12,
                            tr("CH1 position marker; drag it to move the trace"));
    ch2text = placeOnScreen(QStringLiteral("ch2text"), QStringLiteral("CH2>"), 3, 269, 26, 12,
                            tr("CH2 position marker; drag it to move the trace"));
    markerStyle(ch1text);
    markerStyle(ch2text);
    ch1vdivtext = placeOnScreen(QStringLiteral("ch1vdivtext"), QString(), 40, 535, 105, 20);
    ch2vdivtext = placeOnScreen(QStringLiteral("ch2vdivtext"), QString(), 40, 553, 105, 20);
    setBuddy(ch1label, ch1vdiv);
    setBuddy(ch2label, ch2vdiv);
    g->addWidget(ch1label, 0, 0);
    g->addWidget(ch1vdiv, 0, 1);
    g->addWidget(ch1enable, 0, 2);
    g->addWidget(ofsetch1, 0, 3);
    g->addWidget(invert1, 1, 1);
    g->addWidget(inviatr1, 1, 2, 1, 2);
    g->addWidget(ch2label, 2, 0);
    g->addWidget(ch2vdiv, 2, 1);
    g->addWidget(ch2enable, 2, 2);
    g->addWidget(ofsetch2, 2, 3);
    g->addWidget(invert2, 3, 1);
    g->addWidget(inviatr2, 3, 2, 1, 2);

    connect(ch1vdiv, &QComboBox::currentIndexChanged, this, [this] { ch1vdiv_Click(); });
    connect(ch2vdiv, &QComboBox::currentIndexChanged, this, [this] { ch2vdiv_Click(); });
    connect(ch1enable, &QCheckBox::toggled, this, [this] { ch1enable_Click(); });
    connect(ch2enable, &QCheckBox::toggled, this, [this] { ch2enable_Click(); });
    connect(invert1, &QCheckBox::toggled, this, [this] { invert1_Click(); });
    connect(invert2, &QCheckBox::toggled, this, [this] { invert2_Click(); });
    connect(inviatr1, &QCheckBox::toggled, this, [this] { inviatr1_Click(); });
    connect(inviatr2, &QCheckBox::toggled, this, [this] { inviatr2_Click(); });

    // The channel markers on the screen: a press takes the wheel, a move drags the trace.
    const auto hookMarker = [this](QLabel* marker, auto down, auto move) {
        onMouse(marker, QEvent::MouseButtonPress,
                [this, down](const MouseArgs& a) { (this->*down)(a.Button, a.Shift, a.X, a.Y); });
        onMouse(marker, QEvent::MouseMove,
                [this, move](const MouseArgs& a) { (this->*move)(a.Button, a.Shift, a.X, a.Y); });
        onMouse(marker, QEvent::MouseButtonRelease, [](const MouseArgs&) {});
    };
    hookMarker(ch1text, &frmMain::ch1text_MouseDown, &frmMain::ch1text_MouseMove);
    hookMarker(ch2text, &frmMain::ch2text_MouseDown, &frmMain::ch2text_MouseMove);
    // A position set through the model: the wheel shows it on that channel's tab, and the
    // cursors and the screen follow.
    connect(&m_panel, &FrontPanel::channelPositionSet, this, [this](int ch) {
        showWheelValue(ch == 1 ? QStringLiteral("CH1") : QStringLiteral("CH2"),
                       st.channel(ch).textTop);
        calccursors();
        draw(255);
    });
    connect(&m_panel, &FrontPanel::channelPositionChanged, this,
            [this](int ch, double markerTop) { showPosition(ch, markerTop); });
    connect(&m_panel, &FrontPanel::invertChanged, this, [this](int ch) { invertChannel(ch); });
    connect(&m_panel, &FrontPanel::channelEnabledChanged, this,
            [this](int ch) { enableChannel(ch); });
    return vert;
}

frmMain::VerticalControls frmMain::verticalControls(int channel)
{
    if (channel == 1)
        return {ch1vdiv, ch1enable,   invert1,     inviatr1,
                ch1text, ch1vdivtext, vtSuffixCH1, invSuffixCH1};
    return {ch2vdiv, ch2enable, invert2, inviatr2, ch2text, ch2vdivtext, vtSuffixCH2, invSuffixCH2};
}

bool frmMain::channelShown(int channel) const
{
    return (channel == 1 ? ch1enable : ch2enable)->isChecked();
}

QString frmMain::vdivEntry(int channel) const
{
    return (channel == 1 ? ch1vdiv : ch2vdiv)->currentText();
}

void frmMain::verticalInputs(ScreenInputs& in) const
{
    in.ch1enable = ch1enable->isChecked();
    in.ch2enable = ch2enable->isChecked();
    in.ch1textPixelTop = ch1text->y();
    in.ch2textPixelTop = markerTop(2);
    in.chTextWidth = ch1text->width();
}

void frmMain::showMarkerVolts(const MarkerLabels& m)
{
    // The captions are formatted only when the markers' heights change, not at every point of a
    // sweep.
    const std::array<QLabel*, 2> caption{ofsetch1, ofsetch2};
    const std::array<double, 2> volts{m.ofsetch1, m.ofsetch2};
    for (std::size_t k = 0; k < 2; ++k) {
        if (m_markerVolts[k] == volts[k]) continue;
        m_markerVolts[k] = volts[k];
        setTextIfChanged(caption[k], engFormat(volts[k], 3) + QStringLiteral("V"));
    }
}

void frmMain::placeChannelMarkers(const MarkerLabels& m)
{
    moveIfChanged(ch1text, m.ch1textLeft, ch1text->y());
    moveIfChanged(ch2text, m.ch2textLeft, ch2text->y());
    separateMarkers();
}

void frmMain::centreChannelMarkers()
{
    const int top = (1024 - 512) / 2 + st.screenTop - 7;
    ch1text->move(ch1text->x(), top);
    ch2text->move(ch2text->x(), top);
}

void frmMain::colourVertical()
{
    for (QWidget* w : {static_cast<QWidget*>(ch1text), static_cast<QWidget*>(ch1vdiv)})
        setColors(w, st.colorch1, st.colordivbgnd);
    for (QWidget* w : {static_cast<QWidget*>(ch2text), static_cast<QWidget*>(ch2vdiv)})
        setColors(w, st.colorch2, st.colordivbgnd);
    for (QWidget* w : {ch1label, ch1vdivtext}) setColors(w, st.colorch1, std::nullopt);
    for (QWidget* w : {ch2label, ch2vdivtext}) setColors(w, st.colorch2, std::nullopt);
}

// The engine applied the channel's volts/div (a change, or the re-applied gains of a set-up):
// the list shows it, and the captions, cursors and the stored sweep follow the new scale at once,
// also while acquisition is stopped (the drawing is suppressed anyway while a re-send is
// pending).
void frmMain::showVdiv(int channel)
{
    const VerticalControls w = verticalControls(channel);
    const ChannelSettings& s = st.settings.channel(channel);
    followList(w.vdiv, s.vdivText);
    followBox(w.viaTrigger, s.viaTrigger);
    w.vtSuffix = panel::vtSuffix(s.viaTrigger);
    TabStrip2_Click();
    calccursors();
    w.vdivtext->setText(s.vdivText + w.vtSuffix + w.invSuffix);
    refreshCH1(0);
    refreshCH2(0);
    draw(255);
}

void frmMain::ch1vdiv_Click()
{
    m_panel.setVdiv(1, ch1vdiv->currentText());
}

void frmMain::ch2vdiv_Click()
{
    m_panel.setVdiv(2, ch2vdiv->currentText());
}

void frmMain::inviatr1_Click()
{
    m_panel.setViaTrigger(1, inviatr1->isChecked());
}

void frmMain::inviatr2_Click()
{
    m_panel.setViaTrigger(2, inviatr2->isChecked());
}

void frmMain::invertChannel(int channel)
{
    const VerticalControls w = verticalControls(channel);
    const bool on = st.settings.channel(channel).invert;
    followBox(w.invert, on);
    w.invSuffix = panel::invSuffix(on);
    w.vdivtext->setText(w.vdiv->currentText() + w.vtSuffix + w.invSuffix);
    if (channel == 1) {
        refreshCH1(0);
        draw(1);
    } else {
        refreshCH2(0);
        draw(2);
    }
}

void frmMain::invert1_Click()
{
    m_panel.setInvert(1, invert1->isChecked());
}

void frmMain::invert2_Click()
{
    m_panel.setInvert(2, invert2->isChecked());
}

void frmMain::enableChannel(int channel)
{
    const VerticalControls w = verticalControls(channel);
    const bool on = st.settings.channel(channel).enabled;
    followBox(w.enable, on);
    w.marker->setVisible(on);
    w.vdivtext->setVisible(on);
    refreshCH1(0);
    refreshCH2(0);
    draw(255);
}

void frmMain::ch1enable_Click()
{
    m_panel.setChannelEnabled(1, ch1enable->isChecked());
}

void frmMain::ch2enable_Click()
{
    m_panel.setChannelEnabled(2, ch2enable->isChecked());
}

// Places the marker, the 0 V row and the centre code for the stored position; display only.
void frmMain::posupdate(int channel)
{
    m_panel.updateChannelPosition(channel);
}

void frmMain::showPosition(int channel, double markerTop)
{
    QLabel* marker = verticalControls(channel).marker;
    marker->move(marker->x(), toInt32Even(markerTop));
    if (channel == 2) m_ch2MarkerShift = 0;
    separateMarkers();
    if (channel == 1)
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
    selectPositionIndex(channel == 1 ? 0 : 1); // the wheel now moves this channel
}

// One pointer move with the left button: the label follows the pointer, the position goes on
// the wheel (whose change handling stores it), and the label snaps to the stored position.
void frmMain::markerMove(int channel, int Button, double Y)
{
    if (Button != 1) return;
    QLabel* marker = verticalControls(channel).marker;
    const WheelRange range = wheelRange();
    const panel::ChannelMarkerDrag d = panel::channelMarkerDrag(markerTop(channel), Y, markerGrab,
                                                                st.screenTop, range.min, range.max);
    marker->move(marker->x(), toInt32Even(d.labelTop));
    if (channel == 2) m_ch2MarkerShift = 0;
    setWheelValue(d.position);
    posupdate(channel);
}

int frmMain::markerTop(int channel) const
{
    return channel == 1 ? ch1text->y() : ch2text->y() - m_ch2MarkerShift;
}

void frmMain::separateMarkers()
{
    const int own = markerTop(2);
    const int drawn =
        panel::ch2MarkerDrawnTop(ch1text->y(), own, ch2text->height(), !ch1text->isHidden());
    m_ch2MarkerShift = drawn - own;
    if (ch2text->y() != drawn) ch2text->move(ch2text->x(), drawn);
}

// X and Shift are dropped, as the marker moves only up and down.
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

// Relies on the press having selected the CH2 tab: sliderupdate stores the wheel's value for
// whichever tab is selected, so with another one current the drag would move that tab's quantity.
void frmMain::ch2text_MouseMove(int Button, int /*Shift*/, double /*X*/, double Y)
{
    markerMove(2, Button, Y);
}

} // namespace kamre
