// The timer-driven acquisition on the simulated instrument: states, set-up bytes on the wire,
// point-by-point sweeps and the block poll.
#include "MainWindowFixture.h"
#include "display/Screen.h"
#include "util/Rounding.h"
#include "widgets/ThumbWheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <ostream>

using namespace kamre;
using kamre::test::MainWindowFixture;
using Packet8 = std::array<std::uint8_t, 8>;

namespace {

constexpr int kIndex100ns = 9; // fast, step 1562 ps, one sample per point
constexpr int kIndex500ns = 7; // slowest-but-one group: point by point, step 7812 ps
constexpr int kIndex25ps = 20; // step factor 2.56

// Millivolts of the test signals, t in ps after the trigger.
double ramp1(double t)
{
    return -100.0 + t / 10000.0;
}
double ramp2(double t)
{
    return 300.0 - t / 20000.0;
}
// Code of a millivolt value at gain setting 2 (0.5 mV per code), halves to even.
int code2(double mv)
{
    return 2048 + int(kamre::roundHalfEven(mv / 0.5));
}

class Acquisition : public MainWindowFixture {
protected:
    Acquisition()
    {
        config.ch1 = ramp1;
        config.ch2 = ramp2;
    }
    void channels(bool on1, bool on2)
    {
        ui.ch1enable->setChecked(on1);
        ui.ch2enable->setChecked(on2);
    }
    void timeBase(int index)
    {
        ui.seltimediv->setCurrentIndex(index);
        ASSERT_EQ(ui.seltimediv->currentIndex(), index);
    }
    // Runs until the block states, then takes the instrument's own block away and keeps it
    // quiet, so that the test decides what arrives.
    void quietFastAcquisition()
    {
        const auto inBlockState = [this] {
            return st->scopeState == "scopech1f" || st->scopeState == "scopech2f";
        };
        for (int i = 0; i < 50 && !inBlockState(); ++i) tick();
        ASSERT_TRUE(inBlockState()) << st->scopeState.toStdString();
        sim->flushBuffers(st->deviceHandle, true, true);
        sim->faults.noAnswer = true;
        markWire();
    }
    static std::vector<std::uint8_t> block(std::function<int(int)> codeOfSample, int samples = 650)
    {
        std::vector<std::uint8_t> b;
        for (int j = 0; j < samples; ++j) {
            const int c = codeOfSample(j);
            b.push_back(std::uint8_t(c >> 8));
            b.push_back(std::uint8_t(c & 0xFF));
        }
        return b;
    }
    Packet8 lastPacket() const { return sim->packets().back(); }
};

TEST_F(Acquisition, FirstTickPressesRunAndTheNextSendsTheSetUp)
{
    startUp();
    EXPECT_EQ(st->scopeState, "idle");
    EXPECT_EQ(ui.textstatus->text(), "Idle  ");
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Idle");
    EXPECT_EQ(st->scopeState, "startscope");
    EXPECT_TRUE(st->acqRunning);
    markWire();
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Setup...");
    EXPECT_EQ(st->scopeState, "scopech1f");
    // 20ns/div, trigger TRIG1 rising at 2048 with hysteresis 0, time-out 65000, no delays.
    const std::vector<Packet8> expected = {
        {0x04, 0x08, 0x08, 0x00, 0x01, 0x00, 0xFF, 0x10}, // trigger
        {0x04, 0x1B, 0xFD, 0xE8, 0x01, 0x00, 0xFF, 0x00}, // time-out 65000, slots 3-5 kept
        {0x04, 0x1E, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x1D}, // CH1 delay 0, slot 5 kept
        {0x04, 0x23, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x22}, // CH2 delay 0
        {0x04, 0x1F, 0x00, 0x00, 0x01, 0x39, 0xFF, 0x58}, // time step 313
        {0x04, 0x20, 0x02, 0x8A, 0x00, 0x00, 0x01, 0xAD}, // block of 650 points, CH1
    };
    EXPECT_EQ(packetsSinceMark(), expected);
    EXPECT_EQ(sim->settings().timeStepPs, 313);
    EXPECT_EQ(st->tbResolution, 313);
    EXPECT_EQ(st->rxPrevCount, 0);
}

// Space presses STOP, then RUN, unless the control it reaches takes it (a text box types it).
TEST_F(Acquisition, SpacePressesRunAndStop)
{
    startUp();
    tick(); // RUN
    ASSERT_EQ(st->scopeState, "startscope");
    QTest::keyClick(ui.Slider1, Qt::Key_Space);
    EXPECT_EQ(st->scopeState, "stoped");
    EXPECT_FALSE(st->acqRunning);
    QTest::keyClick(ui.TabStrip2, Qt::Key_Space);
    EXPECT_EQ(st->scopeState, "startscope");
    EXPECT_TRUE(st->acqRunning);
    ui.psofsetch1->setText("12");
    ui.psofsetch1->setCursorPosition(2);
    QTest::keyClick(ui.psofsetch1, Qt::Key_Space);
    EXPECT_EQ(st->scopeState, "startscope");
    EXPECT_EQ(ui.psofsetch1->text(), "12 ");
    const bool persist = ui.persist->isChecked();
    QTest::keyClick(ui.persist, Qt::Key_Space); // a check box keeps its Space
    EXPECT_NE(ui.persist->isChecked(), persist);
    EXPECT_EQ(st->scopeState, "startscope");
}

// A click on a panel button, check box or list leaves the keyboard focus where it was, so the
// next Space is still RUN/STOP and does not press the clicked control again. Tab still reaches
// the control, and there Space presses it.
TEST_F(Acquisition, ClicksLeaveSpaceToRunAndStop)
{
    startUp();
    tick(); // RUN
    ASSERT_EQ(st->scopeState, "startscope");
    const std::pair<const char*, QWidget*> clicked[] = {
        {"persist", ui.persist},                              // a check box
        {"gridenable", ui.gridenable}, {"trzero", ui.trzero}, // a button
        {"trigsource", ui.trigsource},                        // a list: the click opens its entries
        {"cmbMeas(0)", ui.cmbMeas[0]},
    };
    for (const auto& [name, control] : clicked) {
        ui.Slider1->setFocus();
        ASSERT_EQ(w->focusWidget(), ui.Slider1);
        const bool persistOn = ui.persist->isChecked();
        const bool gridOn = ui.gridenable->isChecked();
        QTest::mouseClick(control, Qt::LeftButton);
        if (auto* list = qobject_cast<QComboBox*>(control)) list->hidePopup();
        EXPECT_EQ(w->focusWidget(), ui.Slider1) << name;
        const bool wasRunning = st->acqRunning;
        QTest::keyClick(w->focusWidget(), Qt::Key_Space);
        EXPECT_NE(st->acqRunning, wasRunning) << name << ": Space did not press RUN/STOP";
        if (control != ui.persist) {
            EXPECT_EQ(ui.persist->isChecked(), persistOn) << name;
        }
        if (control != ui.gridenable) {
            EXPECT_EQ(ui.gridenable->isChecked(), gridOn) << name;
        }
    }

    // Tab from the wheel reaches the check box; Space there ticks it and leaves RUN/STOP alone.
    ui.Slider1->setFocus();
    for (int i = 0; i < 100 && w->focusWidget() != ui.persist; ++i)
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), ui.persist);
    const bool persistOn = ui.persist->isChecked();
    const bool running = st->acqRunning;
    QTest::keyClick(ui.persist, Qt::Key_Space);
    EXPECT_NE(ui.persist->isChecked(), persistOn);
    EXPECT_EQ(st->acqRunning, running);
    // The hysteresis slider leaves Space to RUN/STOP, as the wheel and the tab strips do.
    QTest::keyClick(ui.shyst, Qt::Key_Space);
    EXPECT_NE(st->acqRunning, running);
}

TEST_F(Acquisition, ChangesLeadBackToAFullSetUp)
{
    startUp();
    ASSERT_TRUE(tickUntil("scopech1f"));
    st->scopeState = "changes";
    tick();
    EXPECT_EQ(st->scopeState, "startscope");
    markWire();
    tick();
    EXPECT_EQ(commandsSinceMark(), (std::vector<int>{8, 27, 30, 35, 31, 32}));
    st->scopeState = "changes1";
    tick();
    EXPECT_EQ(st->scopeState, "startscope");
}

TEST_F(Acquisition, StopAndStopAgain)
{
    startUp();
    ASSERT_TRUE(tickUntil("scopech1f"));
    w->cmdstop_Click();
    EXPECT_FALSE(st->acqRunning);
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Stopped");
    markWire();
    w->cmdstop_Click();
    ticks(3);
    EXPECT_EQ(st->scopeState, "stoped");
    EXPECT_EQ(ui.textstatus->text(), "Stopped");
    EXPECT_TRUE(packetsSinceMark().empty());
}

TEST_F(Acquisition, FilterAverageShowsItsLabelAndRestartsARunningSetUp)
{
    startUp();
    w->cmdstop_Click();
    ui.average->setChecked(true);
    EXPECT_FALSE(ui.avglabel->isHidden());
    EXPECT_EQ(st->scopeState, "stoped");
    ui.average->setChecked(false);
    EXPECT_TRUE(ui.avglabel->isHidden());

    w->cmdstartsweep_Click();
    ASSERT_TRUE(tickUntil("scopech1f"));
    ui.average->setChecked(true);
    EXPECT_EQ(st->scopeState, "changes");
    ticks(2);
    // The new block request carries the filter flag.
    EXPECT_EQ(lastPacket()[1], 32);
    EXPECT_EQ(lastPacket()[4], 1);
}

TEST_F(Acquisition, DateLabelAndTriggerLineCountdown)
{
    startUp();
    st->showTrigLine = true;
    st->trigLineMs = 1000;
    ticks(10);
    EXPECT_TRUE(st->showTrigLine);
    EXPECT_EQ(st->trigLineMs, 0);
    tick();
    EXPECT_FALSE(st->showTrigLine);
    // Virtual time started at 10:00:00 on 18.12.2026.
    EXPECT_EQ(ui.lblDate->text(), "18.12.2026, 10:00");
}

// Which channels are on, for both ways of acquiring.
struct ChannelCase {
    bool on1, on2;
};

void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << "CH1 " << (c.on1 ? "on" : "off") << ", CH2 " << (c.on2 ? "on" : "off");
}

class AcquisitionChannels : public Acquisition,
                            public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(AcquisitionChannels, BlocksHoldTheInstrumentsWaveform)
{
    const auto c = GetParam();
    startUp();
    channels(c.on1, c.on2);
    timeBase(kIndex100ns);
    for (int i = 0; i < 40 && !((!c.on1 || st->dataValidCH1) && (!c.on2 || st->dataValidCH2)); ++i)
        tick();
    EXPECT_EQ(st->dataValidCH1, c.on1);
    EXPECT_EQ(st->dataValidCH2, c.on2);
    for (int k = 1; k <= 650; ++k) {
        const double t = (k - 1) * 1562.0;
        if (c.on1) {
            ASSERT_EQ(st->samplesCH1[std::size_t(k)], code2(ramp1(t))) << k;
            ASSERT_DOUBLE_EQ(st->mvCH1[std::size_t(k)], (code2(ramp1(t)) - 2048) * 0.5) << k;
        }
        if (c.on2) {
            ASSERT_EQ(st->samplesCH2[std::size_t(k)], code2(ramp2(t))) << k;
        }
    }
    // A channel that is off is never asked for.
    if (!c.on1) {
        EXPECT_EQ(st->samplesCH1[100], 2048);
    }
    if (!c.on2) {
        EXPECT_EQ(st->samplesCH2[100], 2048);
    }
}

TEST_P(AcquisitionChannels, PointSweepsHoldTheInstrumentsWaveform)
{
    const auto c = GetParam();
    startUp();
    channels(c.on1, c.on2);
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    markWire();
    tick(); // one full sweep
    EXPECT_EQ(st->dataValidCH1, c.on1);
    EXPECT_EQ(st->dataValidCH2, c.on2);
    const int perPoint = int(c.on1) + int(c.on2);
    EXPECT_EQ(int(packetsSinceMark().size()), 640 * perPoint);
    for (int i = 1; i <= 640; ++i) {
        // The instrument samples at its decoded delay, within n / 2 ps of i * step.
        const double t = i * 7812.0;
        if (c.on1) {
            ASSERT_NEAR(st->samplesCH1[std::size_t(i)], code2(ramp1(t)), 1) << i;
        }
        if (c.on2) {
            ASSERT_NEAR(st->samplesCH2[std::size_t(i)], code2(ramp2(t)), 1) << i;
        }
    }
    // "Getting Data" replaces "Running" once the sweep has taken 500 ms.
    EXPECT_TRUE(ui.textstatus->text() == "Running" || ui.textstatus->text() == "Getting Data")
        << ui.textstatus->text().toStdString();
    EXPECT_EQ(st->scopeState, "scope");
}

INSTANTIATE_TEST_SUITE_P(OnOff, AcquisitionChannels,
                         ::testing::Values(ChannelCase{true, false}, ChannelCase{false, true},
                                           ChannelCase{true, true}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) {
                             return std::string(info.param.on1 ? "CH1On" : "CH1Off") +
                                    (info.param.on2 ? "CH2On" : "CH2Off");
                         });

TEST_F(Acquisition, PointSweepRequestsCH2WithBit15)
{
    startUp();
    channels(false, true);
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    markWire();
    tick();
    const auto packets = packetsSinceMark();
    ASSERT_FALSE(packets.empty());
    // Point 1: d = 7812 + 2500 = 10312 < 10501: count 10312 + 32768, range 1, fine 240.
    const int count = 10312 + 32768;
    EXPECT_EQ(packets.front(),
              (Packet8{0x04, 0x1A, std::uint8_t(count >> 8), std::uint8_t(count & 0xFF), 0x00, 0x01,
                       240, std::uint8_t((26 + (count >> 8) + (count & 0xFF) + 1 + 240) % 256)}));
}

TEST_F(Acquisition, PointSweepWithoutTrigger)
{
    startUp();
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    sim->faults.noTrigger = true;
    markWire();
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Waiting For TRIGGER");
    EXPECT_EQ(packetsSinceMark().size(), 1u);
    EXPECT_FALSE(st->dataValidCH1);
    EXPECT_FALSE(st->dataValidCH2);
}

// A point that does not come back ends the sweep; the next tick starts a new one, and a failure
// that goes on shows in the status until a sweep runs again.
TEST_F(Acquisition, PointReadFailingMidSweep)
{
    startUp();
    channels(true, false);
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    const auto failAtPoint = [this](int point) {
        const int start = host.processEventsCalls();
        host.onProcessEvents = [this, start, point] {
            if (host.processEventsCalls() - start == point) sim->faults.failRead = true;
        };
        markWire();
        tick();
        host.onProcessEvents = nullptr;
        sim->faults.failRead = false;
        EXPECT_EQ(packetsSinceMark().size(), std::size_t(point)); // the sweep ended there
        EXPECT_EQ(st->scopeState, "scope");
    };
    failAtPoint(200);
    EXPECT_NE(ui.textstatus->text(), "No answer from the instrument"); // once is no failure yet
    failAtPoint(1);
    failAtPoint(1);
    EXPECT_EQ(ui.textstatus->text(), "No answer from the instrument");
    markWire();
    tick(); // the fault is gone: a whole sweep again
    EXPECT_EQ(packetsSinceMark().size(), 640u);
    EXPECT_NE(ui.textstatus->text(), "No answer from the instrument");
    EXPECT_TRUE(st->dataValidCH1);
}

TEST_F(Acquisition, StopInTheMiddleOfASweep)
{
    startUp();
    channels(true, false);
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    const int start = host.processEventsCalls();
    host.onProcessEvents = [&] {
        if (host.processEventsCalls() - start == 101) w->cmdstop_Click();
    };
    markWire();
    tick();
    host.onProcessEvents = nullptr;
    // Points 1..100 were acquired; the sweep saw STOP before point 101.
    EXPECT_EQ(packetsSinceMark().size(), 100u);
    EXPECT_EQ(st->scopeState, "stoped");
    EXPECT_TRUE(st->acqRunning); // set after the step, as every acquisition step does
    EXPECT_TRUE(st->dataValidCH1);
    EXPECT_NE(st->samplesCH1[100], 2048);
    EXPECT_EQ(st->samplesCH1[101], 2048);
    // The partial sweep still moved the persistence history.
    const auto& tr = w->screen().traces();
    EXPECT_EQ(tr.persistCH1()[0][50].y, tr.traceCH1()[50].y);
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Stopped");
}

TEST_F(Acquisition, NestedTickDuringASweepDoesNoStateWork)
{
    startUp();
    channels(true, false);
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    const int start = host.processEventsCalls();
    bool nestedRan = false;
    host.onProcessEvents = [&] {
        if (host.processEventsCalls() - start == 50) {
            st->showTrigLine = true;
            st->trigLineMs = 300;
            tick();
            nestedRan = true;
        }
    };
    markWire();
    tick();
    host.onProcessEvents = nullptr;
    ASSERT_TRUE(nestedRan);
    EXPECT_EQ(packetsSinceMark().size(), 640u);
    EXPECT_EQ(st->scopeState, "scope");
    // The nested tick's housekeeping ran as well as the outer one's: 300 - 100 - 100.
    EXPECT_EQ(st->trigLineMs, 100);
    EXPECT_TRUE(st->showTrigLine);
}

TEST_F(Acquisition, CloseInTheMiddleOfASweep)
{
    const QTemporaryDir appData;
    host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
    startUp();
    timeBase(kIndex500ns);
    ASSERT_TRUE(tickUntil("scope"));
    const QString savedTo = QDir::fromNativeSeparators(st->autoSetupFile);
    QFile::remove(savedTo);
    const int start = host.processEventsCalls();
    std::size_t packetsAtClose = 0;
    host.onProcessEvents = [&] {
        if (host.processEventsCalls() - start == 10) {
            w->closeApp();
            packetsAtClose = sim->packets().size();
        }
    };
    tick();
    host.onProcessEvents = nullptr;
    EXPECT_TRUE(w->closing());
    EXPECT_FALSE(sim->isOpen());
    EXPECT_EQ(sim->packets().size(), packetsAtClose);
    EXPECT_TRUE(QFileInfo(savedTo).isFile()) << savedTo.toStdString();
    tick(); // a late tick does nothing after the close
    EXPECT_EQ(sim->packets().size(), packetsAtClose);
}

// Block poll ---------------------------------------------------------------------------------

TEST_F(Acquisition, BlockAtTheFirstPoll)
{
    startUp();
    channels(true, false);
    timeBase(kIndex100ns);
    quietFastAcquisition();
    sim->pushRxBytes(block([](int j) { return 1000 + j; }));
    tick();
    EXPECT_TRUE(st->dataValidCH1);
    EXPECT_EQ(st->samplesCH1[1], 1000);
    EXPECT_EQ(st->samplesCH1[650], 1649);
    EXPECT_EQ(ui.textstatus->text(), "Running");
    EXPECT_EQ(st->scopeState, "scopech1f");
    EXPECT_EQ(commandsSinceMark(), std::vector<int>{32});
    EXPECT_EQ(lastPacket()[6], 1);
    EXPECT_EQ(st->rxPrevCount, 0);
}

TEST_F(Acquisition, StalledPartialBlock)
{
    const struct {
        const char* name;
        bool noTriggerCode;
    } cases[] = {{"ends in the no-trigger code", true}, {"ends in a sample", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startUp();
        channels(true, false);
        timeBase(kIndex100ns);
        quietFastAcquisition();
        auto bytes = block([](int) { return 2100; }, 400);
        if (c.noTriggerCode) {
            bytes[798] = 0x1A;
            bytes[799] = 0x0A;
        }
        sim->pushRxBytes(bytes);
        tick(); // 800 waiting, first look
        EXPECT_TRUE(packetsSinceMark().empty());
        EXPECT_EQ(st->rxPrevCount, 800);
        tick(); // still 800: the instrument stopped sending
        if (c.noTriggerCode) {
            EXPECT_EQ(ui.textstatus->text(), "Waiting For TRIGGER");
            EXPECT_EQ(commandsSinceMark(), std::vector<int>{32});
        } else {
            EXPECT_TRUE(packetsSinceMark().empty());
            EXPECT_EQ(sim->queuedBytes(), 0u); // read and thrown away
            tick();                            // nothing waiting: start again
            EXPECT_EQ(commandsSinceMark(), std::vector<int>{32});
        }
        EXPECT_FALSE(st->dataValidCH1);
        EXPECT_EQ(st->samplesCH1[1], 2048);
    }
}

TEST_F(Acquisition, BlockStretchedByTheStepFactor)
{
    startUp();
    channels(true, false);
    timeBase(kIndex25ps);
    quietFastAcquisition();
    sim->pushRxBytes(block([](int j) { return 1000 + j; }));
    tick();
    const int expected[] = {0, 1000, 1000, 1000, 1001, 1001, 1001, 1002};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(st->samplesCH1[std::size_t(k)], expected[k]) << k;
}

TEST_F(Acquisition, BlocksAlternateBetweenChannels)
{
    startUp();
    channels(true, true);
    timeBase(kIndex100ns);
    quietFastAcquisition();
    ASSERT_EQ(st->scopeState, "scopech1f");
    sim->pushRxBytes(block([](int) { return 1500; }));
    tick();
    EXPECT_EQ(st->scopeState, "scopech2f");
    EXPECT_EQ(lastPacket()[1], 32);
    EXPECT_EQ(lastPacket()[6], 2);
    sim->pushRxBytes(block([](int) { return 2500; }));
    tick();
    EXPECT_EQ(st->scopeState, "scopech1f");
    EXPECT_EQ(lastPacket()[6], 1);
    EXPECT_EQ(st->samplesCH1[10], 1500);
    EXPECT_EQ(st->samplesCH2[10], 2500);
    EXPECT_TRUE(st->dataValidCH1 && st->dataValidCH2);
}

TEST_F(Acquisition, MoreThanOneBlockWaiting)
{
    startUp();
    channels(true, false);
    timeBase(kIndex100ns);
    quietFastAcquisition();
    auto bytes = block([](int) { return 1234; });
    bytes.insert(bytes.end(), 100, 0x07);
    sim->pushRxBytes(bytes);
    tick();
    EXPECT_EQ(st->samplesCH1[650], 1234);
    EXPECT_EQ(sim->queuedBytes(), 0u); // the rest went with the restart's flush
}

TEST_F(Acquisition, FailedBlockReadIsNotShown)
{
    startUp();
    channels(true, false);
    timeBase(kIndex100ns);
    quietFastAcquisition();
    sim->pushRxBytes(block([](int) { return 3000; }));
    sim->faults.failRead = true;
    tick();
    EXPECT_FALSE(st->dataValidCH1);
    EXPECT_EQ(st->samplesCH1[1], 2048);
    EXPECT_EQ(commandsSinceMark(), std::vector<int>{32}); // the channel starts again
}

// With both channels on, a channel whose blocks keep failing still hands over to the other one,
// and the failure shows in the status once it persists.
TEST_F(Acquisition, FailingChannelHandsOverAndShowsInTheStatus)
{
    startUp();
    channels(true, true);
    timeBase(kIndex100ns);
    quietFastAcquisition();
    ASSERT_EQ(st->scopeState, "scopech1f");
    const auto failCH1ThenReadCH2 = [this](int round) {
        SCOPED_TRACE(round);
        sim->pushRxBytes(block([](int) { return 3000; }));
        sim->faults.failRead = true;
        tick();
        sim->faults.failRead = false;
        EXPECT_FALSE(st->dataValidCH1);
        EXPECT_EQ(st->samplesCH1[1], 2048);
        EXPECT_EQ(st->scopeState, "scopech2f");
        EXPECT_EQ(lastPacket()[1], 32);
        EXPECT_EQ(lastPacket()[6], 2); // CH2's block is asked for next
        sim->pushRxBytes(block([](int) { return 2500; }));
        tick();
        EXPECT_TRUE(st->dataValidCH2);
        EXPECT_EQ(st->samplesCH2[10], 2500);
        EXPECT_EQ(st->scopeState, "scopech1f");
        EXPECT_EQ(lastPacket()[6], 1);
    };
    failCH1ThenReadCH2(1);
    EXPECT_EQ(ui.textstatus->text(), "Running");
    failCH1ThenReadCH2(2);
    failCH1ThenReadCH2(3);
    EXPECT_EQ(ui.textstatus->text(), "No data from CH1"); // CH2's good block does not hide it
    sim->pushRxBytes(block([](int) { return 1500; }));
    tick();
    EXPECT_TRUE(st->dataValidCH1);
    EXPECT_EQ(ui.textstatus->text(), "Running");
}

TEST_F(Acquisition, NoDataAtAllRestartsEveryTick)
{
    startUp();
    channels(true, false);
    timeBase(kIndex100ns);
    quietFastAcquisition();
    ticks(3);
    EXPECT_EQ(commandsSinceMark(), (std::vector<int>{32, 32, 32}));
}

} // namespace

namespace {

// An instrument that stops acknowledging: the set-up's messages come once, acquisition stops
// with a status that says why, and RUN tries again.
TEST_F(Acquisition, FailedSetUpStopsAndRunTriesAgain)
{
    startUp();
    tick(); // RUN
    ASSERT_EQ(st->scopeState, "startscope");
    sim->faults.noAnswer = true;
    tick();
    EXPECT_EQ(host.messageTexts(),
              (QStringList{" SETTRIG Comm timed out", "Error Sending Data.", "error set triger"}));
    EXPECT_EQ(st->scopeState, "stoped");
    EXPECT_FALSE(st->acqRunning);
    EXPECT_EQ(ui.textstatus->text(), "No answer from the instrument");
    host.clearMessages();
    markWire();
    ticks(10);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(packetsSinceMark().empty());
    EXPECT_EQ(ui.textstatus->text(), "No answer from the instrument");

    sim->faults.noAnswer = false;
    w->cmdstartsweep_Click();
    tick();
    EXPECT_TRUE(host.messages().empty());
    EXPECT_NE(st->scopeState, "stoped");
    EXPECT_NE(ui.textstatus->text(), "No answer from the instrument");
    w->cmdstop_Click();
    tick();
    EXPECT_EQ(ui.textstatus->text(), "Stopped");
}

// A close while the messages of a failing set-up are up is honoured at once: no further message,
// no further wait for the instrument.
TEST_F(Acquisition, CloseDuringTheMessagesOfAFailingSetUp)
{
    startUp();
    tick(); // RUN
    sim->faults.noAnswer = true;
    std::int64_t closedAtUs = -1;
    host.onMessageBox = [&](const test::ShownMessage&) {
        if (closedAtUs < 0) {
            closedAtUs = host.monotonicUs();
            w->closeApp();
        }
    };
    tick();
    host.onMessageBox = nullptr;
    EXPECT_TRUE(w->closing());
    EXPECT_EQ(host.messages().size(), 1u);
    EXPECT_LE(host.monotonicUs() - closedAtUs, 1000000) << "within a second of the message";
    EXPECT_FALSE(sim->isOpen());
}

} // namespace
