// The statistics of the measured results on the simulated instrument, without a window: each
// whole sweep or block counted once, nothing counted while the analysis does not run, and the
// resets on an invalidating change and on a slot's new kind.
#include "SimSession.h"
#include "TestHost.h"
#include "acquisition/Acquisition.h"
#include "frontpanel/FrontPanel.h"
#include "frontpanel/MeasurementRecorder.h"
#include "frontpanel/RefMath.h"
#include "state/InstrumentState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using namespace kamre;
using kamre::test::TestHost;

namespace {

class Recorder : public ::testing::Test {
protected:
    Recorder()
    {
        host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
        EXPECT_TRUE(run.startUp());
        // Every whole block of CH1, and its peak-to-peak voltage as the analysis after it left
        // it in the record: the reference the statistics are held against.
        QObject::connect(&acq(), &Acquisition::dataComplete, [this](int ch) {
            ++blocks[std::size_t(ch - 1)];
            if (ch == 1) ch1Fresh = true;
        });
        QObject::connect(&acq(), &Acquisition::analysed, [this] {
            ++analyses;
            if (ch1Fresh && st.measText[measCH1][MeasPeakToPeak] != "---" &&
                !st.measText[measCH1][MeasPeakToPeak].isEmpty())
                vpp.push_back(st.measRec[measCH1][MeasPeakToPeak] / 1000);
            ch1Fresh = false;
        });
    }
    Acquisition& acq() { return run.session.acquisition(); }
    FrontPanel& panel() { return run.session.panel(); }
    MeasurementRecorder& recorder() { return run.session.recorder(); }
    const RunningStats& stats(TraceId t, MeasureKind k) { return recorder().statistics().at(t, k); }

    QTemporaryDir appData;
    TestHost host;
    test::SimSession run{host, sim::SimConfig{}};
    InstrumentState& st = run.st;
    std::array<int, 2> blocks{};
    int analyses = 0;
    bool ch1Fresh = false;
    std::vector<double> vpp;
};

TEST_F(Recorder, EachWholeBlockIsCountedOnceAgainstATwoPassReference)
{
    st.settings.displayMeasurements = true;
    run.ticks(40);
    const RunningStats& s = stats(TraceId::CH1, MeasureKind::Vpp);
    ASSERT_GT(blocks[0], 5);
    // Both channels' blocks alternate and each is analysed, CH1's data again after each block of
    // CH2: CH1 is counted once per block of its own (the first analysis after start has no
    // levels yet and measures nothing).
    EXPECT_GE(analyses, blocks[0] + blocks[1]);
    EXPECT_EQ(s.count(), vpp.size());
    EXPECT_LE(s.count(), std::uint64_t(blocks[0]));
    EXPECT_GE(s.count() + 1, std::uint64_t(blocks[0]));
    ASSERT_GT(vpp.size(), 2u);
    const double mean = std::accumulate(vpp.begin(), vpp.end(), 0.0) / double(vpp.size());
    double ss = 0;
    for (double x : vpp) ss += (x - mean) * (x - mean);
    EXPECT_NEAR(s.mean(), mean, 1e-12);
    EXPECT_NEAR(s.deviation(), std::sqrt(ss / double(vpp.size() - 1)), 1e-12);
    EXPECT_EQ(s.min(), *std::min_element(vpp.begin(), vpp.end()));
    EXPECT_EQ(s.max(), *std::max_element(vpp.begin(), vpp.end()));
    EXPECT_EQ(s.current(), vpp.back());
    // The simulated sine of 1 V peak to peak, with its noise.
    EXPECT_NEAR(s.mean(), 1.0, 0.1);
    EXPECT_GT(s.deviation(), 0.0);
    EXPECT_GT(stats(TraceId::CH2, MeasureKind::Vpp).count(), 0u);
}

TEST_F(Recorder, NothingIsCountedWhileTheAnalysisDoesNotRun)
{
    st.settings.displayMeasurements = false;
    run.ticks(30);
    ASSERT_GT(blocks[0], 3);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
    EXPECT_EQ(stats(TraceId::CH2, MeasureKind::VMax).count(), 0u);
    // A remote client wants the analysis: counting starts.
    acq().setAnalysisWanted(true);
    run.ticks(10);
    EXPECT_GT(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
}

TEST_F(Recorder, InvalidatingChangesAndASlotsNewKindStartAgainDisplayChangesDoNot)
{
    st.settings.displayMeasurements = true;
    int changed = 0;
    QObject::connect(&recorder(), &MeasurementRecorder::statisticsChanged, [&] { ++changed; });
    run.ticks(30);
    ASSERT_GT(stats(TraceId::CH1, MeasureKind::VMax).count(), 2u);

    // Display only: the counts go on.
    const auto before = stats(TraceId::CH1, MeasureKind::VMax).count();
    panel().setChannelPosition(1, 600);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::VMax).count(), before);

    changed = 0;
    panel().setTimeBase(QStringLiteral("50ns/div"));
    EXPECT_GT(changed, 0);
    for (TraceId t : {TraceId::CH1, TraceId::CH2})
        for (MeasureKind k : {MeasureKind::VMax, MeasureKind::Vpp, MeasureKind::Frequency})
            EXPECT_EQ(stats(t, k).count(), 0u) << traceName(t).toStdString();
    run.ticks(30);
    ASSERT_GT(stats(TraceId::CH1, MeasureKind::Vpp).count(), 2u);
    ASSERT_GT(stats(TraceId::CH1, MeasureKind::VMax).count(), 2u);

    // Slot 1 now shows Vpp (list entry 3): Vpp starts again on both channels, VMax goes on.
    const auto vmax = stats(TraceId::CH1, MeasureKind::VMax).count();
    changed = 0;
    panel().setMeasurementSlot(0, 3);
    EXPECT_EQ(st.settings.measurement[0], 3);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
    EXPECT_EQ(stats(TraceId::CH2, MeasureKind::Vpp).count(), 0u);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::VMax).count(), vmax);
    // Given the same entry again, the slot keeps counting.
    run.ticks(10);
    const auto vpp = stats(TraceId::CH1, MeasureKind::Vpp).count();
    ASSERT_GT(vpp, 0u);
    panel().setMeasurementSlot(0, 3);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::Vpp).count(), vpp);

    // A slot changed in the settings alone (a set-up file) is followed at the next analysis.
    st.settings.measurement[1] = 1; // VMax
    run.tick();
    EXPECT_LE(stats(TraceId::CH1, MeasureKind::VMax).count(), 1u);

    // Averaging switched on starts the average again, and so the statistics.
    run.ticks(10);
    ASSERT_GT(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
    panel().setAverage(true);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
    run.ticks(10);
    ASSERT_GT(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
    panel().setAverageCount(64);
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);

    run.ticks(10);
    recorder().resetStatistics();
    EXPECT_EQ(stats(TraceId::CH1, MeasureKind::Vpp).count(), 0u);
}

} // namespace

namespace {

// The math trace is counted with the sweeps it is made of while it is shown, and starts again
// with a new operation; a reference is one sweep, counted once when it is saved.
TEST_F(Recorder, TheMathTraceAndTheReferencesAreCountedToo)
{
    st.settings.displayMeasurements = true;
    RefMath& extra = panel().refMath();
    extra.setMathOperation(MathOp::Neg1); // -CH1: CH1's peak to peak, its mean negated
    run.ticks(20);
    EXPECT_EQ(stats(TraceId::MATH, MeasureKind::Vpp).count(), 0u); // not shown
    extra.setMathShown(true);
    run.ticks(30);
    const RunningStats& math = stats(TraceId::MATH, MeasureKind::Vpp);
    const RunningStats& ch1 = stats(TraceId::CH1, MeasureKind::Vpp);
    ASSERT_GT(math.count(), 2u);
    EXPECT_NEAR(math.mean(), 1.0, 0.05); // the simulated sine of 1 Vpp
    EXPECT_NEAR(math.mean(), ch1.mean(), 0.02);
    EXPECT_NEAR(stats(TraceId::MATH, MeasureKind::VMax).mean(),
                -stats(TraceId::CH1, MeasureKind::VMin).mean(), 0.02);

    extra.setMathPosition(700); // display only
    EXPECT_GT(math.count(), 0u);
    extra.setMathOperation(MathOp::Add);
    EXPECT_EQ(math.count(), 0u);

    panel().stop();
    run.ticks(2);
    ASSERT_TRUE(extra.saveReference(1, 1));
    const RunningStats& ref = stats(TraceId::REF1, MeasureKind::Vpp);
    EXPECT_EQ(ref.count(), 1u);
    EXPECT_NEAR(ref.current(), 1.0, 0.05);
    run.ticks(10);
    EXPECT_EQ(ref.count(), 1u);
    ASSERT_TRUE(extra.saveReference(1, 1));
    EXPECT_EQ(ref.count(), 1u); // a new reference starts again
}

} // namespace
