// The remote control's math trace and references on the simulated instrument: their settings,
// their waveforms in volts (a reference's own samples and point spacing, unstretched), and
// their measurements.
#include "RemoteSession.h"
#include "SimSession.h"
#include "TestHost.h"
#include "frontpanel/Session.h"
#include "remote/RemoteControl.h"
#include "sim/SimInstrument.h"
#include "state/InstrumentState.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <vector>

using namespace kamre;
using kamre::remote::RemoteControl;
using kamre::test::TestHost;

namespace {

class RemoteRefMath : public ::testing::Test, protected test::RemoteSession {
protected:
    RemoteRefMath() : RemoteSession(test::quietInstrument()) {}
    // Sweeps at 100ns/div (the simulator's 10 MHz sine of 1 Vpp on CH1, its 1 MHz square of
    // 0..400 mV on CH2), then STOP, so that the data stay as they are.
    void sweepAndStop()
    {
        ask(":TIM:SCAL 100ns");
        run.ticks(40);
        ask(":STOP");
        run.ticks(2);
        ASSERT_TRUE(st.dataValidCH1 && st.dataValidCH2);
    }
    static std::vector<double> asciiValues(const std::string& text)
    {
        std::vector<double> v;
        std::stringstream in(text);
        for (std::string f; std::getline(in, f, ',');) v.push_back(std::stod(f));
        return v;
    }
    static std::vector<float> floatBlock(const QByteArray& block)
    {
        std::vector<float> v;
        EXPECT_TRUE(block.startsWith("#42560")) << block.left(8).toStdString();
        for (int i = 0; i < RemoteControl::kWavePoints; ++i) {
            const std::uint32_t bits =
                qFromLittleEndian<std::uint32_t>(block.constData() + 6 + 4 * i);
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            v.push_back(f);
        }
        return v;
    }

    InstrumentState& st = run.st;
};

TEST_F(RemoteRefMath, SettingsAnswerBackAndWrongOnesAreRefused)
{
    const struct {
        const char* set;
        const char* query;
        const char* answer;
    } cases[] = {
        {":MATH:OPERation ADD", ":MATH:OPER?", "ADD"},
        {":MATH:OPER subtract", ":MATH:OPER?", "SUBT"},
        {":MATH:OPER RSUB", ":MATH:OPER?", "RSUB"},
        {":MATH:OPER MULTiply", ":MATH:OPER?", "MULT"},
        {":MATH:OPER NEG1", ":MATH:OPER?", "NEG1"},
        {":MATH:OPER NEG2", ":MATH:OPER?", "NEG2"},
        {":MATH:DISPlay ON", ":MATH:DISP?", "1"},
        {":MATH:DISP 0", ":MATH:DISP?", "0"},
        // 0.3 lies below the geometric middle of 0.2 and 0.5 (0.316).
        {":MATH:SCALe 0.3", ":MATH:SCAL?", "2.00000E-01"},
        {":MATH:SCAL 0.32", ":MATH:SCAL?", "5.00000E-01"},
        {":MATH:SCAL 10mV", ":MATH:SCAL?", "1.00000E-02"},
        {":REFerence2:DISPlay OFF", ":REF2:DISP?", "0"},
        {":REF:DISP ON", ":REF1:DISP?", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.set), "");
        EXPECT_EQ(error(), "0,\"No error\"") << c.set;
        EXPECT_EQ(ask(c.query), c.answer) << c.set;
    }
    const struct {
        const char* line;
        const char* error;
    } refused[] = {
        {":MATH:OPER DIVide", "-224,\"Illegal parameter value\""},
        {":MATH:SCAL -1", "-222,\"Data out of range\""},
        {":REF3:DISP?", "-114,\"Header suffix out of range\""},
        {":WAV:SOUR REF3", "-224,\"Illegal parameter value\""},
        {":REF1:SAVE MATH", "-224,\"Illegal parameter value\""},
        // Nothing saved yet: no data.
        {":WAV:SOUR REF2;DATA?", "-221,\"Settings conflict\""},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(ask(r.line), "") << r.line;
        EXPECT_EQ(error(), r.error) << r.line;
    }
    EXPECT_EQ(ask(":WAV:SOUR MATH;SOUR?"), "MATH");
    EXPECT_EQ(ask(":WAV:SOUR REFerence2;SOUR?"), "REF2");
    EXPECT_EQ(ask(":WAV:SOUR CHAN2;SOUR?"), "CHAN2");
}

TEST_F(RemoteRefMath, AReferenceAnswersItsOwnSamplesAtItsOwnSpacing)
{
    sweepAndStop();
    const MvArray saved = st.mvCH1;
    EXPECT_EQ(ask(":REF1:SAVE CHANnel1"), "");
    EXPECT_EQ(error(), "0,\"No error\"");
    ask(":TIM:SCAL 50ns"); // drawn stretched now, answered as saved

    ask(":WAV:SOUR REF1;FORM FLOat");
    const std::vector<float> v = floatBlock(remote->handleLine(1, ":WAV:DATA?"));
    ASSERT_EQ(v.size(), 640u);
    for (int i = 1; i <= 640; ++i)
        ASSERT_EQ(v[std::size_t(i - 1)], float(saved[std::size_t(i)] / 1000.0)) << i;
    // 100ns/div: 64 points to 100 ns.
    const std::string pre = ask(":WAV:PRE?");
    EXPECT_EQ(pre.substr(0, pre.find(',', pre.find(',', pre.find(',') + 1) + 1)),
              "2,640,1.56250E-09");
    ask(":WAV:FORM WORD");
    EXPECT_EQ(ask(":WAV:DATA?"), "");
    EXPECT_EQ(error(), "-221,\"Settings conflict\""); // volts, not sample codes

    // Measured on its own samples at its own spacing: the 10 MHz sine of 1 Vpp.
    EXPECT_NEAR(std::stod(ask(":MEAS:VPP? REF1")), 1.0, 0.05);
    EXPECT_NEAR(std::stod(ask(":MEAS:FREQ? REFerence1")), 10e6, 0.2e6);
    EXPECT_EQ(ask(":MEAS:VPP? REF2"), "9.91E+37"); // nothing saved

    // A channel that is off has nothing to keep.
    ask(":CHAN2:DISP OFF");
    EXPECT_EQ(ask(":REF2:SAVE CHAN2"), "");
    EXPECT_EQ(error(), "-221,\"Settings conflict\"");
}

TEST_F(RemoteRefMath, TheMathTraceInVoltsAndItsMeasurements)
{
    sweepAndStop();
    ask(":MATH:OPER SUBT;:WAV:SOUR MATH;FORM ASC");
    const std::vector<double> v = asciiValues(ask(":WAV:DATA?"));
    ASSERT_EQ(v.size(), 640u);
    for (int i = 1; i <= 640; ++i) {
        const double volts = (st.mvCH1[std::size_t(i)] - st.mvCH2[std::size_t(i)]) / 1000.0;
        ASSERT_NEAR(v[std::size_t(i - 1)], volts, 1e-5 * std::max(1.0, std::abs(volts))) << i;
    }
    // -CH1 is the sine turned over: 1 Vpp, 10 MHz. The product is in V squared: a sine of
    // 0.5 V peak times itself would be 0.25; CH1 x CH2 peaks near 0.5 V x 0.4 V = 0.2 V².
    ask(":MATH:OPER NEG1");
    EXPECT_NEAR(std::stod(ask(":MEAS:VPP? MATH")), 1.0, 0.05);
    EXPECT_NEAR(std::stod(ask(":MEAS:FREQ? MATH")), 10e6, 0.2e6);
    ask(":MATH:OPER MULT");
    EXPECT_NEAR(std::stod(ask(":MEAS:VMAX? MATH")), 0.2, 0.02);

    ask(":CHAN2:DISP OFF");
    EXPECT_EQ(ask(":MEAS:VMAX? MATH"), "9.91E+37"); // CH2 is off
    EXPECT_EQ(ask(":WAV:DATA?"), "");
    EXPECT_EQ(error(), "-221,\"Settings conflict\"");
}

} // namespace
