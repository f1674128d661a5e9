// Position wheel: ranges and steps per tab, values put on the wheel, the tab set as the time
// base and the cursor type change, cursor moves and which wheel events ask for a re-send.
#include "panel/TimeBase.h"
#include "panel/Wheel.h"

#include <gtest/gtest.h>

using namespace kamre::panel;

namespace {

// Points per second of a listed time base. An unknown text gives 0.0, the same value
// hposSlideStep() treats as having no time base yet.
double pps(const char* tb)
{
    const TimeBaseEntry* e = findTimeBase(QString::fromLatin1(tb));
    return e ? e->ptsPerSecond : 0.0;
}

// Builds a tab list from caption and key pairs, in the order given. That order matters, because
// lists are compared element by element and positions are counted from it.
TabList tabs(std::initializer_list<std::pair<const char*, const char*>> list)
{
    TabList t;
    for (const auto& [caption, key] : list)
        t.push_back({QString::fromLatin1(caption), QString::fromLatin1(key)});
    return t;
}

const std::pair<const char*, const char*> kCH1{"CH1 Position", "CH1"}, kCH2{"CH2 Position", "CH2"},
    kTRIG{"Trig. Position", "TRIG"}, kHPOS{"Hor. Position", "HPOS"}, kC1{"Cursor 1", "C1"},
    kC2{"Cursor 2", "C2"};

} // namespace

TEST(WheelRange, PerTab)
{
    // The time base argument affects the HPOS step alone; at "20ns/div" it is 64. HPOS also has
    // the one signed range, matching a delay of 32767 - wheel.
    const struct {
        TabKey key;
        WheelRange range;
    } cases[] = {{TabKey::CH1, {0, 1024, 4}},  {TabKey::CH2, {0, 1024, 4}},
                 {TabKey::TRIG, {0, 1024, 1}}, {TabKey::C1, {0, 1024, 4}},
                 {TabKey::C2, {0, 1024, 4}},   {TabKey::HPOS, {-32768, 32767, 64}}};
    for (const auto& c : cases) {
        const auto r = wheelrange(c.key, pps("20ns/div"));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, c.range) << tabKeyText(c.key).toStdString();
    }
    // An unknown tab has no range, so the result has to be checked before use.
    EXPECT_FALSE(wheelrange(TabKey::Other, pps("20ns/div")).has_value());
}

TEST(WheelRange, HorPositionStepFollowsTheTimeBase)
{
    // The step grows in bands with the time per division: 4 up to 50 ps, 8 up to 500 ps, 16 up to
    // 5 ns, 64 up to 50 ns, and 256 for the two longest listed here.
    const struct {
        const char* tb;
        int step;
    } cases[] = {{"25ps/div", 4},   {"50ps/div", 4},  {"100ps/div", 8}, {"200ps/div", 8},
                 {"500ps/div", 8},  {"1ns/div", 16},  {"2ns/div", 16},  {"5ns/div", 16},
                 {"10ns/div", 64},  {"20ns/div", 64}, {"50ns/div", 64}, {"100ns/div", 256},
                 {"200ns/div", 256}};
    for (const auto& c : cases) {
        EXPECT_EQ(hposSlideStep(pps(c.tb)), c.step) << c.tb;
        // wheelrange() must report the same step as hposSlideStep(), or the wheel would move by
        // another amount than the one calculated for the time base.
        EXPECT_EQ(wheelrange(TabKey::HPOS, pps(c.tb))->step, c.step) << c.tb;
    }
    EXPECT_EQ(hposSlideStep(0.0), 256); // no time base yet: no division by zero
}

TEST(WheelRange, LimitsMaxThenMin)
{
    const WheelRange r{0, 1024, 4};
    EXPECT_EQ(limitToRange(2000, r), 1024);
    EXPECT_EQ(limitToRange(-5, r), 0);
    EXPECT_EQ(limitToRange(600, r), 600);
    // The value must be limited while it is still 64 bits wide. The low 32 bits of 1LL << 40 are
    // zero, so narrowing first would give 0, which is within the range and would pass unlimited.
    EXPECT_EQ(limitToRange(1LL << 40, WheelRange{-32768, 32767, 1}), 32767);
}

TEST(PositionTabs, FindTab)
{
    // Positions count from 1, and -1 means not found, so a result must not be used directly as a
    // container index.
    const TabList t = tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2});
    EXPECT_EQ(findtab(t, u"CH1"), 1);
    EXPECT_EQ(findtab(t, u"HPOS"), 4);
    EXPECT_EQ(findtab(t, u"C2"), 6);
    EXPECT_EQ(findtab(t, u"hpos"), -1);
    EXPECT_EQ(findtab(t, u"Hor. Position"), -1); // keys, not captions
    EXPECT_EQ(findtab(TabList{}, u"CH1"), -1);
    // The basic set has no "Hor. Position"; that tab is added by the time base edits.
    EXPECT_EQ(basePositionTabs(), tabs({kCH1, kCH2, kTRIG}));
}

TEST(PositionTabs, TabSetFollowsTimeBaseAndCursorType)
{
    // Each step applies a time base (slow or fast) or a cursor type to the previous tab set.
    struct Step {
        const char* what;
        // A value here makes the row a time base step and cursorTab is ignored; without one the
        // row is a click on a cursor type.
        std::optional<bool> pointSweep; // time base step
        int cursorTab;                  // cursor step when no time base
        const char* selectedKey;
        TabList expected;
    };
    // Each expected list is the input of the next row, so the rows cannot be reordered or removed
    // singly. Repeated steps check that nothing is added or removed twice: a second fast time
    // base, a second cursor type and a second "OFF" leave the tabs as they are.
    const Step steps[] = {
        {"20ns/div", false, 0, "CH1", tabs({kCH1, kCH2, kTRIG, kHPOS})},
        {"500ns/div", true, 0, "CH1", tabs({kCH1, kCH2, kTRIG})},
        {"200ns/div", false, 0, "CH1", tabs({kCH1, kCH2, kTRIG, kHPOS})},
        {"100ns/div", false, 0, "CH1", tabs({kCH1, kCH2, kTRIG, kHPOS})}, // no second HPOS
        {"Vertical", std::nullopt, 1, "CH1", tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2})},
        {"Horizontal", std::nullopt, 2, "C1", tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2})},
        {"1us/div", true, 0, "C1", tabs({kCH1, kCH2, kTRIG, kC1, kC2})},
        {"Vertical", std::nullopt, 1, "C1", tabs({kCH1, kCH2, kTRIG, kC1, kC2})},
        {"5ns/div", false, 0, "C1", tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2})},
        {"OFF", std::nullopt, 3, "C1", tabs({kCH1, kCH2, kTRIG, kHPOS})},
        {"OFF", std::nullopt, 3, "CH1", tabs({kCH1, kCH2, kTRIG, kHPOS})},
        {"Horizontal", std::nullopt, 2, "TRIG", tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2})},
        {"500ns/div", true, 0, "C2", tabs({kCH1, kCH2, kTRIG, kC1, kC2})},
        {"OFF", std::nullopt, 3, "C2", tabs({kCH1, kCH2, kTRIG})},
    };
    TabList t = basePositionTabs();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The edits are worked out from the current list first and applied to it afterwards, so t
        // carries the state from one row to the next.
        const TabEdits edits =
            s.pointSweep
                ? timeBaseTabEdits(t, *s.pointSweep)
                : cursorTypeClick(s.cursorTab, t, QString::fromLatin1(s.selectedKey)).edits;
        applyTabEdits(t, edits);
        EXPECT_EQ(t, s.expected);
    }
}

TEST(PositionTabs, EditsAsTheStripReceivesThem)
{
    const TabInfo hpos{QStringLiteral("Hor. Position"), QStringLiteral("HPOS")};
    const TabInfo c1{QStringLiteral("Cursor 1"), QStringLiteral("C1")};
    const TabInfo c2{QStringLiteral("Cursor 2"), QStringLiteral("C2")};
    // Fast time base with the cursors on: "Hor. Position" goes in front of the cursor tabs.
    EXPECT_EQ(timeBaseTabEdits(tabs({kCH1, kCH2, kTRIG, kC1, kC2}), false),
              (TabEdits{{TabEdit::Insert, 4, hpos}}));
    // Going slow removes one tab by position. The cursor tabs behind it move up, from 5 and 6 to 4
    // and 5, which is why later edits must look positions up anew.
    EXPECT_EQ(timeBaseTabEdits(tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2}), true),
              (TabEdits{{TabEdit::Remove, 4, {}}}));
    // "OFF" on a slow time base removes positions 5 and then 4.
    EXPECT_EQ(cursorTypeClick(3, tabs({kCH1, kCH2, kTRIG, kC1, kC2}), u"C1").edits,
              (TabEdits{{TabEdit::Remove, 5, {}}, {TabEdit::Remove, 4, {}}}));
    // ... and on a fast one positions 6 and 5, keeping "Hor. Position".
    EXPECT_EQ(cursorTypeClick(3, tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2}), u"C1").edits,
              (TabEdits{{TabEdit::Remove, 6, {}}, {TabEdit::Remove, 5, {}}}));
    // Inserts go in ascending order, removals in descending order. Either way an edit does not
    // disturb the position of the one after it: removing 4 first would move "Cursor 2" from 5 to
    // 4.
    EXPECT_EQ(cursorTypeClick(1, tabs({kCH1, kCH2, kTRIG}), u"CH1").edits,
              (TabEdits{{TabEdit::Insert, 4, c1}, {TabEdit::Insert, 5, c2}}));
}

TEST(CursorTypes, ModeAndSelectedTab)
{
    // Modes 1 and 2 are the vertical type on "Cursor 1" and "Cursor 2", 3 and 4 the horizontal
    // type, and 0 is off. A selected cursor tab is kept; from another tab the click also selects
    // "C1" and uses that cursor's mode.
    const struct {
        int cursorTab;
        const char* selected;
        int mode;
        std::optional<const char*> select;
        std::optional<bool> visible;
    } cases[] = {
        {1, "C2", 2, std::nullopt, true}, // keeps "Cursor 2"
        {1, "C1", 1, std::nullopt, true}, {1, "CH1", 1, "C1", true},
        {2, "C2", 4, std::nullopt, true}, {2, "C1", 3, std::nullopt, true},
        {2, "TRIG", 3, "C1", true},       {3, "C2", 0, std::nullopt, false},
    };
    const TabList t = tabs({kCH1, kCH2, kTRIG, kHPOS, kC1, kC2});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursorTab) + " " + c.selected);
        const auto r = cursorTypeClick(c.cursorTab, t, QString::fromLatin1(c.selected));
        ASSERT_TRUE(r.cursorMode.has_value());
        EXPECT_EQ(*r.cursorMode, c.mode);
        ASSERT_EQ(r.selectKey.has_value(), c.select.has_value());
        if (r.selectKey) {
            EXPECT_EQ(*r.selectKey, QString::fromLatin1(*c.select));
        }
        EXPECT_EQ(r.readoutsVisible, c.visible);
        // The cursor calculation is requested for both cursor types but not for "OFF", where there
        // are no readouts to fill.
        EXPECT_EQ(r.runCalccursors, c.cursorTab != 3);
    }
}

TEST(PositionTabClick, ValueRangeAndModePerTab)
{
    WheelSources s;
    s.ch1textTop = 600;
    s.ch2textTop = 300;
    s.trigWheelPos = 700;
    // Only CH1's box is set, so the HPOS case must take "2000" and not "100": 32767 - 2000 =
    // 30767.
    s.slenps1 = true;
    s.psofsetch1 = QStringLiteral("2000");
    s.psofsetch2 = QStringLiteral("100");
    s.intcr1vpos = 400;
    s.intcr2vpos = 100;
    s.intcr1hpos = 100;
    s.intcr2hpos = 300;
    s.ptsPerSecond = pps("1ns/div");

    // Leaving the cursor tabs while a cursor type is on gives mode 5 for the vertical type and 6
    // for the horizontal one; with the type off the mode is 0. A row cursor is converted with (512
    // - row) * 2, but a time cursor's column goes on the wheel unchanged.
    const struct {
        TabKey key;
        int cursorTab, modeBefore;
        int mode;
        WheelRange range;
        std::optional<int> value;
        bool delayChanged;
    } cases[] = {
        {TabKey::CH2, 3, 0, 0, {0, 1024, 4}, 300, false},
        {TabKey::CH1, 3, 0, 0, {0, 1024, 4}, 600, false},
        {TabKey::CH1, 1, 1, 5, {0, 1024, 4}, 600, false}, // voltage cursors, none on the wheel
        {TabKey::CH1, 2, 3, 6, {0, 1024, 4}, 600, false},
        {TabKey::TRIG, 3, 0, 0, {0, 1024, 1}, 700, false},
        {TabKey::HPOS, 3, 0, 0, {-32768, 32767, 16}, 30767, true},
        {TabKey::C1, 1, 5, 1, {0, 1024, 4}, 224, false}, // (512 - 400) * 2
        {TabKey::C2, 1, 5, 2, {0, 1024, 4}, 824, false}, // (512 - 100) * 2
        {TabKey::C1, 2, 6, 3, {0, 1024, 4}, 100, false},
        {TabKey::C2, 2, 6, 4, {0, 1024, 4}, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tabKeyText(c.key).toStdString() + " " + std::to_string(c.cursorTab));
        const auto r =
            positionTabClick(c.key, c.cursorTab, static_cast<std::int16_t>(c.modeBefore), s);
        EXPECT_EQ(r.cursorMode, c.mode);
        ASSERT_TRUE(r.range.has_value());
        EXPECT_EQ(*r.range, c.range);
        EXPECT_EQ(r.wheelValue, c.value);
        EXPECT_EQ(r.setDelayChanged, c.delayChanged);
    }

    // "Hor. Position" with neither delay chosen: the wheel stays, delayChanged is still set.
    s.slenps1 = false;
    const auto none = positionTabClick(TabKey::HPOS, 3, 0, s);
    EXPECT_FALSE(none.wheelValue.has_value());
    EXPECT_TRUE(none.setDelayChanged);

    // A position outside the wheel's range is limited before it is written.
    s.ch1textTop = 2000;
    // 2000 is cut to 1024, the top of the CH1 range, so the wheel is never given a value it cannot
    // show.
    EXPECT_EQ(positionTabClick(TabKey::CH1, 3, 0, s).wheelValue, 1024);
}

TEST(CursorWheel, MovesTheCursorOfTheMode)
{
    // The order is the rows of cursors 1 and 2, then the columns of cursors 1 and 2.
    const CursorPositions start{400, 100, 100, 300};
    // A cursor moves only when the tab and the mode name the same one. A row is 512 - v / 2,
    // rounded half to even, so the wheel runs upwards while rows count downwards. A column is v
    // itself, limited to 640 although the wheel goes on to 1024.
    const struct {
        TabKey key;
        int mode, v;
        CursorPositions expected;
    } cases[] = {
        {TabKey::C1, 1, 224, {400, 100, 100, 300}},
        {TabKey::C1, 1, 223, {400, 100, 100, 300}}, // 400.5 -> 400
        {TabKey::C1, 1, 221, {402, 100, 100, 300}}, // 401.5 -> 402
        {TabKey::C2, 2, 0, {400, 512, 100, 300}},
        {TabKey::C2, 2, 1024, {400, 0, 100, 300}},
        {TabKey::C1, 3, 639, {400, 100, 639, 300}},
        {TabKey::C1, 3, 700, {400, 100, 640, 300}}, // a time cursor stays on column 640
        {TabKey::C2, 4, 1024, {400, 100, 100, 640}},
        {TabKey::C1, 2, 0, {400, 100, 100, 300}}, // mode of the other cursor: nothing moves
        {TabKey::C2, 3, 0, {400, 100, 100, 300}},
        {TabKey::CH1, 1, 0, {400, 100, 100, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tabKeyText(c.key).toStdString() + " " + std::to_string(c.mode) + " " +
                     std::to_string(c.v));
        EXPECT_EQ(cursorFromWheel(start, c.key, static_cast<std::int16_t>(c.mode), c.v),
                  c.expected);
    }
    EXPECT_EQ(wheelFromCursorRow(400), 224);
    EXPECT_EQ(wheelFromCursorRow(0), 1024);
    // Row to wheel and back is exact: 333 gives (512 - 333) * 2 = 358 and 358 gives 333. The other
    // direction can lose one step, as wheel value 223 gives row 400 and then 224.
    EXPECT_EQ(cursorRowFromWheel(wheelFromCursorRow(333)), 333);
}

TEST(WheelEvents, OnlyFinalTriggerAndDelayMovesAskForAResend)
{
    // A re-send needs a running acquisition and a final move on TRIG or HPOS. On TRIG a marker
    // drag in progress holds it back, though the trigger line is still shown.
    const struct {
        TabKey key;
        bool dragging, running;
        bool slideLine, changeLine, hposFinal, resend;
    } cases[] = {
        {TabKey::TRIG, false, true, true, true, false, true},
        {TabKey::TRIG, true, true, true, true, false, false}, // marker drag in progress
        {TabKey::TRIG, false, false, true, true, false, false},
        {TabKey::HPOS, false, true, false, false, true, true},
        {TabKey::HPOS, false, false, false, false, true, false},
        {TabKey::CH1, false, true, false, false, false, false},
        {TabKey::CH2, false, true, false, false, false, false},
        {TabKey::C1, false, true, false, false, false, false},
        {TabKey::C2, false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tabKeyText(c.key).toStdString() + " " + std::to_string(c.dragging) +
                     std::to_string(c.running));
        // wheelSlide() covers moves still under way. It may show the trigger line but must not ask
        // for a re-send or report a final delay, or a single turn of the wheel would cause many
        // commands.
        const auto slide = wheelSlide(c.key);
        EXPECT_EQ(slide.showTrigLine, c.slideLine);
        EXPECT_FALSE(slide.raiseChanges);
        EXPECT_FALSE(slide.hposFinal);
        const auto change = wheelChange(c.key, c.dragging, c.running);
        EXPECT_EQ(change.showTrigLine, c.changeLine);
        EXPECT_EQ(change.hposFinal, c.hposFinal);
        EXPECT_EQ(change.raiseChanges, c.resend);
    }
}

TEST(WheelEvents, TabKeysByExactText)
{
    // The match is on the whole key with its letter case. A caption such as "CH1 Position" is no
    // key and becomes Other, for which wheelrange() has no range.
    const struct {
        const char* text;
        TabKey key;
    } cases[] = {{"CH1", TabKey::CH1},   {"CH2", TabKey::CH2}, {"TRIG", TabKey::TRIG},
                 {"HPOS", TabKey::HPOS}, {"C1", TabKey::C1},   {"C2", TabKey::C2},
                 {"ch1", TabKey::Other}, {"", TabKey::Other},  {"CH1 Position", TabKey::Other}};
    for (const auto& c : cases)
        EXPECT_EQ(tabKeyFromText(QString::fromLatin1(c.text)), c.key) << c.text;
}
