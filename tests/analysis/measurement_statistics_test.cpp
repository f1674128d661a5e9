// The measured results as numbers, their statistics per trace and kind with the reset rules, and
// the statistics view's rows, from records and analyses written out by hand.
#include "analysis/MeasuredValues.h"
#include "analysis/MeasurementStatistics.h"
#include "analysis/StatisticsTable.h"
#include "measure/MeasurementPanel.h"
#include "state/InstrumentState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace kamre {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double at(const KindValues& v, MeasureKind k)
{
    return v[std::size_t(k)];
}

// A record of a square wave analysed at 1e10 points per second, every text a number.
struct Record {
    MeasRecord rec{};
    MeasTextRecord text;
    Record()
    {
        rec[MeasVMax] = 600;
        rec[MeasVMin] = -400;
        rec[MeasTop] = 500;
        rec[MeasBase] = -300;
        rec[MeasAmplitude] = 800;
        rec[MeasPeakToPeak] = 1000;
        rec[MeasRms] = 350;
        rec[MeasMean] = 50;
        rec[MeasPulsePos] = 30;
        rec[MeasPulseNeg] = 10;
        rec[MeasPeriod] = 40;
        rec[MeasFrequency] = 1.0 / 40;
        rec[MeasRiseTime] = 4;
        rec[MeasFallTime] = 6;
        for (int f = 0; f < measFieldCount; ++f)
            if (f != MeasMid) text[std::size_t(f)] = QStringLiteral("1.0");
    }
};

TEST(MeasuredValues, EachKindInBaseUnitsAndNaNWhereTheAnalysisFoundNothing)
{
    using K = MeasureKind;
    // What every kind reads from the record above, worked out by hand.
    const std::initializer_list<std::pair<K, double>> full = {
        {K::VMax, 0.6},        {K::VMin, -0.4},   {K::Vpp, 1.0},        {K::VAmplitude, 0.8},
        {K::VTop, 0.5},        {K::VBase, -0.3},  {K::VAverage, 0.05},  {K::VRms, 0.35},
        {K::Frequency, 2.5e8}, {K::Period, 4e-9}, {K::RiseTime, 4e-10}, {K::FallTime, 6e-10},
        {K::PWidth, 3e-9},     {K::NWidth, 1e-9}, {K::DutyCycle, 75.0}};
    ASSERT_EQ(full.size(), std::size_t(kMeasureKindCount));

    struct Case {
        const char* name;
        void (*change)(Record&, double& pps);
        std::initializer_list<K> unmeasured;
    };
    const Case cases[] = {
        {"all measured", [](Record&, double&) {}, {}},
        {"a rise within one point, no fall",
         [](Record& r, double&) {
             r.text[MeasRiseTime] = QStringLiteral("-inf-");
             r.text[MeasFallTime] = QStringLiteral("---");
         },
         {K::RiseTime, K::FallTime}},
        // The record keeps the period of an earlier sweep; the texts say this one has none.
        {"no period in this sweep",
         [](Record& r, double&) {
             r.text[MeasPeriod] = r.text[MeasFrequency] = r.text[MeasPulseNeg] =
                 QStringLiteral("---");
         },
         {K::Period, K::Frequency, K::DutyCycle, K::NWidth}},
        {"no positive pulse: no duty cycle",
         [](Record& r, double&) { r.text[MeasPulsePos] = QStringLiteral("---"); },
         {K::PWidth, K::DutyCycle}},
        {"nothing analysed yet",
         [](Record& r, double&) {
             for (QString& t : r.text) t.clear();
         },
         {K::VMax, K::VMin, K::Vpp, K::VAmplitude, K::VTop, K::VBase, K::VAverage, K::VRms,
          K::Frequency, K::Period, K::RiseTime, K::FallTime, K::PWidth, K::NWidth, K::DutyCycle}},
        {"no time base: the volts alone",
         [](Record&, double& pps) { pps = 0; },
         {K::Frequency, K::Period, K::RiseTime, K::FallTime, K::PWidth, K::NWidth, K::DutyCycle}},
        {"a number that is not finite",
         [](Record& r, double&) { r.rec[MeasVMax] = INFINITY; },
         {K::VMax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record r;
        double pps = 1e10;
        c.change(r, pps);
        const KindValues v = measuredValues(r.rec, r.text, pps);
        for (const auto& [kind, value] : full) {
            const bool none =
                std::find(c.unmeasured.begin(), c.unmeasured.end(), kind) != c.unmeasured.end();
            if (none)
                EXPECT_TRUE(std::isnan(at(v, kind))) << kindInfo(kind).name;
            else
                EXPECT_DOUBLE_EQ(at(v, kind), value) << kindInfo(kind).name;
        }
    }
}

TEST(MeasuredValues, AChannelOfTheStateCountsOnlyWithValidData)
{
    InstrumentState st;
    Record one, two;
    two.rec[MeasPeakToPeak] = 250;
    st.measRec = {one.rec, two.rec};
    st.measText = {one.text, two.text};
    st.ptsPerSecond = 1e10;
    st.dataValidCH1 = false;
    st.dataValidCH2 = true;
    EXPECT_TRUE(std::isnan(at(measuredValues(st, TraceId::CH1), MeasureKind::Vpp)));
    EXPECT_EQ(at(measuredValues(st, TraceId::CH2), MeasureKind::Vpp), 0.25);
    st.dataValidCH1 = true;
    EXPECT_EQ(at(measuredValues(st, TraceId::CH1), MeasureKind::Vpp), 1.0);
    EXPECT_TRUE(std::isnan(at(measuredValues(st, TraceId::MATH), MeasureKind::Vpp)));
}

TEST(MeasuredValues, TheSlotsKindsFollowTheMeasurementList)
{
    // Each kind a slot shows carries the name of its entry in the list.
    const QStringList entries = cmbMeasEntries();
    for (int i = 1; i < entries.size(); ++i) {
        const std::optional<MeasureKind> k = slotKind(i);
        ASSERT_TRUE(k) << i;
        EXPECT_EQ(QString::fromLatin1(kindInfo(*k).name), entries[i]) << i;
    }
    for (int i : {-1, 0, 15}) EXPECT_FALSE(slotKind(i)) << i;
    EXPECT_EQ(slotKind(4), MeasureKind::VTop);
    EXPECT_EQ(slotKind(7), MeasureKind::VRms);
    EXPECT_EQ(slotKind(9), MeasureKind::Frequency);
}

// A scripted run of analyses, slot changes and resets, each followed by what the statistics
// hold then, worked out by hand.
TEST(MeasurementStatistics, ScriptedAnalysesAndResets)
{
    using K = MeasureKind;
    using T = TraceId;
    const auto values = [](std::initializer_list<std::pair<K, double>> l) {
        KindValues v;
        v.fill(NaN);
        for (const auto& [k, x] : l) v[std::size_t(k)] = x;
        return v;
    };
    struct Expect {
        T trace;
        K kind;
        std::uint64_t count;
        double mean, min, max, current, deviation;
    };
    MeasurementStatistics s;
    const auto check = [&s](const char* step, std::initializer_list<Expect> expects) {
        SCOPED_TRACE(step);
        for (const Expect& e : expects) {
            const RunningStats& r = s.at(e.trace, e.kind);
            SCOPED_TRACE(kindInfo(e.kind).name);
            ASSERT_EQ(r.count(), e.count);
            if (e.count == 0) {
                EXPECT_TRUE(std::isnan(r.mean()));
                continue;
            }
            EXPECT_DOUBLE_EQ(r.mean(), e.mean);
            EXPECT_EQ(r.min(), e.min);
            EXPECT_EQ(r.max(), e.max);
            EXPECT_EQ(r.current(), e.current);
            EXPECT_DOUBLE_EQ(r.deviation(), e.deviation);
        }
    };

    EXPECT_TRUE(s.setSlots({K::Vpp, K::Frequency, std::nullopt}));
    s.add(T::CH1, values({{K::Vpp, 1.0}, {K::VMax, 0.5}}));
    s.add(T::CH1, values({{K::Vpp, 2.0}, {K::Frequency, 1e6}}));
    s.add(T::CH2, values({{K::Vpp, 4.0}}));
    // Not measurable in this sweep: Vpp of CH1 is not counted, and "current" stays 2.
    s.add(T::CH1, values({{K::Frequency, 3e6}}));
    check("four analyses", {{T::CH1, K::Vpp, 2, 1.5, 1.0, 2.0, 2.0, std::sqrt(0.5)},
                            {T::CH1, K::Frequency, 2, 2e6, 1e6, 3e6, 3e6, std::sqrt(2e12)},
                            {T::CH1, K::VMax, 1, 0.5, 0.5, 0.5, 0.5, 0.0},
                            {T::CH2, K::Vpp, 1, 4.0, 4.0, 4.0, 4.0, 0.0},
                            {T::CH2, K::Frequency, 0, 0, 0, 0, 0, 0}});

    EXPECT_FALSE(s.setSlots({K::Vpp, K::Frequency, std::nullopt}));
    check("the same slots", {{T::CH1, K::Frequency, 2, 2e6, 1e6, 3e6, 3e6, std::sqrt(2e12)}});

    // Slot 2 now shows VMax: that kind starts again on every trace; the others stay.
    EXPECT_TRUE(s.setSlots({K::Vpp, K::VMax, std::nullopt}));
    check("slot 2 to VMax", {{T::CH1, K::VMax, 0, 0, 0, 0, 0, 0},
                             {T::CH1, K::Frequency, 2, 2e6, 1e6, 3e6, 3e6, std::sqrt(2e12)},
                             {T::CH1, K::Vpp, 2, 1.5, 1.0, 2.0, 2.0, std::sqrt(0.5)}});
    s.add(T::CH1, values({{K::VMax, 0.75}}));

    EXPECT_FALSE(s.setSlots({K::Vpp, std::nullopt, std::nullopt}));
    check("slot 2 emptied", {{T::CH1, K::VMax, 1, 0.75, 0.75, 0.75, 0.75, 0.0}});

    // A kind moving to another slot is a new selection of that slot.
    EXPECT_TRUE(s.setSlots({std::nullopt, std::nullopt, K::Vpp}));
    check("Vpp to slot 3", {{T::CH1, K::Vpp, 0, 0, 0, 0, 0, 0},
                            {T::CH2, K::Vpp, 0, 0, 0, 0, 0, 0},
                            {T::CH1, K::VMax, 1, 0.75, 0.75, 0.75, 0.75, 0.0}});

    // Another trace (a math trace, a reference) counts on its own.
    s.add(T::MATH, values({{K::Vpp, 3.0}}));
    s.add(T::MATH, values({{K::Vpp, 5.0}}));
    check("the math trace", {{T::MATH, K::Vpp, 2, 4.0, 3.0, 5.0, 5.0, std::sqrt(2.0)},
                             {T::CH1, K::Vpp, 0, 0, 0, 0, 0, 0}});

    s.reset();
    check("reset", {{T::CH1, K::VMax, 0, 0, 0, 0, 0, 0},
                    {T::CH1, K::Frequency, 0, 0, 0, 0, 0, 0},
                    {T::MATH, K::Vpp, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(s.shownKinds()[2], K::Vpp) << "a reset keeps the slots";
}

TEST(StatisticsTable, RowsPerSlotAndChannelInThePanelsFormat)
{
    MeasurementStatistics s;
    KindValues v;
    v.fill(NaN);
    for (double x : {1.0, 2.0}) {
        v[std::size_t(MeasureKind::Vpp)] = x;
        s.add(TraceId::CH1, v);
    }
    const SlotKinds shown{MeasureKind::Vpp, std::nullopt, MeasureKind::Frequency};
    const std::vector<TraceId> traces{TraceId::CH1, TraceId::CH2};

    const std::vector<StatisticsRow> rows = statisticsRows(s, shown, traces, QLocale::c());
    ASSERT_EQ(rows.size(), 6u);
    // Four significant digits, cut; zeros after the first decimal dropped.
    const StatisticsRow& r = rows[0];
    EXPECT_EQ(r.measurement, "Vpp");
    EXPECT_EQ(r.traceName, "CH1");
    EXPECT_EQ(r.current, "2.0V");
    EXPECT_EQ(r.mean, "1.5V");
    EXPECT_EQ(r.min, "1.0V");
    EXPECT_EQ(r.max, "2.0V");
    EXPECT_EQ(r.deviation, "707.1mV"); // sqrt(0.5) V
    EXPECT_EQ(r.count, "2");
    const auto allNone = [](const StatisticsRow& x) {
        return x.current == "---" && x.mean == "---" && x.min == "---" && x.max == "---" &&
               x.deviation == "---";
    };
    EXPECT_TRUE(allNone(rows[1]));
    EXPECT_EQ(rows[1].traceName, "CH2");
    EXPECT_EQ(rows[1].count, "0");
    for (int i : {2, 3}) {
        EXPECT_EQ(rows[std::size_t(i)].measurement, "---");
        EXPECT_EQ(rows[std::size_t(i)].slot, 1);
        EXPECT_TRUE(allNone(rows[std::size_t(i)]));
        EXPECT_EQ(rows[std::size_t(i)].count, "");
    }
    EXPECT_EQ(rows[4].measurement, "Frequency");
    EXPECT_TRUE(allNone(rows[4]));
    EXPECT_EQ(rows[4].count, "0");

    // The user's decimal separator, as on the panel.
    const std::vector<StatisticsRow> german =
        statisticsRows(s, shown, traces, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german[0].mean, "1,5V");
    EXPECT_EQ(german[0].deviation, "707,1mV");
}

} // namespace
} // namespace kamre
