// The spectrum's remote commands on the simulated instrument: the levels as a block of float32,
// the peak, the sources and the window function.
#include "RemoteSession.h"
#include "SimSession.h"
#include "TestHost.h"
#include "frontpanel/Session.h"
#include "frontpanel/SpectrumModel.h"
#include "remote/RemoteControl.h"
#include "state/InstrumentState.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace kamre;
using kamre::remote::RemoteControl;
using kamre::test::TestHost;

namespace {

class RemoteSpectrum : public ::testing::Test, protected test::RemoteSession {
protected:
};

std::vector<float> floats(const QByteArray& block, qsizetype header)
{
    std::vector<float> v;
    for (qsizetype i = header; i + 4 <= block.size(); i += 4) {
        const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(block.constData() + i);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        v.push_back(f);
    }
    return v;
}

TEST_F(RemoteSpectrum, TheLevelsAndThePeakOfTheLastCompleteSweep)
{
    // Nothing complete yet.
    EXPECT_EQ(ask(":SPEC:PEAK? CHAN1"), "");
    EXPECT_EQ(error(), "-221,\"Settings conflict\"");
    EXPECT_EQ(ask(":SPECtrum:DATA? CHANnel1"), "");
    EXPECT_EQ(error(), "-221,\"Settings conflict\"");

    ask(":TIM:SCAL 100ns");
    run.ticks(30);
    ASSERT_TRUE(run.st.dataValidCH1);
    // The simulator's 10 MHz sine of 1 Vpp on CH1, at 1 MHz bins: -9.03 dBV at 10 MHz.
    const std::string peak = ask(":SPECtrum:PEAK? CHANnel1");
    const auto comma = peak.find(',');
    ASSERT_NE(comma, std::string::npos) << peak;
    const double f = std::stod(peak.substr(0, comma));
    const double level = std::stod(peak.substr(comma + 1));
    EXPECT_NEAR(f, 10e6, 1e6);
    EXPECT_NEAR(level, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
    EXPECT_EQ(error(), "0,\"No error\"");

    // 321 float32 values: 1284 bytes.
    const QByteArray block = remote->handleLine(1, ":SPEC:DATA? CHAN1");
    ASSERT_TRUE(block.startsWith("#41284")) << block.left(8).toStdString();
    ASSERT_EQ(block.size(), 6 + 1284 + 1);
    EXPECT_TRUE(block.endsWith('\n'));
    const std::vector<float> levels = floats(block.left(6 + 1284), 6);
    ASSERT_EQ(levels.size(), 321u);
    const Spectrum* s = run.session.spectrum().spectrum(TraceId::CH1);
    ASSERT_NE(s, nullptr);
    for (std::size_t k = 0; k < levels.size(); ++k)
        ASSERT_EQ(levels[k], float(s->levelsDbv()[k])) << k;
    // The peak the block shows is the one PEAK? answers: the highest bin above 0 Hz.
    std::size_t top = 1;
    for (std::size_t k = 1; k < levels.size(); ++k)
        if (levels[k] > levels[top]) top = k;
    EXPECT_NEAR(double(top) * 1e6, f, 1);
    EXPECT_NEAR(levels[top], level, 1e-4);
}

TEST_F(RemoteSpectrum, Sources)
{
    ask(":TIM:SCAL 100ns");
    run.ticks(30);
    const struct {
        const char* query;
        const char* error;
    } cases[] = {
        {":SPEC:PEAK? CHAN2", "0,\"No error\""},
        {":SPEC:PEAK? chan", "0,\"No error\""}, // CHANnel1
        {":SPEC:PEAK? MATH", "0,\"No error\""}, // CH1+CH2 of the last sweeps
        // Accepted, without data here: no reference saved.
        {":SPEC:DATA? REF1", "-221,\"Settings conflict\""},
        {":SPEC:PEAK? REFerence2", "-221,\"Settings conflict\""},
        {":SPEC:PEAK? CHAN3", "-224,\"Illegal parameter value\""},
        {":SPEC:PEAK? REF3", "-224,\"Illegal parameter value\""},
        {":SPEC:PEAK? MATH1", "-224,\"Illegal parameter value\""},
        {":SPEC:DATA? CH1", "-224,\"Illegal parameter value\""},
        {":SPEC:PEAK?", "-109,\"Missing parameter\""},
    };
    for (const auto& c : cases) {
        ask(c.query);
        EXPECT_EQ(error(), c.error) << c.query;
    }
    // A channel switched off has no spectrum.
    ask(":CHAN2:DISP OFF");
    EXPECT_EQ(ask(":SPEC:PEAK? CHAN2"), "");
    EXPECT_EQ(error(), "-221,\"Settings conflict\"");
}

TEST_F(RemoteSpectrum, TheWindowFunctionIsTheViewsChoice)
{
    EXPECT_EQ(ask(":SPECtrum:WINDow?"), "HANN");
    const struct {
        const char* set;
        const char* answer;
        SpectrumWindow window;
    } cases[] = {
        {":SPEC:WIND FLAT", "FLAT", SpectrumWindow::FlatTop},
        {":SPEC:WIND rectangular", "RECT", SpectrumWindow::Rectangular},
        {":SPECTRUM:WINDOW HANN", "HANN", SpectrumWindow::Hann},
        {":SPEC:WIND FLATTOP", "FLAT", SpectrumWindow::FlatTop},
    };
    for (const auto& c : cases) {
        ask(c.set);
        EXPECT_EQ(error(), "0,\"No error\"") << c.set;
        EXPECT_EQ(ask(":SPEC:WIND?"), c.answer) << c.set;
        EXPECT_EQ(run.session.spectrum().window(), c.window) << c.set;
    }
    ask(":SPEC:WIND BLACKman");
    EXPECT_EQ(error(), "-224,\"Illegal parameter value\"");
    EXPECT_EQ(ask(":SPEC:WIND?"), "FLAT");
    // Kept for the view and the next start.
    EXPECT_EQ(
        run.session.panel().userSettings().value(QStringLiteral("spectrum/window")).toString(),
        "FLATtop");
}

} // namespace
