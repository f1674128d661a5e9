// The averaging commands on the simulated instrument, without a window: the settings and their
// queries through the model, the count in the average (0 at once after a start again, running
// or stopped), and the waveform data of the averaged trace.
#include "RemoteSession.h"
#include "SimSession.h"
#include "TestHost.h"
#include "frontpanel/Session.h"
#include "remote/RemoteControl.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"
#include "util/Rounding.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace kamre;
using kamre::remote::RemoteControl;
using kamre::test::TestHost;

namespace {

sim::SimConfig noisyInstrument()
{
    sim::SimConfig config;
    config.noiseMv = 20.0;
    return config;
}

class RemoteAverage : public ::testing::Test, protected test::RemoteSession {
protected:
    RemoteAverage() : RemoteSession(noisyInstrument()) {}
    int current() { return std::stoi(ask(":ACQuire:AVERage:CURRent?")); }

    InstrumentState& st = run.st;
    Session* session = &run.session;
};

TEST_F(RemoteAverage, SettingsAndTheirQueries)
{
    FrontPanel& panel = session->panel();
    EXPECT_EQ(ask(":ACQ:AVER?"), "0");
    EXPECT_EQ(ask(":ACQ:AVER:COUN?"), "16");
    EXPECT_EQ(ask(":ACQ:AVER:MODE?"), "RUNN");
    const struct {
        const char* set;
        const char* query;
        const char* answer;
        const char* error; // what :SYSTem:ERRor? then says
    } cases[] = {
        {":ACQuire:AVERage ON", ":ACQ:AVER?", "1", "0,\"No error\""},
        {":ACQ:AVER 0", ":ACQ:AVER?", "0", "0,\"No error\""},
        {":ACQ:AVER 1", ":ACQ:AVER?", "1", "0,\"No error\""},
        {":ACQuire:AVERage:COUNt 64", ":ACQ:AVER:COUN?", "64", "0,\"No error\""},
        // The nearest count on a logarithmic scale: sqrt(32 * 64) = 45.25 is the boundary.
        {":ACQ:AVER:COUN 45", ":ACQ:AVER:COUN?", "32", "0,\"No error\""},
        {":ACQ:AVER:COUN 46", ":ACQ:AVER:COUN?", "64", "0,\"No error\""},
        {":ACQ:AVER:COUN 256", ":ACQ:AVER:COUN?", "256", "0,\"No error\""},
        {":ACQ:AVER:COUN 1", ":ACQ:AVER:COUN?", "256", "-222,\"Data out of range\""},
        {":ACQ:AVER:COUN 512", ":ACQ:AVER:COUN?", "256", "-222,\"Data out of range\""},
        {":ACQuire:AVERage:MODE EXPonential", ":ACQ:AVER:MODE?", "EXP", "0,\"No error\""},
        {":ACQ:AVER:MODE RUNN", ":ACQ:AVER:MODE?", "RUNN", "0,\"No error\""},
        {":ACQ:AVER:MODE exp", ":ACQ:AVER:MODE?", "EXP", "0,\"No error\""},
        {":ACQ:AVER:MODE MEDian", ":ACQ:AVER:MODE?", "EXP", "-224,\"Illegal parameter value\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(ask(c.set), "");
        EXPECT_EQ(ask(c.query), c.answer);
        EXPECT_EQ(ask(":SYST:ERR?"), c.error);
    }
    // The same settings as the model holds them.
    EXPECT_TRUE(panel.averageOn());
    EXPECT_EQ(panel.averageCount(), 256);
    EXPECT_EQ(panel.averageMode(), AverageMode::Exponential);
}

// CURRent? is the lower of the enabled channels' counts, and 0 at once after a change that
// starts the average again, whether running or stopped.
TEST_F(RemoteAverage, TheCountInTheAverage)
{
    ask(":TIM:SCAL 100ns;:ACQ:AVER:COUN 4;:ACQ:AVER ON");
    EXPECT_EQ(current(), 0);
    for (int i = 0; i < 100 && current() < 2; ++i) run.tick();
    ASSERT_EQ(current(), 2);
    // The blocks alternate between the channels: CH1's count may be one ahead.
    const int ch1 = session->acquisition().averageReached(1);
    const int ch2 = session->acquisition().averageReached(2);
    EXPECT_EQ(std::min(ch1, ch2), 2);
    EXPECT_LE(std::abs(ch1 - ch2), 1);
    for (int i = 0; i < 100 && current() < 4; ++i) run.tick();
    run.ticks(10);
    EXPECT_EQ(current(), 4); // never beyond the count

    ask(":TIM:SCAL 200ns");
    EXPECT_EQ(current(), 0);
    for (int i = 0; i < 100 && current() < 1; ++i) run.tick();
    ASSERT_GE(current(), 1);
    ask(":STOP");
    const int stopped = current();
    EXPECT_GE(stopped, 1);
    ask(":CHAN1:INV ON");
    EXPECT_EQ(current(), 0);
    ask(":CHAN1:DISP OFF;:CHAN2:DISP OFF");
    EXPECT_EQ(current(), 0);
}

// The measurements and :WAVeform:DATA? are of the averaged trace: the peak to peak of the noisy
// sine comes close to 1 V; at 0.5 mV per code a single sweep's millivolts are multiples of 0.5,
// the average of 16 is not; WORD answers its codes rounded.
TEST_F(RemoteAverage, WaveformDataIsTheAveragedTrace)
{
    ask(":TIM:SCAL 100ns;:CHAN2:DISP OFF");
    for (int i = 0; i < 30 && !st.dataValidCH1; ++i) run.tick();
    run.ticks(3);
    // The simulator's sine of 1 V peak to peak: noise widens a single sweep's peak to peak.
    const double single = std::stod(ask(":MEAS:VPP? CHAN1"));
    ask(":ACQ:AVER:COUN 16;:ACQ:AVER ON");
    for (int i = 0; i < 200 && current() < 16; ++i) run.tick();
    ASSERT_EQ(current(), 16);
    run.tick();
    const double averaged = std::stod(ask(":MEAS:VPP? CHAN1"));
    EXPECT_GT(single - 1.0, 0.04);
    EXPECT_LT(std::fabs(averaged - 1.0), (single - 1.0) / 2) << single << " " << averaged;
    ask(":WAV:SOUR CHAN1;FORM FLO");
    const QByteArray block = remote->handleLine(1, ":WAV:DATA?");
    ASSERT_TRUE(block.startsWith("#42560")) << block.left(8).toStdString();
    int offGrid = 0;
    for (int i = 0; i < RemoteControl::kWavePoints; ++i) {
        const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(block.constData() + 6 + 4 * i);
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        const double mv = st.mvCH1[std::size_t(i + 1)];
        ASSERT_EQ(v, float(mv / 1000.0)) << i;
        if (std::fmod(mv, 0.5) != 0.0) ++offGrid;
    }
    EXPECT_GT(offGrid, 320);
    ask(":WAV:FORM WORD");
    const QByteArray words = remote->handleLine(1, ":WAV:DATA?");
    for (int i = 0; i < RemoteControl::kWavePoints; ++i)
        ASSERT_EQ(qFromLittleEndian<std::int16_t>(words.constData() + 6 + 2 * i),
                  toInt16Even(st.average.codeCH1[std::size_t(i + 1)]))
            << i;
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
}

} // namespace
