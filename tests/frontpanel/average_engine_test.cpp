// Averaging over sweeps in the engine and the front-panel model, on the simulated instrument
// without a window: the noise falls on fast and slow time bases in both modes, the samples and
// millivolts are the average of the same sweeps, a channel that is off stays NaN-free, which
// changes start the average again, and where the setting is kept.
#include "SimSession.h"
#include "TestHost.h"
#include "acquisition/Acquisition.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/RefMath.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"
#include "util/Rounding.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace kamre;
using kamre::test::TestHost;

namespace {

constexpr double kLevelMv = 100.0;
constexpr double kNoiseMv = 20.0;

class AverageEngine : public ::testing::Test {
protected:
    AverageEngine()
    {
        config.noiseMv = kNoiseMv;
        config.ch1 = [](double) { return kLevelMv; };
        config.ch2 = [](double t) { return 200.0 * std::sin(t / 3000.0); };
        host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
    }

    void startUp()
    {
        run.reset();
        run = std::make_unique<test::SimSession>(host, config);
        st = &run->st;
        acq = &run->session.acquisition();
        panel = &run->session.panel();
        ASSERT_TRUE(run->startUp());
        // CH1 is flat: the trigger comes from the sine on TRIG2.
        panel->setTriggerSource(QStringLiteral("TRIG2"));
    }
    void tick() { run->tick(); }
    // Ticks until channel 1's average holds n sweeps (or the limit).
    bool tickUntilReached(int n, int limit = 4000)
    {
        for (int i = 0; i < limit && acq->averageReached(1) < n; ++i) tick();
        return acq->averageReached(1) >= n;
    }
    // Rms of CH1's millivolts about the signal's level, over the screen's points.
    double ch1Deviation() const
    {
        double ss = 0.0;
        for (std::size_t i = 1; i <= 640; ++i)
            ss += (st->mvCH1[i] - kLevelMv) * (st->mvCH1[i] - kLevelMv);
        return std::sqrt(ss / 640.0);
    }

    sim::SimConfig config;
    QTemporaryDir appData;
    TestHost host;
    std::unique_ptr<test::SimSession> run;
    InstrumentState* st = nullptr;
    Acquisition* acq = nullptr;
    FrontPanel* panel = nullptr;
};

// N = 16: the rms deviation from the signal falls by at least sqrt(16) / 2 against a single
// sweep, in blocks and point by point, running and exponential. At 0.5 mV per code the average's
// millivolts are exactly its mean code's, and the samples are that code rounded, so codes and
// millivolts are averaged over the same sweeps. CH2 is off: its data stay finite and the count
// reached is CH1's.
TEST_F(AverageEngine, NoiseFallsOnEveryTimeBaseInBothModes)
{
    const struct {
        const char* timeBase;
        AverageMode mode;
    } cases[] = {{"100ns/div", AverageMode::Running},
                 {"100ns/div", AverageMode::Exponential},
                 {"500ns/div", AverageMode::Running},
                 {"1us/div", AverageMode::Exponential}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeBase);
        startUp();
        panel->setAverage(false); // as the case before left it in the per-user file
        panel->setChannelEnabled(2, false);
        panel->setTimeBase(QString::fromLatin1(c.timeBase));
        // One sweep without averaging: the noise as it comes.
        for (int i = 0; i < 200 && !st->dataValidCH1; ++i) tick();
        ASSERT_TRUE(st->dataValidCH1);
        for (int i = 0; i < 3; ++i) tick();
        const double single = ch1Deviation();
        EXPECT_NEAR(single, kNoiseMv, 0.2 * kNoiseMv);

        panel->setAverageMode(c.mode);
        panel->setAverageCount(16);
        panel->setAverage(true);
        EXPECT_EQ(panel->averageCurrent(), 0);
        ASSERT_TRUE(tickUntilReached(16));
        for (int i = 0; i < 20; ++i) tick(); // the exponential one settles further
        const double averaged = ch1Deviation();
        EXPECT_LE(averaged, single / (std::sqrt(16.0) / 2.0))
            << "single " << single << " averaged " << averaged;
        EXPECT_EQ(panel->averageCurrent(), 16);
        EXPECT_EQ(acq->averageReached(2), 0);
        for (std::size_t i = 1; i <= 640; ++i) {
            const double code = st->average.codeCH1[i];
            ASSERT_EQ(st->samplesCH1[i], toInt16Even(code)) << i;
            if (c.mode == AverageMode::Running) {
                ASSERT_EQ(st->mvCH1[i], (code - 2048.0) * 0.5) << i;
            }
            ASSERT_TRUE(std::isfinite(st->mvCH2[i])) << i;
            ASSERT_TRUE(std::isfinite(st->average.codeCH2[i])) << i;
        }
        // A reference saved now holds the average, as the screen shows it.
        ASSERT_TRUE(panel->refMath().saveReference(1, 1));
        const std::optional<TraceSamples> ref = panel->refMath().traceSamples(TraceId::REF1);
        ASSERT_TRUE(ref.has_value());
        for (std::size_t i = 1; i <= 640; ++i) ASSERT_EQ(ref->values[i], st->mvCH1[i]) << i;
    }
}

// Each change through the model, and whether it starts the average again (the count reached
// back to 0 at once) or leaves it (display only, or nothing that reaches the sweeps).
TEST_F(AverageEngine, WhichChangesStartTheAverageAgain)
{
    const struct {
        const char* change;
        std::function<void(FrontPanel&)> apply;
        bool restarts;
    } cases[] = {
        {"time base", [](FrontPanel& p) { p.setTimeBase(QStringLiteral("200ns/div")); }, true},
        {"volts/div", [](FrontPanel& p) { p.setVdiv(1, QStringLiteral("0.5V")); }, true},
        {"input via trigger", [](FrontPanel& p) { p.setViaTrigger(1, true); }, true},
        {"inversion", [](FrontPanel& p) { p.setInvert(1, true); }, true},
        {"CH2 on", [](FrontPanel& p) { p.setChannelEnabled(2, true); }, true},
        {"CH1 delay applied", [](FrontPanel& p) { p.setDelay(1, 500); }, true},
        {"trigger source", [](FrontPanel& p) { p.setTriggerSource(QStringLiteral("TRIG1")); },
         true},
        {"trigger edge", [](FrontPanel& p) { p.setTriggerEdge(QStringLiteral("Negative")); }, true},
        {"trigger level", [](FrontPanel& p) { p.setTriggerWheelPosition(600); }, true},
        {"trigger level to zero", [](FrontPanel& p) { p.setTriggerLevelToZero(); }, true},
        {"hysteresis", [](FrontPanel& p) { p.setHysteresis(20); }, true},
        {"trigger position",
         [](FrontPanel& p) { p.setTriggerPositionText(QStringLiteral("1000")); }, true},
        {"filter average", [](FrontPanel& p) { p.setFilterAverage(true); }, true},
        {"speed option", [](FrontPanel& p) { p.setFastConversion(true); }, true},
        {"software offset", [](FrontPanel& p) { p.toggleSoftwareOffset(); }, true},
        {"calibration written", [](FrontPanel& p) { p.calibrationWritten(); }, true},
        {"set-up file applied", [](FrontPanel& p) { p.applySetupText(p.setupText()); }, true},
        {"averaging count", [](FrontPanel& p) { p.setAverageCount(32); }, true},
        {"averaging mode", [](FrontPanel& p) { p.setAverageMode(AverageMode::Exponential); }, true},
        {"CH1 position", [](FrontPanel& p) { p.setChannelPosition(1, 700); }, false},
        {"CH1 position placed", [](FrontPanel& p) { p.updateChannelPosition(1); }, false},
        {"colours", [](FrontPanel& p) { p.coloursEdited(); }, false},
        {"CH1 delay typed, not applied",
         [](FrontPanel& p) { p.setDelayText(1, QStringLiteral("700")); }, false},
        {"trigger time-out", [](FrontPanel& p) { p.setTriggerTimeout(QStringLiteral("1000")); },
         false},
        {"STOP", [](FrontPanel& p) { p.stop(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        startUp();
        panel->setChannelEnabled(2, false);
        panel->setAverageCount(16);
        panel->setAverage(true);
        ASSERT_TRUE(tickUntilReached(3));
        const int before = panel->averageCurrent();
        host.queueAnswer(MsgResult::Ok); // the software offset's question
        c.apply(*panel);
        EXPECT_EQ(panel->averageCurrent(), c.restarts ? 0 : before);
    }
}

// The setting lives in the per-user settings file: it is there at the next start; the set-up
// file does not carry it; a count the list does not offer is refused.
TEST_F(AverageEngine, TheSettingIsKeptInThePerUserFile)
{
    startUp();
    EXPECT_FALSE(panel->averageOn());
    EXPECT_FALSE(st->average.on);
    const QByteArray setupBefore = panel->setupText();
    panel->setAverage(true);
    panel->setAverageCount(64);
    panel->setAverageMode(AverageMode::Exponential);
    panel->setAverageCount(100);
    EXPECT_EQ(panel->averageCount(), 64);
    EXPECT_EQ(panel->setupText(), setupBefore);
    const QString file = panel->userSettings().path();
    ASSERT_TRUE(QFile::exists(file));

    startUp();
    EXPECT_TRUE(panel->averageOn());
    EXPECT_TRUE(st->average.on);
    EXPECT_EQ(panel->averageCount(), 64);
    EXPECT_EQ(panel->averageMode(), AverageMode::Exponential);
    EXPECT_EQ(acq->average(1).count(), 64);
    EXPECT_EQ(acq->average(2).mode(), AverageMode::Exponential);
    // Before the first sweep the averaged trace lies where the samples do, at 0 V.
    for (std::size_t i : {1u, 320u, 640u}) {
        EXPECT_EQ(st->average.codeCH1[i], 2048.0);
        EXPECT_EQ(st->average.codeCH2[i], double(st->samplesCH2[i]));
    }

    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("average/count"), 48);
    }
    startUp();
    EXPECT_EQ(panel->averageCount(), 16);
}

} // namespace
