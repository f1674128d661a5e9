// The acquisition engine and the front-panel model on the simulated instrument and the test
// host's virtual clock, with no window: start-up, RUN, blocks and point-by-point sweeps, changes
// that reach the wire at once or with the next set-up, set-up files, STOP.
#include "FileContents.h"
#include "SimSession.h"
#include "TestHost.h"
#include "WireMark.h"
#include "acquisition/Acquisition.h"
#include "frontpanel/FrontPanel.h"
#include "setup/SetupFile.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"
#include "state/ScopeState.h"
#include "util/Rounding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace kamre;
using kamre::test::TestHost;
using Packet8 = std::array<std::uint8_t, 8>;

namespace {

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
    return 2048 + int(roundHalfEven(mv / 0.5));
}

// The checksum byte of a packet: the sum of the code and the five parameters, modulo 256.
Packet8 packet(std::uint8_t code, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
               std::uint8_t p4, std::uint8_t p5)
{
    return {0x04, code, p1, p2, p3, p4, p5, std::uint8_t((code + p1 + p2 + p3 + p4 + p5) % 256)};
}

// What the program owns without its window: the state, the link, the engine and the model.
class EngineModel : public ::testing::Test {
protected:
    EngineModel()
    {
        config.noiseMv = 0.0;
        config.ch1 = ramp1;
        config.ch2 = ramp2;
        host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
    }

    // The program's start-up as a headless run does it (a program started anew each time).
    void startUp()
    {
        run.reset();
        run = std::make_unique<test::SimSession>(host, config);
        sim = &run->sim;
        st = &run->st;
        acq = &run->session.acquisition();
        panel = &run->session.panel();
        QObject::connect(acq, &Acquisition::sweepPointStored, [this](int) { ++sweepPoints; });
        QObject::connect(acq, &Acquisition::blockPointStored, [this](int, int) { ++blockPoints; });
        ASSERT_TRUE(run->startUp());
        markWire();
    }
    void tick() { run->tick(); }
    bool tickUntil(const QString& state, int limit = 50)
    {
        for (int i = 0; i < limit && st->scopeState != state; ++i) tick();
        return st->scopeState == state;
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) tick();
    }
    void markWire() { m_mark.set(*sim); }
    std::vector<Packet8> packetsSinceMark() const { return m_mark.packets(*sim); }
    std::vector<int> commandsSinceMark() const { return m_mark.commands(*sim); }
    QString statusText() const { return kamre::statusText(acq->status()); }

    sim::SimConfig config;
    QTemporaryDir appData;
    TestHost host;
    std::unique_ptr<test::SimSession> run;
    sim::SimInstrument* sim = nullptr;
    InstrumentState* st = nullptr;
    Acquisition* acq = nullptr;
    FrontPanel* panel = nullptr;
    int sweepPoints = 0;
    int blockPoints = 0;

private:
    test::WireMark m_mark;
};

TEST_F(EngineModel, StartUpRunAndTheFirstSetUp)
{
    startUp();
    EXPECT_TRUE(st->displayReady);
    EXPECT_EQ(st->scopeState, scopestate::idle);
    EXPECT_EQ(statusText(), "Idle  ");
    // A first start creates the automatic file with the start values.
    EXPECT_TRUE(QFile::exists(appData.path() + "/orlix/ConfigsQM7TA.TXT"));
    EXPECT_EQ(st->settings.timeBaseText, "20ns/div");
    EXPECT_EQ(st->settings.channel(1).vdivText, "0.2V");

    tick();
    EXPECT_EQ(statusText(), "Idle");
    EXPECT_EQ(st->scopeState, scopestate::startscope);
    markWire();
    tick();
    EXPECT_EQ(statusText(), "Setup...");
    EXPECT_EQ(st->scopeState, scopestate::scopech1f);
    // 20ns/div, trigger TRIG1 rising at 2048 with hysteresis 0, time-out 65000, no delays; the
    // gains are as last sent, so command 9 does not go again.
    const std::vector<Packet8> expected = {
        packet(0x08, 0x08, 0x00, 0x01, 0x00, 0xFF), // trigger
        packet(0x1B, 0xFD, 0xE8, 0x01, 0x00, 0xFF), // time-out 65000, slots 3-5 kept
        packet(0x1E, 0x00, 0x00, 0x00, 0x00, 0xFF), // CH1 delay 0, slot 5 kept
        packet(0x23, 0x00, 0x00, 0x00, 0x00, 0xFF), // CH2 delay 0
        packet(0x1F, 0x00, 0x00, 0x01, 0x39, 0xFF), // time step 313
        packet(0x20, 0x02, 0x8A, 0x00, 0x00, 0x01), // block of 650 points, CH1
    };
    EXPECT_EQ(packetsSinceMark(), expected);
}

TEST_F(EngineModel, BlocksOfBothChannelsOnAFastTimeBase)
{
    startUp();
    panel->setTimeBase(QStringLiteral("100ns/div")); // step 1562 ps, one sample per point
    for (int i = 0; i < 40 && !(st->dataValidCH1 && st->dataValidCH2); ++i) tick();
    ASSERT_TRUE(st->dataValidCH1 && st->dataValidCH2);
    EXPECT_EQ(statusText(), "Running");
    for (int k = 1; k <= 650; ++k) {
        const double t = (k - 1) * 1562.0;
        ASSERT_EQ(st->samplesCH1[std::size_t(k)], code2(ramp1(t))) << k;
        ASSERT_DOUBLE_EQ(st->mvCH1[std::size_t(k)], (code2(ramp1(t)) - 2048) * 0.5) << k;
        ASSERT_EQ(st->samplesCH2[std::size_t(k)], code2(ramp2(t))) << k;
    }
    EXPECT_GE(blockPoints, 2 * 650);
    EXPECT_EQ(blockPoints % 650, 0);
}

TEST_F(EngineModel, APointByPointSweepOnASlowTimeBase)
{
    startUp();
    panel->setChannelEnabled(2, false);
    panel->setTimeBase(QStringLiteral("500ns/div")); // step 7812 ps, point by point
    ASSERT_TRUE(tickUntil(QString(scopestate::scope)));
    markWire();
    tick(); // one full sweep
    EXPECT_TRUE(st->dataValidCH1);
    EXPECT_FALSE(st->dataValidCH2);
    EXPECT_EQ(sweepPoints, 640);
    EXPECT_EQ(int(packetsSinceMark().size()), 640);
    for (int i = 1; i <= 640; ++i) {
        // The instrument samples at its decoded delay, within n / 2 ps of i * step.
        ASSERT_NEAR(st->samplesCH1[std::size_t(i)], code2(ramp1(i * 7812.0)), 1) << i;
    }
    EXPECT_EQ(acq->currentPoint(), 640);
    // The sweep lets events run after every point.
    EXPECT_GE(host.processEventsCalls(), 640);
}

TEST_F(EngineModel, AVoltsPerDivisionChangeSendsTheGainAtOnceAndSetsUpAnew)
{
    startUp();
    ASSERT_TRUE(tickUntil(QString(scopestate::scopech1f)));
    markWire();
    panel->setVdiv(1, QStringLiteral("20mV")); // gain 1 on CH1, CH2 stays at 0.2V (gain 2)
    EXPECT_EQ(packetsSinceMark(), (std::vector<Packet8>{packet(0x09, 1, 2, 0, 0, 0)}));
    EXPECT_EQ(st->scopeState, scopestate::changes);
    EXPECT_EQ(st->rangeFactorCH1, 1.0 / 6.0);
    markWire();
    ticks(2);
    EXPECT_EQ(commandsSinceMark(), (std::vector<int>{8, 27, 30, 35, 31, 32}));

    // A text that is no volts/div changes nothing and says so.
    markWire();
    panel->setVdiv(2, QStringLiteral("3V"));
    EXPECT_TRUE(packetsSinceMark().empty());
    EXPECT_EQ(host.messageTexts().back(), "Error Vold/div set");
    EXPECT_EQ(st->ampGainCH2, 2);
}

TEST_F(EngineModel, ATriggerSourceChangeSendsTheTriggerAtOnce)
{
    startUp();
    panel->stop();
    st->hyst2 = 40;
    markWire();
    panel->setTriggerSource(QStringLiteral("TRIG2"));
    // TRIG2 rising: slot 3 = 21, slot 4 = 255, slot 5 = TRIG2's own hysteresis.
    EXPECT_EQ(packetsSinceMark(), (std::vector<Packet8>{packet(0x08, 0x08, 0x00, 21, 255, 40),
                                                        packet(0x1B, 0xFD, 0xE8, 21, 255, 40)}));
    EXPECT_EQ(st->settings.hysteresis, 40);
    // Stopped, it does not restart acquisition.
    EXPECT_EQ(st->scopeState, scopestate::stoped);
}

TEST_F(EngineModel, ADelayGoesWithTheNextSetUp)
{
    startUp();
    for (int i = 0; i < 40 && !st->dataValidCH1; ++i) tick();
    ASSERT_TRUE(st->dataValidCH1);
    markWire();
    panel->setDelay(1, 2500);
    EXPECT_TRUE(packetsSinceMark().empty()); // nothing is sent at once
    EXPECT_EQ(st->scopeState, scopestate::changes);
    EXPECT_FALSE(st->dataValidCH1 || st->dataValidCH2);
    EXPECT_EQ(st->settings.channel(1).delayText, "2500");
    ticks(2);
    const auto packets = packetsSinceMark();
    ASSERT_GE(packets.size(), 3u);
    // Trigger (8, 27), then the CH1 delay: 2500 ps = 0x000009C4, most significant byte first.
    EXPECT_EQ(packets[2], packet(0x1E, 0x00, 0x00, 0x09, 0xC4, 0xFF));
    EXPECT_EQ(st->tbOffsetCH1, 2500);
}

TEST_F(EngineModel, ASetupFileLoadsIntoTheSettingsAndSavesBackWhole)
{
    startUp();
    // A file of the user's with a few keys; the rest stays as it is.
    const QString mine = appData.path() + "/mine.TXT";
    test::putFile(mine, "seltimediv\t 7 \r\nch1vdiv\t 5 \r\ntrigsource\t 1 \r\ninvert2\t 1 \r\n"
                        "horpos\t2500\r\nTabStrip2\tTRIG\r\ncmbmeas(1)\t 9 \r\n");
    markWire();
    panel->loadSetupFile(mine);
    EXPECT_TRUE(host.messages().empty()) << host.messageTexts().join("|").toStdString();
    EXPECT_EQ(st->settings.timeBaseText, "500ns/div");
    EXPECT_TRUE(st->pointSweep);
    EXPECT_EQ(st->stepPs, 7812.0);
    EXPECT_EQ(st->settings.channel(1).vdivText, "20mV");
    EXPECT_EQ(st->ampGainCH1, 1);
    EXPECT_EQ(st->settings.triggerSource, "TRIG2");
    EXPECT_TRUE(st->settings.channel(2).invert);
    EXPECT_EQ(st->settings.channel(1).delayText, "2500");
    EXPECT_EQ(st->settings.positionTab, "TRIG");
    EXPECT_EQ(st->settings.measurement[1], 9);
    // The gain went at once (command 9), the trigger source too (8 and 27).
    EXPECT_EQ(commandsSinceMark(), (std::vector<int>{9, 8, 27}));

    // Saved, the file has all 48 keys with what was loaded.
    const QString saved = appData.path() + "/saved.TXT";
    ASSERT_TRUE(panel->saveconfigsmon(saved).written);
    const setup::SetupLines lines = setup::splitSetupLines(test::fileBytes(saved));
    EXPECT_EQ(lines.badLine, 0);
    ASSERT_EQ(lines.lines.size(), 47u); // 48 keys, "chkmeasanno" with no slot ticked
    std::map<QString, QString> value;
    for (const auto& l : lines.lines) value[l.key] = l.value;
    EXPECT_EQ(value["seltimediv"], "7");
    EXPECT_EQ(value["ch1vdiv"], "5");
    EXPECT_EQ(value["ch2vdiv"], "2");
    EXPECT_EQ(value["trigsource"], "1");
    EXPECT_EQ(value["invert2"], "1");
    EXPECT_EQ(value["horpos"], "2500");
    EXPECT_EQ(value["TabStrip2"], "TRIG");
    EXPECT_EQ(value["cmbmeas(1)"], "9");

    // Another program loading that file saves the same bytes.
    const QByteArray first = test::fileBytes(saved);
    startUp();
    panel->loadSetupFile(saved);
    ASSERT_TRUE(panel->saveconfigsmon(saved).written);
    EXPECT_EQ(test::fileBytes(saved), first);
}

TEST_F(EngineModel, StopEndsTheAcquisition)
{
    startUp();
    ASSERT_TRUE(tickUntil(QString(scopestate::scopech1f)));
    panel->stop();
    EXPECT_FALSE(st->acqRunning);
    tick();
    EXPECT_EQ(statusText(), "Stopped");
    markWire();
    ticks(5);
    EXPECT_TRUE(packetsSinceMark().empty());
    EXPECT_EQ(st->scopeState, scopestate::stoped);
}

} // namespace
