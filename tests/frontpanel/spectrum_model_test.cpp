// The spectrum model on the simulated instrument: the built-in 10 MHz sine's peak, the kept
// sweeps, the reasons for no data and the window function in the per-user settings.
#include "SimSession.h"
#include "TestHost.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/RefMath.h"
#include "frontpanel/SpectrumModel.h"
#include "state/InstrumentState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kamre;
using kamre::test::TestHost;

namespace {

class SpectrumModelTest : public ::testing::Test {
protected:
    SpectrumModelTest() { host.setEnvironment(QStringLiteral("APPDATA"), appData.path()); }

    void startUp()
    {
        run.reset();
        run = std::make_unique<test::SimSession>(host, sim::SimConfig{});
        model = &run->session.spectrum();
        QObject::connect(model, &SpectrumModel::sweepComplete,
                         [this](TraceId t) { ++completed[std::size_t(traceIndex(t))]; });
        ASSERT_TRUE(run->startUp());
    }
    // Ticks until trace t has completed n more sweeps.
    bool sweepsOf(TraceId t, int n, int limit = 100)
    {
        const int until = completed[std::size_t(traceIndex(t))] + n;
        for (int i = 0; i < limit && completed[std::size_t(traceIndex(t))] < until; ++i)
            run->tick();
        return completed[std::size_t(traceIndex(t))] >= until;
    }
    FrontPanel& panel() { return run->session.panel(); }

    QTemporaryDir appData;
    TestHost host;
    std::unique_ptr<test::SimSession> run;
    SpectrumModel* model = nullptr;
    std::array<int, kTraceCount> completed{};
};

TEST_F(SpectrumModelTest, TheSimulatedTenMegahertzSineAt100nsPerDivPeaksAtTenMegahertz)
{
    startUp();
    panel().setTimeBase(QStringLiteral("100ns/div"));
    panel().run();
    ASSERT_TRUE(sweepsOf(TraceId::CH1, 2));
    QString reason;
    const Spectrum* s = model->spectrum(TraceId::CH1, &reason);
    ASSERT_NE(s, nullptr) << reason.toStdString();
    EXPECT_TRUE(reason.isEmpty());
    // 640 points of 1.5625 ns: 1 MHz bins up to 320 MHz.
    EXPECT_NEAR(s->binHz(), 1e6, 1e-3);
    EXPECT_NEAR(s->nyquistHz(), 320e6, 1);
    EXPECT_EQ(s->window(), SpectrumWindow::Hann);
    EXPECT_NEAR(s->peak().frequencyHz, 10e6, s->binHz());
    // The sine of 1 Vpp: 0.354 V RMS, -9.03 dBV, give or take what the sampler's codes round.
    EXPECT_NEAR(s->peak().levelDbv, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
}

TEST_F(SpectrumModelTest, KeepsTheSweepAsItCompleted)
{
    startUp();
    panel().setTimeBase(QStringLiteral("100ns/div"));
    panel().run();
    ASSERT_TRUE(sweepsOf(TraceId::CH1, 1));
    InstrumentState& st = run->st;
    const std::vector<double> atCompletion(st.mvCH1.begin() + 1, st.mvCH1.begin() + 641);
    // The next sweep overwrites the state point by point; the kept data stay whole.
    std::fill(st.mvCH1.begin(), st.mvCH1.end(), 0.0);
    const TraceSweep kept = model->traceSweep(TraceId::CH1);
    ASSERT_TRUE(kept.valid());
    EXPECT_EQ(kept.mv, atCompletion);
    EXPECT_DOUBLE_EQ(kept.secondsPerPoint, 1.0 / 640e6);
    ASSERT_NE(model->spectrum(TraceId::CH1), nullptr);
    EXPECT_NEAR(model->spectrum(TraceId::CH1)->peak().frequencyHz, 10e6, 1e6);
}

TEST_F(SpectrumModelTest, SaysWhyASourceHasNoData)
{
    startUp();
    panel().setChannelEnabled(2, false);
    const struct {
        TraceId trace;
        const char* reason;
    } cases[] = {
        {TraceId::CH1, "No complete sweep of CH1 yet"},
        {TraceId::CH2, "CH2 is switched off"},
        {TraceId::MATH, "MATH: CH2 is off"}, // CH1+CH2 needs both
        {TraceId::REF1, "No data for REF1"},
        {TraceId::REF2, "No data for REF2"},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_EQ(model->spectrum(c.trace, &reason), nullptr);
        EXPECT_EQ(reason.toStdString(), c.reason);
        EXPECT_FALSE(model->traceSweep(c.trace).valid());
        EXPECT_TRUE(model->traceSweep(c.trace).mv.empty());
    }
    // A channel switched off after its sweeps has none either.
    panel().run();
    ASSERT_TRUE(sweepsOf(TraceId::CH1, 1));
    ASSERT_NE(model->spectrum(TraceId::CH1), nullptr);
    panel().setChannelEnabled(1, false);
    QString reason;
    EXPECT_EQ(model->spectrum(TraceId::CH1, &reason), nullptr);
    EXPECT_EQ(reason.toStdString(), "CH1 is switched off");
}

// The math trace and the references are sources like the channels: -CH1 has CH1's magnitudes,
// a reference keeps its sweep's spectrum at its own spacing after the time base changed.
TEST_F(SpectrumModelTest, TheMathTraceAndAReferenceAreSourcesToo)
{
    startUp();
    int refs = 0;
    QObject::connect(model, &SpectrumModel::sweepComplete, [&refs](TraceId t) {
        if (t == TraceId::REF1) ++refs;
    });
    panel().setTimeBase(QStringLiteral("100ns/div"));
    panel().run();
    ASSERT_TRUE(sweepsOf(TraceId::CH1, 2));
    panel().stop();
    run->ticks(2);
    panel().refMath().setMathOperation(MathOp::Neg1);
    const Spectrum* ch1 = model->spectrum(TraceId::CH1);
    ASSERT_NE(ch1, nullptr);
    const std::vector<double> ch1Levels = ch1->levelsDbv();
    QString reason;
    const Spectrum* math = model->spectrum(TraceId::MATH, &reason);
    ASSERT_NE(math, nullptr) << reason.toStdString();
    ASSERT_EQ(math->levelsDbv().size(), ch1Levels.size());
    for (std::size_t k = 0; k < ch1Levels.size(); ++k)
        EXPECT_NEAR(math->levelsDbv()[k], ch1Levels[k], 1e-9) << "bin " << k;

    ASSERT_TRUE(panel().refMath().saveReference(1, 1));
    EXPECT_EQ(refs, 1);
    panel().setTimeBase(QStringLiteral("50ns/div"));
    const Spectrum* ref = model->spectrum(TraceId::REF1, &reason);
    ASSERT_NE(ref, nullptr) << reason.toStdString();
    EXPECT_NEAR(ref->binHz(), 1e6, 1e-3); // the reference's own 100ns/div spacing
    EXPECT_NEAR(ref->peak().frequencyHz, 10e6, ref->binHz());
}

TEST_F(SpectrumModelTest, TheWindowFunctionIsKeptInThePerUserSettings)
{
    startUp();
    EXPECT_EQ(model->window(), SpectrumWindow::Hann);
    panel().setTimeBase(QStringLiteral("100ns/div"));
    panel().run();
    ASSERT_TRUE(sweepsOf(TraceId::CH1, 1));
    ASSERT_EQ(model->spectrum(TraceId::CH1)->window(), SpectrumWindow::Hann);

    int changes = 0;
    QObject::connect(model, &SpectrumModel::windowChanged, [&](SpectrumWindow w) {
        ++changes;
        EXPECT_EQ(w, SpectrumWindow::FlatTop);
    });
    model->setWindow(SpectrumWindow::FlatTop);
    model->setWindow(SpectrumWindow::FlatTop); // no change
    EXPECT_EQ(changes, 1);
    // The same sweep, taken again through the new window.
    EXPECT_EQ(model->spectrum(TraceId::CH1)->window(), SpectrumWindow::FlatTop);
    EXPECT_EQ(panel().userSettings().value(QStringLiteral("spectrum/window")).toString(),
              "FLATtop");
    ASSERT_TRUE(run->session.close());

    // The next start reads it back; a word that names no window gives Hann.
    startUp();
    EXPECT_EQ(model->window(), SpectrumWindow::FlatTop);
    panel().userSettings().setValue(QStringLiteral("spectrum/window"), QStringLiteral("Blackman"));
    EXPECT_EQ(model->window(), SpectrumWindow::Hann);
}

} // namespace
