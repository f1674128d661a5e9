// The main window's front panel on the simulated instrument: volts/div and the channel markers,
// the time base and the delays, the trigger controls and marker, the position wheel with its
// tab strips, and the cursor read-outs, each seen on the window's controls, in the instrument
// state and on the wire.
#include "MainWindowFixture.h"

#include "widgets/ThumbWheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

#include <array>
#include <functional>
#include <optional>
#include <vector>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

using Slots = std::array<int, 5>;

// A read-out as the window writes it in the user's number format: "3.12n" -> "3,12n" where the
// decimal separator is a comma.
QString local(const char* text)
{
    QString s = QString::fromLatin1(text);
    s.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    return s;
}

// Pixels per sample code at "0.2V".
constexpr double kPxPerCode02V = 512.0 / 3200.0;

class PanelWindow : public MainWindowFixture {
protected:
    void SetUp() override { startUp(); }

    // Parameter slots 1..5 of the packets with this command code since the mark.
    std::vector<Slots> sent(int code) const
    {
        std::vector<Slots> r;
        for (const auto& p : packetsSinceMark())
            if (p[1] == code) r.push_back({p[2], p[3], p[4], p[5], p[6]});
        return r;
    }

    // RUN, then ticks until both channels have a valid sweep.
    void runUntilData()
    {
        w->cmdstartsweep_Click();
        for (int i = 0; i < 60 && !(st->dataValidCH1 && st->dataValidCH2); ++i) tick();
        ASSERT_TRUE(st->dataValidCH1 && st->dataValidCH2);
        ASSERT_TRUE(st->acqRunning);
    }

    void selectVdiv(QComboBox* selector, const char* text)
    {
        const int i = selector->findText(QString::fromLatin1(text));
        ASSERT_GE(i, 0) << text;
        selector->setCurrentIndex(i);
    }
    void selectTimeBase(const char* text) { selectVdiv(ui.seltimediv, text); }

    void selectTab(const char* key)
    {
        const int i = w->findtab(ui.TabStrip2, QString::fromLatin1(key));
        ASSERT_GT(i, 0) << key;
        ui.TabStrip2->setCurrentIndex(i - 1);
    }
    QString selectedKey() const
    {
        return ui.TabStrip2->tabData(ui.TabStrip2->currentIndex()).toString();
    }
    QStringList keys() const
    {
        QStringList k;
        for (int i = 0; i < ui.TabStrip2->count(); ++i) k << ui.TabStrip2->tabData(i).toString();
        return k;
    }
    QStringList captions(const QTabBar* strip) const
    {
        QStringList c;
        for (int i = 0; i < strip->count(); ++i) c << strip->tabText(i);
        return c;
    }
    // Cursor strip: 1 "Vertical", 2 "Horizontal", 3 "OFF".
    void cursorType(int tab) { ui.TabStrip3->setCurrentIndex(tab - 1); }

    static void mouse(QWidget* target, QEvent::Type type, double y, Qt::MouseButton button,
                      Qt::MouseButtons held, double x = 5)
    {
        const QPointF pos(x, y);
        QMouseEvent e(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    static void press(QWidget* t, double y, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(t, QEvent::MouseButtonPress, y, b, b);
    }
    static void drag(QWidget* t, double y)
    {
        mouse(t, QEvent::MouseMove, y, Qt::NoButton, Qt::LeftButton);
    }
    static void release(QWidget* t, double y)
    {
        mouse(t, QEvent::MouseButtonRelease, y, Qt::LeftButton, Qt::NoButton);
    }
    // The wheel's face dragged with the left button: press at x0, then one move per x.
    void turnWheel(double x0, const std::vector<double>& xs,
                   const std::function<void(int step)>& afterMove = {})
    {
        QWidget* face = ui.Slider1->slider();
        mouse(face, QEvent::MouseButtonPress, 5, Qt::LeftButton, Qt::LeftButton, x0);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            mouse(face, QEvent::MouseMove, 5, Qt::NoButton, Qt::LeftButton, xs[i]);
            if (afterMove) afterMove(int(i));
        }
    }
    void releaseWheel(double x)
    {
        mouse(ui.Slider1->slider(), QEvent::MouseButtonRelease, 5, Qt::LeftButton, Qt::NoButton, x);
    }

    static void enter(QWidget* box)
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(box, &e);
    }
    static void focus(QWidget* box, QEvent::Type type)
    {
        QFocusEvent e(type, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &e);
    }
};

// ---- Vertical ---------------------------------------------------------------------------------

TEST_F(PanelWindow, GainCommandCarriesBothChannelsSettingsWhenTheGainChanges)
{
    // Start-up leaves both channels at "0.2V", gain setting 2.
    struct Step {
        int channel;
        const char* vdiv;
        std::optional<Slots> command9;
    };
    const Step steps[] = {
        {2, "50mV", Slots{2, 1, 0, 0, 0}}, {2, "0.1V", Slots{2, 2, 0, 0, 0}},
        {1, "1V", std::nullopt},           {1, "10mV", Slots{1, 2, 0, 0, 0}},
        {2, "20mV", Slots{1, 1, 0, 0, 0}}, {1, "20mV", std::nullopt},
        {1, "0.5V", Slots{2, 1, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "CH" << s.channel << " " << s.vdiv);
        markWire();
        selectVdiv(s.channel == 1 ? ui.ch1vdiv : ui.ch2vdiv, s.vdiv);
        const auto gains = sent(9);
        if (s.command9) {
            ASSERT_EQ(gains.size(), 1u);
            EXPECT_EQ(gains[0], *s.command9);
            EXPECT_EQ(sim->settings().gainCH1, (*s.command9)[0]);
            EXPECT_EQ(sim->settings().gainCH2, (*s.command9)[1]);
        } else {
            EXPECT_TRUE(gains.empty());
        }
        EXPECT_EQ((s.channel == 1 ? ui.ch1vdivtext : ui.ch2vdivtext)->text(),
                  QString::fromLatin1(s.vdiv));
    }
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(PanelWindow, VoltsPerDivisionInterruptsOnlyARunningAcquisition)
{
    struct Case {
        bool running;
        const char* vdiv;
        bool sendsGain;
        bool raisesChanges;
    };
    const Case cases[] = {
        {false, "50mV", true, false},
        {false, "0.5V", false, false},
        {true, "50mV", true, true},
        {true, "0.5V", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.running ? "running " : "stopped ") << c.vdiv);
        w.reset();
        sim.reset();
        startUp();
        runUntilData();
        if (!c.running) w->cmdstop_Click();
        const QString before = st->scopeState;
        markWire();
        selectVdiv(ui.ch1vdiv, c.vdiv);
        EXPECT_EQ(sent(9).size(), c.sendsGain ? 1u : 0u);
        EXPECT_EQ(st->scopeState, c.raisesChanges ? QStringLiteral("changes") : before);
        // Data of the old range are void only while acquiring; a stopped picture stays valid.
        EXPECT_EQ(st->dataValidCH1, !c.running);
        EXPECT_TRUE(st->dataValidCH2);
    }
}

TEST_F(PanelWindow, ScaleValuesFollowTheSelectorAndTheInputPath)
{
    markWire();
    ui.inviatr1->setChecked(true);
    EXPECT_EQ(ui.ch1vdivtext->text(), QStringLiteral("0.2V (VT)"));
    EXPECT_EQ(st->inputFactorCH1, 2.0);
    EXPECT_EQ(w->vtSuffix(1), QStringLiteral(" (VT)"));
    ui.invert1->setChecked(true);
    EXPECT_EQ(ui.ch1vdivtext->text(), QStringLiteral("0.2V (VT) (inv)"));
    ui.inviatr1->setChecked(false);
    EXPECT_EQ(ui.ch1vdivtext->text(), QStringLiteral("0.2V (inv)"));
    EXPECT_EQ(st->inputFactorCH1, 1.0);
    ui.inviatr2->setChecked(true);
    EXPECT_EQ(ui.ch2vdivtext->text(), QStringLiteral("0.2V (VT)"));
    EXPECT_EQ(st->inputFactorCH2, 2.0);
    // Input path and inversion are the program's business: nothing goes to the instrument.
    EXPECT_TRUE(packetsSinceMark().empty());

    selectVdiv(ui.ch2vdiv, "20mV");
    EXPECT_EQ(st->ampGainCH2, 1);
    EXPECT_DOUBLE_EQ(st->rangeFactorCH2, 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(st->pxPerCodeCH2, 512.0 / 960.0);
    EXPECT_DOUBLE_EQ(st->pxPerMvCH2, 3.2);
    EXPECT_EQ(ui.ch2vdivtext->text(), QStringLiteral("20mV (VT)"));
}

TEST_F(PanelWindow, PositionGivesTheZeroRowTheCentreCodeAndTheMarkerTop)
{
    // Marker top = 20 + (1024 - p) / 2 - 7; row = (1024 - p) / 2;
    // centre = 2048 - (256 - row) / (input factor * pixels per code).
    struct Case {
        const char* vdiv;
        bool viaTrigger;
        int position;
        int row;
        int centre;
        int top;
    };
    const Case cases[] = {
        {"0.2V", false, 512, 256, 2048, 269}, {"0.2V", false, 1024, 0, 448, 13},
        {"0.2V", false, 0, 512, 3648, 525},   {"10mV", false, 0, 512, 2288, 525},
        {"10mV", false, 1024, 0, 1808, 13},   {"10mV", true, 0, 512, 2168, 525},
        {"1V", false, 256, 384, 6048, 397},   {"10mV", false, 512, 256, 2048, 269},
    };
    selectTab("CH1");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vdiv << (c.viaTrigger ? " VT " : " ") << c.position);
        selectVdiv(ui.ch1vdiv, c.vdiv);
        ui.inviatr1->setChecked(c.viaTrigger);
        ui.Slider1->setValue(c.position);
        EXPECT_EQ(st->ch1textTop, c.position);
        EXPECT_EQ(st->gndRowCH1, c.row);
        EXPECT_EQ(st->centerCodeCH1, c.centre);
        EXPECT_EQ(ui.ch1text->y(), c.top);
        // The other channel is not moved.
        EXPECT_EQ(st->ch2textTop, 512);
        EXPECT_EQ(st->gndRowCH2, 256);
    }
}

TEST_F(PanelWindow, DraggingAChannelMarkerMovesItsTraceWithinTheGraticule)
{
    selectTab("TRIG");
    // A press with another button does nothing.
    press(ui.ch1text, 6, Qt::RightButton);
    EXPECT_EQ(selectedKey(), QStringLiteral("TRIG"));

    press(ui.ch1text, 6);
    EXPECT_EQ(selectedKey(), QStringLiteral("CH1"));
    EXPECT_EQ(w->markerGrabOffset(), 6);
    EXPECT_EQ(ui.Slider1->Min(), 0);
    EXPECT_EQ(ui.Slider1->Max(), 1024);
    EXPECT_EQ(ui.Slider1->SlideStep(), 4);

    struct Move {
        double y;     // pointer inside the label
        int position; // 1024 - 2 * (label top + 7 - 20)
        int row, top;
    };
    const Move moves[] = {
        {26, 472, 276, 289},  // 20 pixels down from the centre
        {-3000, 1024, 0, 13}, // far above: stops at the top
        {16, 1004, 10, 23},   // back down by 10 pixels
        {4000, 0, 512, 525},  // far below: stops at the bottom
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.y);
        drag(ui.ch1text, m.y);
        EXPECT_EQ(st->ch1textTop, m.position);
        EXPECT_EQ(ui.Slider1->Value(), m.position);
        EXPECT_EQ(st->gndRowCH1, m.row);
        EXPECT_EQ(ui.ch1text->y(), m.top);
    }
    // A move without the left button held is no drag.
    mouse(ui.ch1text, QEvent::MouseMove, -100, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(st->ch1textTop, 0);
    EXPECT_EQ(ui.ch1text->y(), 525);

    // CH2's marker takes the wheel over and moves only CH2.
    press(ui.ch2text, 6);
    EXPECT_EQ(selectedKey(), QStringLiteral("CH2"));
    drag(ui.ch2text, -4); // 10 pixels up: 1024 - 2 * (259 + 7 - 20)
    EXPECT_EQ(st->ch2textTop, 532);
    EXPECT_EQ(st->gndRowCH2, 246);
    EXPECT_EQ(ui.ch2text->y(), 259);
    EXPECT_EQ(st->ch1textTop, 0);
    EXPECT_EQ(ui.ch1text->y(), 525);
}

// With both traces at the same height CH2> is drawn right above CH1>, so that both read whole;
// it goes back to its own row once they part or CH1 is switched off. Its caption, its drag and
// the trigger marker keep counting from its own row (top 269 at position 512).
TEST_F(PanelWindow, BothChannelMarkersStayReadableAtTheSameHeight)
{
    const auto apart = [this] {
        return !ui.ch1text->geometry().intersects(ui.ch2text->geometry());
    };
    w->draw(255);
    EXPECT_EQ(ui.ch1text->y(), 269);
    EXPECT_EQ(ui.ch2text->y(), 257);
    EXPECT_TRUE(apart());
    EXPECT_EQ(ui.ofsetch2->text(), ui.ofsetch1->text()); // both at 0 V
    ui.trigsource->setCurrentIndex(1);                   // TRIG2 at level 2048: on CH2's row
    w->draw(255);
    EXPECT_EQ(ui.trigertext->y(), 269);

    // Dragged 4 pixels up CH2> still shares rows with CH1>; 20 more and it has its own.
    press(ui.ch2text, 6);
    drag(ui.ch2text, 2); // 1024 - 2 * (265 + 7 - 20)
    EXPECT_EQ(st->ch2textTop, 520);
    EXPECT_EQ(ui.ch2text->y(), 257);
    EXPECT_TRUE(apart());
    drag(ui.ch2text, -14); // from its own top 265: 245
    EXPECT_EQ(st->ch2textTop, 560);
    EXPECT_EQ(ui.ch2text->y(), 245);

    // Back on CH1's row through the wheel; CH1 off and on again.
    ui.Slider1->setValue(512);
    EXPECT_EQ(ui.ch2text->y(), 257);
    ui.ch1enable->setChecked(false);
    EXPECT_EQ(ui.ch2text->y(), 269);
    ui.ch1enable->setChecked(true);
    EXPECT_EQ(ui.ch2text->y(), 257);
    EXPECT_TRUE(apart());
    EXPECT_EQ(st->ch2textTop, 512);
    EXPECT_EQ(st->gndRowCH2, 256);
}

TEST_F(PanelWindow, StoppedPictureIsRedrawnInTheNewScale)
{
    // CH1's default signal is a 1 Vpp sine about 0 V: its crest lies 500 mV above the 0 V row
    // 256, that is 160 rows at "0.2V" and 64 rows at "0.5V" (64 rows a division), and the
    // graticule starts 20 pixels down the screen picture.
    runUntilData();
    w->cmdstop_Click();
    const auto crest = [this]() -> int {
        const std::uint32_t c = st->colorch1;
        const QRgb ch1 = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        const QImage& pic = ui.Picture1->image();
        for (int y = 20; y <= 532; ++y)
            for (int x = 30; x <= 670; ++x)
                if ((pic.pixel(x, y) & 0xFFFFFF) == (ch1 & 0xFFFFFF)) return y;
        return -1;
    };
    EXPECT_NEAR(crest(), 20 + 256 - 160, 1);
    selectVdiv(ui.ch1vdiv, "0.5V");
    EXPECT_EQ(st->scopeState, QStringLiteral("stoped"));
    EXPECT_NEAR(crest(), 20 + 256 - 64, 1);
}

TEST_F(PanelWindow, ChannelOnOffShowsAndHidesItsMarkerAndCaption)
{
    for (int ch : {1, 2}) {
        SCOPED_TRACE(ch);
        QCheckBox* box = ch == 1 ? ui.ch1enable : ui.ch2enable;
        QLabel* marker = ch == 1 ? ui.ch1text : ui.ch2text;
        QLabel* caption = ch == 1 ? ui.ch1vdivtext : ui.ch2vdivtext;
        QLabel* otherMarker = ch == 1 ? ui.ch2text : ui.ch1text;
        box->setChecked(false);
        EXPECT_TRUE(marker->isHidden());
        EXPECT_TRUE(caption->isHidden());
        EXPECT_FALSE(otherMarker->isHidden());
        box->setChecked(true);
        EXPECT_FALSE(marker->isHidden());
        EXPECT_FALSE(caption->isHidden());
    }
}

TEST_F(PanelWindow, AFailedGainCommandIsReportedAndLeavesTheCaption)
{
    sim->faults.noAnswer = true;
    selectVdiv(ui.ch2vdiv, "50mV");
    ASSERT_FALSE(host.messages().empty());
    EXPECT_EQ(host.messages().back().text, QStringLiteral("Error Vold/div set"));
    EXPECT_EQ(ui.ch2vdivtext->text(), QStringLiteral("0.2V"));
    EXPECT_EQ(sim->settings().gainCH2, 2);
}

TEST_F(PanelWindow, AnUnknownVoltsPerDivisionChangesNothing)
{
    ui.ch1vdiv->addItem(QStringLiteral("2V"));
    selectVdiv(ui.ch1vdiv, "2V");
    ASSERT_EQ(host.messageTexts(), QStringList{QStringLiteral("Error Vold/div set")});
    EXPECT_EQ(st->ampGainCH1, 2);
    EXPECT_DOUBLE_EQ(st->pxPerCodeCH1, kPxPerCode02V);
    EXPECT_EQ(ui.ch1vdivtext->text(), QStringLiteral("0.2V"));
}

// ---- Time base and delays ---------------------------------------------------------------------

TEST_F(PanelWindow, FiveNanosecondsPerDivisionStoresItsStepAndSendsNothing)
{
    markWire();
    selectTimeBase("5ns/div");
    EXPECT_EQ(st->stepPs, 79.0);
    EXPECT_DOUBLE_EQ(st->stepFactor, 1.0112);
    EXPECT_DOUBLE_EQ(st->ptsPerSecond, 1.28e10);
    EXPECT_FALSE(st->pointSweep);
    EXPECT_NEAR(st->stepPs / st->stepFactor, 78.125, 1e-9);
    EXPECT_EQ(ui.tdivtext->text(), QStringLiteral("5ns/div"));
    EXPECT_TRUE(packetsSinceMark().empty());
}

TEST_F(PanelWindow, HorizontalPositionTabExistsOnFastTimeBasesWithItsStep)
{
    struct Case {
        const char* timeBase;
        bool slow;
        int step; // wheel step of "Hor. Position"
    };
    const Case cases[] = {
        {"25ps/div", false, 4},    {"50ps/div", false, 4},  {"100ps/div", false, 8},
        {"500ps/div", false, 8},   {"1ns/div", false, 16},  {"5ns/div", false, 16},
        {"10ns/div", false, 64},   {"50ns/div", false, 64}, {"100ns/div", false, 256},
        {"200ns/div", false, 256}, {"500ns/div", true, 0},  {"100us/div", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeBase);
        selectTimeBase(c.timeBase);
        EXPECT_EQ(st->pointSweep, c.slow);
        EXPECT_EQ(ui.psofsetch1->isEnabled(), !c.slow);
        EXPECT_EQ(ui.psofsetch2->isEnabled(), !c.slow);
        if (c.slow) {
            EXPECT_EQ(keys(), (QStringList{"CH1", "CH2", "TRIG"}));
            continue;
        }
        EXPECT_EQ(keys(), (QStringList{"CH1", "CH2", "TRIG", "HPOS"}));
        EXPECT_EQ(ui.TabStrip2->tabText(3), QStringLiteral("Hor. Position"));
        selectTab("HPOS");
        EXPECT_EQ(ui.Slider1->Min(), -32768);
        EXPECT_EQ(ui.Slider1->Max(), 32767);
        EXPECT_EQ(ui.Slider1->SlideStep(), c.step);
        selectTab("CH1");
    }
}

TEST_F(PanelWindow, SlowTimeBaseSwitchesTheDelaysOffAndFastOneBack)
{
    selectTab("HPOS");
    ui.psofsetch1->setText(QStringLiteral("100"));
    enter(ui.psofsetch1);
    EXPECT_EQ(ui.lblHorDelay1->text(), QStringLiteral("Delay:  100ps"));
    EXPECT_EQ(ui.lblHorDelay2->text(), QString());
    selectTab("CH2");

    selectTimeBase("500ns/div");
    EXPECT_EQ(w->findtab(ui.TabStrip2, QStringLiteral("HPOS")), -1);
    EXPECT_FALSE(ui.psofsetch1->isEnabled());
    EXPECT_FALSE(ui.psofsetch2->isEnabled());
    EXPECT_EQ(ui.lblHorDelay1->text(), QString());
    EXPECT_EQ(ui.lblHorDelay2->text(), QString());
    EXPECT_EQ(selectedKey(), QStringLiteral("CH2"));

    selectTimeBase("200ns/div");
    EXPECT_EQ(w->findtab(ui.TabStrip2, QStringLiteral("HPOS")), 4);
    EXPECT_TRUE(ui.psofsetch1->isEnabled());
    EXPECT_EQ(ui.lblHorDelay1->text(), QStringLiteral("Delay:  100ps"));
    EXPECT_EQ(ui.lblHorDelay2->text(), QString());
    EXPECT_EQ(selectedKey(), QStringLiteral("CH2"));
}

TEST_F(PanelWindow, WheelOnHorizontalPositionSetsTheTickedDelays)
{
    // d = 32767 - w ps; points = d / (stepPs / stepFactor), halves to even, 16 bits at most.
    struct Case {
        const char* timeBase;
        bool slenps1, slenps2;
        int wheel;
        const char* text1;
        const char* text2;
        int points1, points2;
    };
    const Case cases[] = {
        {"1ns/div", true, false, 30767, "2000", "0", 128, 0},
        {"1ns/div", false, true, 30767, "0", "2000", 0, 128},
        {"5ns/div", true, false, 32767 - 7813, "7813", "0", 100, 0}, // 100.0064 points
        {"25ps/div", true, false, -32768, "65535", "0", 32767, 0},   // beyond 16 bits
        {"20ns/div", false, false, 0, "0", "0", 0, 0},               // no box: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeBase);
        w.reset();
        sim.reset();
        startUp();
        selectTimeBase(c.timeBase);
        selectTab("HPOS");
        ui.slenps1->setChecked(c.slenps1);
        ui.slenps2->setChecked(c.slenps2);
        st->delayChanged = false;
        ui.Slider1->setValue(c.wheel);
        EXPECT_EQ(ui.psofsetch1->text(), QString::fromLatin1(c.text1));
        EXPECT_EQ(ui.psofsetch2->text(), QString::fromLatin1(c.text2));
        EXPECT_EQ(st->delayPtsCH1, c.points1);
        EXPECT_EQ(st->delayPtsCH2, c.points2);
        const auto caption = [](const char* t) {
            return QString::fromLatin1(t) == QLatin1String("0")
                       ? QString()
                       : QStringLiteral("Delay:  ") + QString::fromLatin1(t) + QStringLiteral("ps");
        };
        EXPECT_EQ(ui.lblHorDelay1->text(), caption(c.text1));
        EXPECT_EQ(ui.lblHorDelay2->text(), caption(c.text2));
        EXPECT_TRUE(st->delayChanged);
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST_F(PanelWindow, BothSelectionBoxesTickedMoveBothDelaysTogether)
{
    selectTab("HPOS");
    ui.psofsetch1->setText(QStringLiteral("2000"));
    ui.psofsetch2->setText(QStringLiteral("500"));
    ui.slenps1->setChecked(true); // the wheel takes the CH1 delay
    EXPECT_EQ(ui.Slider1->Value(), 30767);
    ui.slenps2->setChecked(true); // both: the wheel stays
    EXPECT_EQ(ui.Slider1->Value(), 30767);
    EXPECT_EQ(ui.psofsetch2->text(), QStringLiteral("500"));
    ui.Slider1->setValue(29767);
    EXPECT_EQ(ui.psofsetch1->text(), QStringLiteral("3000"));
    EXPECT_EQ(ui.psofsetch2->text(), QStringLiteral("3000"));
    ui.slenps1->setChecked(false); // CH2 alone: the wheel takes its delay
    EXPECT_EQ(ui.Slider1->Value(), 29767);
    ui.psofsetch2->setText(QStringLiteral("100"));
    ui.slenps1->setChecked(true);
    ui.slenps1->setChecked(false);
    EXPECT_EQ(ui.Slider1->Value(), 32667);
}

TEST_F(PanelWindow, EnterAppliesADelayOnlyOnTheHorizontalPositionTab)
{
    runUntilData();
    // Another tab: Enter changes nothing but the text.
    selectTab("CH1");
    const QString state = st->scopeState;
    st->delayChanged = false;
    ui.psofsetch1->setText(QStringLiteral("500"));
    enter(ui.psofsetch1);
    EXPECT_EQ(ui.lblHorDelay1->text(), QString());
    EXPECT_FALSE(st->delayChanged);
    EXPECT_EQ(st->scopeState, state);
    EXPECT_TRUE(st->dataValidCH1);

    // Focus on the box selects "Hor. Position"; Enter then applies the delay.
    focus(ui.psofsetch2, QEvent::FocusIn);
    EXPECT_EQ(selectedKey(), QStringLiteral("HPOS"));
    EXPECT_EQ(st->scopeState, state);
    st->delayChanged = false;
    ui.psofsetch2->setText(QStringLiteral("250"));
    enter(ui.psofsetch2);
    EXPECT_EQ(ui.lblHorDelay2->text(), QStringLiteral("Delay:  250ps"));
    EXPECT_EQ(ui.lblHorDelay1->text(), QString());
    EXPECT_TRUE(st->delayChanged);
    EXPECT_EQ(st->scopeState, QStringLiteral("changes"));
    EXPECT_FALSE(st->dataValidCH1);
    EXPECT_FALSE(st->dataValidCH2);

    // A delay of "0" has no caption.
    ui.psofsetch2->setText(QStringLiteral("0"));
    enter(ui.psofsetch2);
    EXPECT_EQ(ui.lblHorDelay2->text(), QString());

    // The next set-up carries the typed delays.
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    EXPECT_EQ(sim->settings().delayCH1Ps, 500);
    EXPECT_EQ(sim->settings().delayCH2Ps, 0);
}

TEST_F(PanelWindow, UnknownTimeBaseKeepsTheOldValues)
{
    ui.seltimediv->addItem(QStringLiteral("7ns/div"));
    selectTimeBase("7ns/div");
    EXPECT_EQ(host.messageTexts(), QStringList{QStringLiteral("Invalid time base!")});
    EXPECT_EQ(st->stepPs, 313.0);
    EXPECT_DOUBLE_EQ(st->ptsPerSecond, 3.2e9);
    EXPECT_EQ(ui.tdivtext->text(), QStringLiteral("7ns/div"));
    EXPECT_EQ(w->findtab(ui.TabStrip2, QStringLiteral("HPOS")), 4);
}

TEST_F(PanelWindow, LeavingTheTriggerTimeBoxPlacesTheTriggerMark)
{
    // At "20ns/div" (313 ps per step) the mark lies at 32 - delay / 313, within 32..672.
    struct Case {
        const char* text;
        int left;
    };
    const Case cases[] = {{"-3130", 42}, {"0", 32}, {"3130", 32}, {"-313000", 672}, {"x", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.delaytrttdis->setText(QString::fromLatin1(c.text));
        focus(ui.delaytrttdis, QEvent::FocusOut);
        EXPECT_EQ(ui.ltp2->x(), c.left);
    }
}

// ---- Trigger ----------------------------------------------------------------------------------

TEST_F(PanelWindow, SourceChangeSendsTheTriggerSetUpAtOnce)
{
    markWire();
    ui.trigsource->setCurrentIndex(1);
    EXPECT_EQ(commandsSinceMark(), (std::vector<int>{8, 27}));
    // Level 2048 high byte first, TRIG2 rising (21), TRIG1's slot 255, hysteresis 0; the
    // time-out 65000 = 0xFDE8 with the rest of command 8 repeated.
    EXPECT_EQ(sent(8), (std::vector<Slots>{{0x08, 0x00, 21, 255, 0}}));
    EXPECT_EQ(sent(27), (std::vector<Slots>{{0xFD, 0xE8, 21, 255, 0}}));
    EXPECT_EQ(sim->settings().trigger.input(), 2);

    markWire();
    ui.trigeredge->setCurrentIndex(1); // read by the next set-up only
    EXPECT_TRUE(packetsSinceMark().empty());
    ui.trigsource->setCurrentIndex(0);
    EXPECT_EQ(sent(8), (std::vector<Slots>{{0x08, 0x00, 2, 0, 255}}));
    EXPECT_EQ(sim->settings().trigger.input(), 1);
    EXPECT_FALSE(sim->settings().trigger.rising());
}

TEST_F(PanelWindow, EachTriggerInputKeepsItsLevelAndHysteresis)
{
    selectTab("TRIG");
    ui.Slider1->setValue(600); // level 2400
    ui.shyst->setValue(30);
    EXPECT_EQ(st->trigpos1, 2400);
    EXPECT_EQ(st->hyst1, 30);

    ui.trigsource->setCurrentIndex(1);
    EXPECT_EQ(st->trigLevel, 2048);
    EXPECT_EQ(st->trigWheelPos, 512);
    EXPECT_EQ(ui.shyst->value(), 0);
    EXPECT_EQ(ui.trlevelmv->text(), QStringLiteral("0mV"));
    ui.shyst->setValue(50);
    EXPECT_EQ(st->hyst2, 50);
    EXPECT_EQ(st->hyst1, 30);

    markWire();
    ui.trigsource->setCurrentIndex(0);
    EXPECT_EQ(st->trigLevel, 2400);
    EXPECT_EQ(st->trigWheelPos, 600);
    EXPECT_EQ(ui.shyst->value(), 30);
    EXPECT_EQ(st->hyst2, 50);
    EXPECT_EQ(ui.trlevelmv->text(), QStringLiteral("352mV"));
    EXPECT_EQ(sent(8), (std::vector<Slots>{{0x09, 0x60, 1, 30, 255}}));
}

TEST_F(PanelWindow, WheelOnTriggerPositionSetsTheLevelInStepsOfFour)
{
    selectTab("TRIG");
    EXPECT_EQ(ui.Slider1->SlideStep(), 1);
    const std::array<std::array<int, 2>, 5> cases{
        {{1024, 4096}, {0, 0}, {487, 1948}, {512, 2048}, {600, 2400}}};
    for (const auto& [wheel, level] : cases) {
        SCOPED_TRACE(wheel);
        ui.Slider1->setValue(wheel);
        EXPECT_EQ(st->trigWheelPos, wheel);
        EXPECT_EQ(st->trigLevel, level);
        EXPECT_EQ(st->trigpos1, level);
        EXPECT_EQ(st->trigpos2, 2048);
        EXPECT_TRUE(st->showTrigLine);
        EXPECT_EQ(st->trigLineMs, 1000);
    }
}

TEST_F(PanelWindow, LevelCaptionCountsTheInputPath)
{
    ui.inviatr1->setChecked(true);
    selectTab("TRIG");
    ui.Slider1->setValue(487); // level 1948
    w->trigsource_Click();
    EXPECT_EQ(ui.trlevelmv->text(), QStringLiteral("-200mV"));
}

TEST_F(PanelWindow, SetToZeroPutsTheWheelOnTheCentreAndAsksForAReSend)
{
    runUntilData();
    selectTab("TRIG");
    ui.Slider1->setValue(700);
    ASSERT_EQ(st->trigLevel, 2800);
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    st->showTrigLine = false;
    ui.trzero->click();
    EXPECT_EQ(st->trigLevel, 2048);
    EXPECT_EQ(st->trigpos1, 2048);
    EXPECT_EQ(ui.Slider1->Value(), 512);
    EXPECT_TRUE(st->showTrigLine);
    EXPECT_EQ(st->trigLineMs, 1000);
    EXPECT_EQ(st->scopeState, QStringLiteral("changes"));
    markWire();
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    const auto trig = sent(8);
    ASSERT_FALSE(trig.empty());
    EXPECT_EQ(trig.back()[0], 0x08);
    EXPECT_EQ(trig.back()[1], 0x00);
}

TEST_F(PanelWindow, DraggingTheTriggerMarkerIsLimitedToTheGraticule)
{
    // Top limited to 14..526; level = 2048 - (top - 269) / (2 * pixels per code), rounded;
    // wheel = level / 4 rounded and limited to 0..1024; the level ends on 4 * wheel.
    struct Case {
        const char* vdiv;
        double y;
        int wheel;
        int level;
    };
    const Case cases[] = {
        {"0.2V", -5000, 711, 2844}, // 2048 + 255 / 0.32 = 2844.875 -> 2845 -> 711
        {"1V", -5000, 1024, 4096},  // 6032 -> 1508, above the wheel's range
        {"1V", 5000, 0, 0},         // 2048 - 257 / 0.064 = -1967.6, below it
        {"0.2V", 5000, 311, 1244},  // 2048 - 257 / 0.32 = 1244.875 -> 1245 -> 311.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vdiv << " " << c.y);
        selectVdiv(ui.ch1vdiv, c.vdiv);
        selectTab("CH1");
        press(ui.trigertext, 5);
        EXPECT_EQ(selectedKey(), QStringLiteral("TRIG"));
        drag(ui.trigertext, c.y);
        EXPECT_TRUE(w->draggingTrigger());
        EXPECT_EQ(ui.Slider1->Value(), c.wheel);
        EXPECT_EQ(st->trigWheelPos, c.wheel);
        EXPECT_EQ(st->trigLevel, c.level);
        EXPECT_EQ(st->trigpos1, c.level);
        EXPECT_TRUE(st->showTrigLine);
        release(ui.trigertext, c.y);
        EXPECT_FALSE(w->draggingTrigger());
    }
}

TEST_F(PanelWindow, TriggerMarkerDragAsksForOneReSendAtRelease)
{
    runUntilData();
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    press(ui.trigertext, 5);
    for (double y : {-5.0, -15.0, -25.0}) {
        drag(ui.trigertext, y);
        EXPECT_NE(st->scopeState, QStringLiteral("changes")) << y;
        EXPECT_TRUE(st->dataValidCH1);
    }
    EXPECT_GT(st->trigLevel, 2048);
    release(ui.trigertext, -25);
    EXPECT_EQ(st->scopeState, QStringLiteral("changes"));

    // A click without a move still asks once, at the release.
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    press(ui.trigertext, 5);
    EXPECT_EQ(selectedKey(), QStringLiteral("TRIG"));
    EXPECT_NE(st->scopeState, QStringLiteral("changes"));
    release(ui.trigertext, 5);
    EXPECT_EQ(st->scopeState, QStringLiteral("changes"));
}

TEST_F(PanelWindow, EdgeAndHysteresisAskForAReSendOnlyWhileRunning)
{
    const std::vector<std::pair<const char*, std::function<void()>>> controls{
        {"edge", [this] { ui.trigeredge->setCurrentIndex(1 - ui.trigeredge->currentIndex()); }},
        {"hysteresis", [this] { ui.shyst->setValue(ui.shyst->value() + 7); }},
    };
    for (const auto& [name, change] : controls) {
        SCOPED_TRACE(name);
        w->cmdstop_Click();
        markWire();
        change();
        EXPECT_EQ(st->scopeState, QStringLiteral("stoped"));
        EXPECT_TRUE(packetsSinceMark().empty());
        w->cmdstartsweep_Click();
        ASSERT_TRUE(tickUntil(QStringLiteral("scopech2f")));
        change();
        EXPECT_EQ(st->scopeState, QStringLiteral("changes"));
    }
    EXPECT_EQ(st->hyst1, 14);
}

// ---- Position wheel and tab strips ------------------------------------------------------------

TEST_F(PanelWindow, StripsStartWithThePositionTabsAndTheCursorsOff)
{
    EXPECT_EQ(captions(ui.TabStrip2),
              (QStringList{"CH1 Position", "CH2 Position", "Trig. Position", "Hor. Position"}));
    EXPECT_EQ(keys(), (QStringList{"CH1", "CH2", "TRIG", "HPOS"}));
    EXPECT_EQ(selectedKey(), QStringLiteral("CH1"));
    EXPECT_EQ(captions(ui.TabStrip3), (QStringList{"Vertical", "Horizontal", "OFF"}));
    EXPECT_EQ(ui.TabStrip3->currentIndex(), 2);
    EXPECT_EQ(st->cursorMode, 0);
    EXPECT_TRUE(ui.centerfr->isHidden());
    EXPECT_TRUE(ui.lblC1->isHidden());
    EXPECT_TRUE(ui.lblC2->isHidden());
    EXPECT_EQ(ui.Slider1->Value(), 512);
    EXPECT_EQ(ui.Slider1->Max(), 1024);
    EXPECT_EQ(w->findtab(ui.TabStrip2, QStringLiteral("C1")), -1);
    EXPECT_EQ(w->findtab(ui.TabStrip2, QStringLiteral("TRIG")), 3);
}

TEST_F(PanelWindow, TabSetFollowsTimeBaseAndCursorType)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList keys;
        const char* selected; // nullptr: any of the remaining tabs
        int cursorMode;
        bool readouts;
    };
    const QStringList base{"CH1", "CH2", "TRIG"};
    const QStringList fast = base + QStringList{"HPOS"};
    const QStringList cursors{"C1", "C2"};
    const std::vector<Step> steps{
        {"Vertical", [this] { cursorType(1); }, fast + cursors, "C1", 1, true},
        {"Cursor 2", [this] { selectTab("C2"); }, fast + cursors, "C2", 2, true},
        {"Horizontal on C2", [this] { cursorType(2); }, fast + cursors, "C2", 4, true},
        {"slow time base", [this] { selectTimeBase("1us/div"); }, base + cursors, "C2", 4, true},
        {"Vertical on slow", [this] { cursorType(1); }, base + cursors, "C2", 2, true},
        {"CH1 Position", [this] { selectTab("CH1"); }, base + cursors, "CH1", 5, true},
        {"OFF on slow", [this] { cursorType(3); }, base, "CH1", 0, false},
        {"Horizontal on slow", [this] { cursorType(2); }, base + cursors, "C1", 3, true},
        {"fast time base", [this] { selectTimeBase("2ns/div"); }, fast + cursors, "C1", 3, true},
        {"OFF on C1", [this] { cursorType(3); }, fast, nullptr, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(keys(), s.keys);
        if (s.selected)
            EXPECT_EQ(selectedKey(), QString::fromLatin1(s.selected));
        else
            EXPECT_TRUE(s.keys.contains(selectedKey())) << selectedKey().toStdString();
        EXPECT_EQ(st->cursorMode, s.cursorMode);
        EXPECT_EQ(ui.centerfr->isHidden(), !s.readouts);
        EXPECT_EQ(ui.lblC1->isHidden(), !s.readouts);
        const int c1 = w->findtab(ui.TabStrip2, QStringLiteral("C1"));
        if (c1 > 0) {
            EXPECT_EQ(ui.TabStrip2->tabText(c1 - 1), QStringLiteral("Cursor 1"));
            EXPECT_EQ(ui.TabStrip2->tabText(c1), QStringLiteral("Cursor 2"));
        }
    }
}

TEST_F(PanelWindow, CursorLinesComeAndGoWithTheCursorType)
{
    // Voltage cursor 1 starts on row 400, 420 pixels down the screen picture.
    const auto row = [this] {
        std::vector<QRgb> px;
        for (int x = 30; x <= 670; ++x) px.push_back(ui.Picture1->image().pixel(x, 420));
        return px;
    };
    const std::vector<QRgb> without = row();
    cursorType(1);
    const std::vector<QRgb> with = row();
    int changed = 0;
    for (std::size_t i = 0; i < with.size(); ++i) changed += with[i] != without[i] ? 1 : 0;
    EXPECT_GT(changed, 600); // a solid line: cursor 1 is on the wheel
    cursorType(3);
    EXPECT_EQ(row(), without);
}

TEST_F(PanelWindow, EachPositionTabPutsItsOwnValueOnTheWheel)
{
    selectTab("CH2");
    ui.Slider1->setValue(700);
    selectTab("TRIG");
    ui.Slider1->setValue(300);
    cursorType(2); // time cursors: C1 at column 100
    struct Case {
        const char* key;
        int min, max, step, value;
    };
    const Case cases[] = {
        {"CH2", 0, 1024, 4, 700},  {"CH1", 0, 1024, 4, 512},
        {"TRIG", 0, 1024, 1, 300}, {"C1", 0, 1024, 4, 100},
        {"C2", 0, 1024, 4, 300},   {"HPOS", -32768, 32767, 64, 300}, // no box ticked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        selectTab(c.key);
        EXPECT_EQ(ui.Slider1->Min(), c.min);
        EXPECT_EQ(ui.Slider1->Max(), c.max);
        EXPECT_EQ(ui.Slider1->SlideStep(), c.step);
        EXPECT_EQ(ui.Slider1->Value(), c.value);
    }
    EXPECT_EQ(st->ch1textTop, 512);
    EXPECT_EQ(st->ch2textTop, 700);
    EXPECT_EQ(st->trigLevel, 1200);
}

TEST_F(PanelWindow, LeavingHorizontalPositionDoesNotMoveTheNextQuantity)
{
    // With CH1's delay 0 the wheel stands at 32767, far beyond the other tabs' range.
    selectTab("HPOS");
    ui.slenps1->setChecked(true);
    ASSERT_EQ(ui.Slider1->Value(), 32767);
    selectTab("TRIG");
    EXPECT_EQ(st->trigLevel, 2048);
    EXPECT_EQ(st->trigWheelPos, 512);
    EXPECT_EQ(ui.Slider1->Value(), 512);

    selectTab("HPOS");
    ASSERT_EQ(ui.Slider1->Value(), 32767);
    selectTimeBase("500ns/div"); // removes the selected tab
    EXPECT_EQ(ui.Slider1->Max(), 1024);
    EXPECT_EQ(st->trigLevel, 2048);
    EXPECT_EQ(st->ch1textTop, 512);
    EXPECT_EQ(st->ch2textTop, 512);
    const QString key = selectedKey();
    const int expected = key == QLatin1String("TRIG")  ? st->trigWheelPos
                         : key == QLatin1String("CH1") ? st->ch1textTop
                                                       : st->ch2textTop;
    EXPECT_EQ(ui.Slider1->Value(), expected) << key.toStdString();
    EXPECT_EQ(ui.psofsetch1->text(), QStringLiteral("0"));
}

TEST_F(PanelWindow, TurningTheWheelOnTriggerPositionReSendsOnlyAtTheEnd)
{
    runUntilData();
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    selectTab("TRIG");
    st->showTrigLine = false;
    turnWheel(40, {43, 46, 50}, [this](int i) {
        const int wheel = 512 + std::array<int, 3>{3, 6, 10}[std::size_t(i)];
        EXPECT_EQ(st->trigLevel, 4 * wheel) << i;
        EXPECT_TRUE(st->showTrigLine);
        EXPECT_NE(st->scopeState, QStringLiteral("changes"));
    });
    releaseWheel(50);
    EXPECT_EQ(st->scopeState, QStringLiteral("changes"));
    EXPECT_FALSE(st->dataValidCH1);
    EXPECT_FALSE(st->dataValidCH2);
    markWire();
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech1f")));
    const auto trig = sent(8);
    ASSERT_EQ(trig.size(), 1u);
    EXPECT_EQ(trig[0][0] * 256 + trig[0][1], 4 * 522);
}

TEST_F(PanelWindow, TurningTheWheelOnAPositionIsDisplayOnly)
{
    runUntilData();
    ASSERT_TRUE(tickUntil(QStringLiteral("scopech2f")));
    selectTab("CH1");
    turnWheel(40, {45}); // 5 pixels at step 4
    EXPECT_EQ(st->ch1textTop, 532);
    EXPECT_EQ(st->gndRowCH1, 246);
    releaseWheel(45);
    EXPECT_EQ(st->scopeState, QStringLiteral("scopech2f"));
    EXPECT_TRUE(st->dataValidCH1);
}

TEST_F(PanelWindow, WheelMovesTheCursorOfItsTab)
{
    cursorType(2); // time cursors, "Cursor 1" selected
    ASSERT_EQ(selectedKey(), QStringLiteral("C1"));
    ui.Slider1->setValue(700);
    EXPECT_EQ(st->intcr1hpos, 640);
    ui.Slider1->setValue(20);
    EXPECT_EQ(st->intcr1hpos, 20);
    EXPECT_EQ(st->intcr2hpos, 300);

    cursorType(1); // voltage cursors: value (512 - row) * 2
    ASSERT_EQ(selectedKey(), QStringLiteral("C1"));
    EXPECT_EQ(ui.Slider1->Value(), 224); // row 400
    ui.Slider1->setValue(640);
    EXPECT_EQ(st->intcr1vpos, 192);
    selectTab("C2");
    EXPECT_EQ(ui.Slider1->Value(), 824); // row 100
    ui.Slider1->setValue(1023);
    EXPECT_EQ(st->intcr2vpos, 0); // 0.5 rows: halves to even
    EXPECT_EQ(st->intcr1vpos, 192);
    EXPECT_EQ(st->intcr1hpos, 20);
}

// ---- Cursors ----------------------------------------------------------------------------------

TEST_F(PanelWindow, VoltageCursorReadOutsFollowTheChannelAndItsScale)
{
    cursorType(1);
    ui.Slider1->setValue(640); // cursor 1 on row 192
    selectTab("C2");
    ui.Slider1->setValue(512); // cursor 2 on row 256, the 0 V row of both channels
    EXPECT_EQ(ui.centerfr->text(), QStringLiteral("Delta Cursor : 200mV"));
    EXPECT_EQ(ui.lblC1->text(), QStringLiteral("C1: 200mV"));
    EXPECT_EQ(ui.lblC2->text(), local("C2: 0.0V"));

    // CH2 at "50mV": 64 rows are 50 mV there. The lines stay where they are.
    selectVdiv(ui.ch2vdiv, "50mV");
    EXPECT_EQ(ui.centerfr->text(), QStringLiteral("Delta Cursor : 200mV"));
    ui.combocursorselect->setCurrentIndex(1);
    EXPECT_EQ(st->cursorChannel, 2);
    EXPECT_EQ(ui.centerfr->text(), local("Delta Cursor : 50.0mV"));
    EXPECT_EQ(ui.lblC1->text(), local("C1: 50.0mV"));
    EXPECT_EQ(ui.lblC2->text(), local("C2: 0.0V"));
    EXPECT_EQ(st->intcr1vpos, 192);
    EXPECT_EQ(st->intcr2vpos, 256);

    // Equal rows read zero.
    ui.Slider1->setValue(640);
    EXPECT_EQ(ui.centerfr->text(), local("Delta Cursor : 0.0V"));
    ui.combocursorselect->setCurrentIndex(0);
    EXPECT_EQ(ui.lblC2->text(), QStringLiteral("C2: 200mV"));
}

TEST_F(PanelWindow, TimeCursorReadOutsFollowTheTimeBase)
{
    selectTimeBase("1ns/div");
    cursorType(2); // start columns 100 and 300
    EXPECT_EQ(ui.centerfr->text(), local("Delta Cursor: 3.12ns"));
    EXPECT_EQ(ui.lblC1->text(), local("C1: 1.56ns"));
    EXPECT_EQ(ui.lblC2->text(), local("C2: 4.68ns"));
    EXPECT_EQ(w->deltacursorhor(200), local("3.12ns"));

    selectTimeBase("5ns/div"); // 64 points a division
    EXPECT_EQ(ui.centerfr->text(), local("Delta Cursor: 15.6ns"));
    EXPECT_EQ(w->deltacursorhor(64), local("5.0ns"));

    selectTab("C2");
    ui.Slider1->setValue(100);
    EXPECT_EQ(ui.centerfr->text(), local("Delta Cursor: 0.0s"));

    // "OFF" leaves the read-outs as they were.
    cursorType(3);
    EXPECT_EQ(ui.lblC1->text(), local("C1: 7.81ns"));

    ui.seltimediv->addItem(QStringLiteral("7ns/div"));
    selectTimeBase("7ns/div");
    EXPECT_EQ(w->deltacursorhor(64), QString());
}

} // namespace
