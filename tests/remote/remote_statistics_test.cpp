// :MEASure:STATistics? and :MEASure:STATistics:RESet on the simulated instrument, without a
// window: the six fields against the session's statistics and the measurement queries.
#include "RemoteSession.h"
#include "SimSession.h"
#include "TestHost.h"
#include "frontpanel/Session.h"
#include "remote/RemoteControl.h"
#include "state/InstrumentState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kamre;
using kamre::remote::RemoteControl;
using kamre::test::TestHost;

namespace {

std::vector<std::string> fields(const std::string& answer)
{
    std::vector<std::string> out;
    std::stringstream s(answer);
    for (std::string f; std::getline(s, f, ',');) out.push_back(f);
    return out;
}

class RemoteStatistics : public ::testing::Test, protected test::RemoteSession {};

TEST_F(RemoteStatistics, SixFieldsOverTheAnalysesSinceTheLastReset)
{
    // Nothing measured yet: five values that cannot be measured and a count of 0.
    EXPECT_EQ(ask(":MEASure:STATistics? VPP,CHANnel1"),
              "9.91E+37,9.91E+37,9.91E+37,9.91E+37,9.91E+37,0");
    ask(":TIM:SCAL 100ns");
    run.ticks(30);
    const std::string answer = ask(":MEAS:STAT? VPP,CHAN1");
    const std::vector<std::string> f = fields(answer);
    ASSERT_EQ(f.size(), 6u) << answer;
    // A client's first line made the analysis run: its results are counted.
    const RunningStats& s = run.session.recorder().statistics().at(TraceId::CH1, MeasureKind::Vpp);
    ASSERT_GT(s.count(), 3u);
    EXPECT_EQ(f[5], std::to_string(s.count())) << "NR1";
    const double mean = std::stod(f[1]), lo = std::stod(f[2]), hi = std::stod(f[3]),
                 sd = std::stod(f[4]);
    EXPECT_NEAR(mean, s.mean(), 1e-5 * s.mean());
    EXPECT_NEAR(sd, s.deviation(), 1e-5 * s.deviation());
    EXPECT_LE(lo, mean);
    EXPECT_GE(hi, mean);
    EXPECT_NEAR(mean, 1.0, 0.1); // the simulated sine of 1 V peak to peak
    // The current value is the one the measurement query answers now.
    EXPECT_EQ(f[0], ask(":MEAS:VPP? CHAN1"));
    // Its kind named in long form, and the other channel.
    EXPECT_EQ(fields(ask(":MEASure:STATistics? FREQuency,CHAN1"))[0], ask(":MEAS:FREQ? CHAN1"));
    EXPECT_EQ(fields(ask(":MEAS:STAT? PERIOD,CHAN2"))[0], ask(":MEAS:PER? CHAN2"));
    EXPECT_NE(fields(ask(":MEAS:STAT? VRMS,CHAN1")).back(), "0") << "the panel's RMS value";
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");

    EXPECT_EQ(ask(":MEASure:STATistics:RESet"), "");
    EXPECT_EQ(ask(":MEAS:STAT? VPP,CHAN1"), "9.91E+37,9.91E+37,9.91E+37,9.91E+37,9.91E+37,0");
    run.ticks(3);
    EXPECT_NE(fields(ask(":MEAS:STAT? VPP,CHAN1")).back(), "0");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
}

TEST_F(RemoteStatistics, AWrongKindOrChannelIsAnError)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {":MEAS:STAT? VOLT,CHAN1", "-224,\"Illegal parameter value\""},
        {":MEAS:STAT? VPP,CHAN3", "-224,\"Illegal parameter value\""},
        {":MEAS:STAT? VPP,REF3", "-224,\"Illegal parameter value\""},
        {":MEAS:STAT? VPP", "-109,\"Missing parameter\""},
        {":MEAS:STAT? VPP,CHAN1,CHAN2", "-108,\"Parameter not allowed\""},
        {":MEAS:STAT:RES 1", "-108,\"Parameter not allowed\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.line), "") << c.line;
        EXPECT_EQ(ask(":SYST:ERR?"), c.error) << c.line;
    }
}

// The math trace and the references have statistics of their own, as the channels do.
TEST_F(RemoteStatistics, TheMathTraceAndAReferenceToo)
{
    EXPECT_EQ(ask(":MEAS:STAT? VPP,MATH"), "9.91E+37,9.91E+37,9.91E+37,9.91E+37,9.91E+37,0");
    ask(":TIM:SCAL 100ns;:MATH:OPER NEG1;:MATH:DISP ON");
    run.ticks(30);
    const std::vector<std::string> math = fields(ask(":MEAS:STAT? VPP,MATH"));
    ASSERT_EQ(math.size(), 6u);
    EXPECT_NEAR(std::stod(math[1]), 1.0, 0.05);
    EXPECT_GT(std::stoi(math[5]), 1);
    ask(":STOP;:REF2:SAVE CHAN1");
    const std::vector<std::string> ref = fields(ask(":MEAS:STAT? VPP,REFerence2"));
    ASSERT_EQ(ref.size(), 6u);
    EXPECT_EQ(ref[0], ask(":MEAS:VPP? REF2"));
    EXPECT_EQ(ref[5], "1");
    EXPECT_EQ(ask(":SYST:ERR?"), "0,\"No error\"");
}

} // namespace
