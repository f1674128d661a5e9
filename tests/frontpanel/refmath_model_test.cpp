// The math and reference settings of the model: kept in the per-user settings file and read
// back at the next start, values out of range refused there, a reference of a channel that is
// off refused.
#include "TestHost.h"
#include "frontpanel/RefMath.h"
#include "setup/UserSettings.h"
#include "state/InstrumentState.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kamre;

namespace {

TEST(RefMathModel, SettingsAndColoursComeBackFromTheUserSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("kamre.ini");
    test::TestHost host;
    InstrumentState st;
    {
        UserSettings user;
        user.open(ini);
        RefMath m(st, user, host);
        m.load();
        m.setMathShown(true);
        m.setMathOperation(MathOp::Multiply);
        m.setMathScale(5);
        m.setMathPosition(700);
        m.setReferenceShown(2, false);
        m.setColor(TraceId::REF1, 0x102030);
        m.setColor(TraceId::CH1, 0x445566); // the channels' colours are the colour set's
    }
    UserSettings user;
    user.open(ini);
    RefMath m(st, user, host);
    m.load();
    EXPECT_EQ(m.math(), (MathSettings{true, MathOp::Multiply, 5, 700}));
    EXPECT_TRUE(m.referenceShown(1));
    EXPECT_FALSE(m.referenceShown(2));
    EXPECT_EQ(m.color(TraceId::REF1), 0x102030u);
    EXPECT_EQ(m.color(TraceId::REF2), RefMath::defaultColor(TraceId::REF2));
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("colors/ch1"));
}

TEST(RefMathModel, ValuesOutOfRangeInTheFileTakeTheDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("kamre.ini");
    {
        QSettings f(ini, QSettings::IniFormat);
        f.setValue("math/operation", 6); // one past NEG2
        f.setValue("math/scale", -1);
        f.setValue("math/position", 1025);
        f.setValue("colors/math", "purple");
    }
    test::TestHost host;
    InstrumentState st;
    UserSettings user;
    user.open(ini);
    RefMath m(st, user, host);
    m.load();
    EXPECT_EQ(m.math(), MathSettings{});
    EXPECT_EQ(m.color(TraceId::MATH), RefMath::defaultColor(TraceId::MATH));
}

TEST(RefMathModel, AReferenceKeepsTheChannelsSweepAndSettingsOrNothing)
{
    test::TestHost host;
    InstrumentState st;
    UserSettings user; // in memory
    RefMath m(st, user, host);
    st.settings.channel(2).enabled = false;
    st.mvCH1[7] = 123.5;
    st.ptsPerSecond = 0.64e9;
    st.delayPtsCH1 = 64; // 100 ns at 0.64e9 points a second
    st.inputFactorCH1 = 2;
    st.settings.timeBaseText = "100ns/div";
    st.settings.channel(1).vdivText = "50mV";
    st.settings.channel(1).invert = true;

    EXPECT_FALSE(m.saveReference(1, 2));
    EXPECT_FALSE(m.reference(1).saved);
    ASSERT_TRUE(m.saveReference(1, 1));
    const Reference& r = m.reference(1);
    EXPECT_EQ(r.mv[7], 123.5);
    EXPECT_EQ(r.channel, 1);
    EXPECT_NEAR(r.delaySeconds, 100e-9, 1e-18);
    EXPECT_EQ(r.timeBase, "100ns/div");
    EXPECT_EQ(r.voltsDiv, "50mV");
    EXPECT_EQ(r.inputFactor, 2);
    EXPECT_TRUE(r.invert);
    EXPECT_TRUE(r.when.isValid());
    // Later sweeps do not reach it.
    st.mvCH1[7] = 0;
    EXPECT_EQ(m.reference(1).mv[7], 123.5);
    EXPECT_EQ(m.traceSamples(TraceId::REF1)->values[7], 123.5);
    EXPECT_FALSE(m.traceSamples(TraceId::REF2));
}

} // namespace
