// The settings dialog's rules without widgets: opening, selecting a colour entry, the sliders
// and their boxes, Autoupdate, the defaults, OK and Cancel, as seen in the display settings.
#include "setup/SettingsModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kamre;

namespace {

// The table's defaults, worked out from their red, green and blue: r + 256 g + 65536 b.
const ColorSet kTableDefaults = {
    255 + 256 * 255,               // CH1 trace 255, 255, 0
    128 + 256 * 220 + 65536 * 255, // CH2 trace 128, 220, 255
    0,                             // Background
    255 + 256 * 255 + 65536 * 255, // Normal Text
    92 + 256 * 92 + 65536 * 92,    // Grid
    0,                             // Text Background
    255 + 256 * 128 + 65536 * 128, // Annotations
};

// Grid 92, 92, 92 with green 200.
constexpr std::uint32_t kGridGreen200 = 92 + 256 * 200 + 65536 * 92;

// The members are built in the order they stand, so s and applied exist before m refers to them.
// The constructor's body runs only after that, so the model is made before s has its colours. A
// test therefore changes s as it needs and then calls load() to bring the values into the model.
class SettingsModelTest : public ::testing::Test {
protected:
    SettingsModelTest()
    {
        setColDefault(s);
        s.persisttime = 3;
        s.snapshotpath = QStringLiteral("/shots");
    }

    std::array<int, 3> sliders() const { return {m.slider(0), m.slider(1), m.slider(2)}; }

    DisplaySettings s;
    // The colour settings each time the model asked for a recolouring.
    std::vector<ColorSet> applied;
    // The colours are copied when the callback runs, so the size of applied counts the
    // recolourings, and its last entry is right only if the model writes s before it calls back.
    SettingsModel m{s, [this] { applied.push_back(colorSetOf(s)); }};
};

TEST_F(SettingsModelTest, DefaultsAreTheTableValues)
{
    DisplaySettings fresh;
    setColDefault(fresh);
    EXPECT_EQ(colorSetOf(fresh), kTableDefaults);
}

TEST_F(SettingsModelTest, OpeningShowsTheSettingsAndTheFirstEntry)
{
    // Unlike the default Background of 0, so the expectations below tell colours read from the
    // settings from colours taken from the table.
    s.colorbgnd = 0x102030;
    m.load();
    ColorSet expected = kTableDefaults;
    expected[2] = 0x102030;
    EXPECT_EQ(m.savedColors(), expected);
    EXPECT_EQ(m.editColors(), expected);
    EXPECT_EQ(m.selColor(), 0);
    EXPECT_EQ(sliders(), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ((std::array<QString, 3>{m.box(0), m.box(1), m.box(2)}),
              (std::array<QString, 3>{"255", "255", "0"}));
    EXPECT_EQ(m.currentColor(), 65535u);
    EXPECT_FALSE(m.autoUpdate());
    EXPECT_EQ(m.snapshotPath(), "/shots");
    EXPECT_EQ(m.persist(), 3);
    EXPECT_FALSE(m.saveDialog());
    EXPECT_FALSE(m.invert());
    EXPECT_TRUE(m.pathEnabled());
    EXPECT_TRUE(applied.empty());
}

TEST_F(SettingsModelTest, OpeningReadsTheSnapshotOptions)
{
    s.snapshotdialog = 1;
    s.snapshotinvert = 1;
    m.load();
    EXPECT_TRUE(m.saveDialog());
    EXPECT_TRUE(m.invert());
    EXPECT_FALSE(m.pathEnabled());
    m.setSaveDialog(false);
    EXPECT_TRUE(m.pathEnabled());
    m.setSaveDialog(true);
    EXPECT_FALSE(m.pathEnabled());
}

TEST_F(SettingsModelTest, PersistenceTimeIsShownInsideTheSlidersRange)
{
    // Pairs of stored and shown: the value is held to 1..9, so 0 and -4 show 1, and 12 shows 9.
    const std::array<std::pair<std::int16_t, int>, 5> cases = {
        {{0, 1}, {3, 3}, {9, 9}, {12, 9}, {-4, 1}}};
    for (const auto& [stored, shown] : cases) {
        s.persisttime = stored;
        m.load();
        EXPECT_EQ(m.persist(), shown) << stored;
    }
}

// Each entry's components, as worked out from the table, reach the sliders and boxes; the
// entry keeps its colour, also with Autoupdate on, where the screen follows every slider.
TEST_F(SettingsModelTest, SelectingAnEntryLoadsItsComponentsAndKeepsItsColour)
{
    const std::array<std::array<int, 3>, 7> components = {{{255, 255, 0},
                                                           {128, 220, 255},
                                                           {0, 0, 0},
                                                           {255, 255, 255},
                                                           {92, 92, 92},
                                                           {0, 0, 0},
                                                           {255, 128, 128}}};
    for (bool autoUpdate : {false, true}) {
        m.load();
        m.setAutoUpdate(autoUpdate);
        // Every entry once, starting away from entry 0, which load() selects. Selecting moves
        // three components; were each move taken for a user's edit, an entry could pick up a
        // mixture, such as 92, 220, 255 on the way from CH2 trace to Grid.
        for (int i : {1, 4, 0, 6, 3, 5, 2}) {
            m.selectEntry(i);
            const auto& c = components[std::size_t(i)];
            EXPECT_EQ(m.selColor(), i);
            EXPECT_EQ(sliders(), c) << i;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m.box(k), QString::number(c[std::size_t(k)])) << i << " " << k;
            EXPECT_EQ(m.currentColor(), kTableDefaults[std::size_t(i)]) << i;
            EXPECT_EQ(m.editColors(), kTableDefaults) << i;
        }
        EXPECT_EQ(colorSetOf(s), kTableDefaults) << autoUpdate;
    }
}

TEST_F(SettingsModelTest, ASliderEditsTheSelectedEntryOnly)
{
    m.load();
    m.selectEntry(4);
    m.setSlider(1, 200);
    EXPECT_EQ(m.box(1), "200");
    EXPECT_EQ(m.currentColor(), kGridGreen200);
    ColorSet expected = kTableDefaults;
    expected[4] = kGridGreen200;
    EXPECT_EQ(m.editColors(), expected);
    // Without Autoupdate the screen keeps its colours until OK.
    EXPECT_EQ(s.colorgrid, 6052956u);
    EXPECT_TRUE(applied.empty());
    // Beyond the range the value is held at 255, and the box shows the held value, not the 400
    // asked for.
    m.setSlider(0, 400);
    EXPECT_EQ(m.slider(0), 255);
    EXPECT_EQ(m.box(0), "255");
}

TEST_F(SettingsModelTest, AutoupdateShowsTheEditAndUntickingRestoresTheOpening)
{
    m.load();
    m.selectEntry(4);
    m.setAutoUpdate(true);
    ASSERT_EQ(applied.size(), 1u);
    m.setSlider(1, 200);
    EXPECT_EQ(s.colorgrid, kGridGreen200);
    EXPECT_EQ(applied.size(), 2u);
    // Unticking puts the opening colours back into s but keeps the edit in the model, which is why
    // ticking again brings green 200 back with no slider moved.
    m.setAutoUpdate(false);
    EXPECT_EQ(colorSetOf(s), kTableDefaults);
    m.setAutoUpdate(true);
    EXPECT_EQ(s.colorgrid, kGridGreen200);
    m.accept();
    EXPECT_EQ(s.colorgrid, kGridGreen200);
    EXPECT_EQ(applied.back()[4], kGridGreen200);
}

// Typing into the red box of "Grid" (red 92), or of "CH1 trace" (red 255 already).
TEST_F(SettingsModelTest, RedBoxRules)
{
    struct Case {
        int entry;
        const char* typed;
        int slider;
        const char* box;
    };
    // Whole numbers are held to 0..255, and the box is rewritten to the plain number. In the
    // second case red is already 255, so the slider's value does not change, yet the box must
    // still go from 300 to 255.
    const Case cases[] = {
        {4, "300", 255, "255"},
        {0, "300", 255, "255"},
        {4, "-5", 0, "0"},
        {4, "17", 17, "17"},
        {4, " 42 ", 42, "42"},
        {4, "+7", 7, "7"},
        {4, "007", 7, "7"},
        {4, "99999999999999999999999", 255, "255"},
        {4, "-99999999999999999999999", 0, "0"},
        // Not whole numbers: the box keeps the text, the slider and the colour stay.
        {4, "", 92, ""},
        {4, "1.5", 92, "1.5"},
        {4, "abc", 92, "abc"},
        {4, "12abc", 92, "12abc"},
        {4, "\xd9\xa3", 92, "\xd9\xa3"}, // an Arabic-Indic digit three
    };
    for (const Case& c : cases) {
        // Loading again drops the previous case's edit, which never reached s because Autoupdate
        // is off, so each case starts from the default colours.
        m.load();
        m.selectEntry(c.entry);
        const std::uint32_t before = m.editColors()[std::size_t(c.entry)];
        m.editBox(0, QString::fromUtf8(c.typed));
        EXPECT_EQ(m.slider(0), c.slider) << c.typed;
        EXPECT_EQ(m.box(0), QString::fromUtf8(c.box)) << c.typed;
        // The mask clears the red byte and keeps green and blue: Grid with 17 typed goes from
        // 0x5C5C5C to 0x5C5C11. For a refused text the slider is still 92, so the same formula
        // demands an unchanged colour.
        EXPECT_EQ(m.editColors()[std::size_t(c.entry)], (before & 0xFFFF00u) | unsigned(c.slider))
            << c.typed;
    }
}

TEST_F(SettingsModelTest, SetAllColorsToDefaultThenOk)
{
    // Seven different values, none equal to the default in its place, so an entry that was missed
    // or written to the wrong place shows.
    const ColorSet own = {1, 2, 3, 4, 5, 6, 7};
    applyColorSet(s, own);
    m.load();
    m.selectEntry(3);
    m.setAllDefault();
    EXPECT_EQ(m.selColor(), 3);
    EXPECT_EQ(sliders(), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(colorSetOf(s), own); // nothing applied yet
    EXPECT_TRUE(applied.empty());
    m.accept();
    // The defaults as plain decimals, a second check on the sums in kTableDefaults.
    EXPECT_EQ(colorSetOf(s), (ColorSet{65535, 16768128, 0, 16777215, 6052956, 0, 8421631}));
    ASSERT_EQ(applied.size(), 1u);
}

TEST_F(SettingsModelTest, SetAllColorsToDefaultWithAutoupdateAppliesAtOnce)
{
    applyColorSet(s, {1, 2, 3, 4, 5, 6, 7});
    m.load();
    m.selectEntry(3);
    m.setAutoUpdate(true);
    m.setAllDefault();
    EXPECT_EQ(colorSetOf(s), kTableDefaults);
}

TEST_F(SettingsModelTest, CancelLeavesEverySettingAsItWas)
{
    // Starts ticked, so the four options edited below all differ from their opening values and a
    // leak of any one would show.
    s.snapshotinvert = 1;
    m.load();
    m.selectEntry(4);
    m.setAutoUpdate(true);
    m.setSlider(1, 200);
    m.setAllDefault();
    m.setSnapshotPath(QStringLiteral("/elsewhere"));
    m.setPersist(7);
    m.setSaveDialog(true);
    m.setInvert(false);
    m.reject();
    EXPECT_EQ(colorSetOf(s), kTableDefaults);
    EXPECT_EQ(applied.back(), kTableDefaults);
    EXPECT_EQ(s.snapshotpath, "/shots");
    EXPECT_EQ(s.persisttime, 3);
    EXPECT_EQ(s.snapshotdialog, 0);
    EXPECT_EQ(s.snapshotinvert, 1);
}

TEST_F(SettingsModelTest, OkWritesTheSnapshotAndPersistenceSettings)
{
    m.load();
    m.setSnapshotPath(QStringLiteral("/elsewhere"));
    m.setPersist(7);
    m.setSaveDialog(true);
    m.setInvert(true);
    m.accept();
    EXPECT_EQ(s.snapshotpath, "/elsewhere");
    EXPECT_EQ(s.persisttime, 7);
    EXPECT_EQ(s.snapshotdialog, 1);
    EXPECT_EQ(s.snapshotinvert, 1);
    // Opening again and switching both options off shows that OK writes 0 as well as 1; the first
    // round alone would pass if a ticked option could never be cleared.
    m.load();
    m.setSaveDialog(false);
    m.setInvert(false);
    m.accept();
    EXPECT_EQ(s.snapshotdialog, 0);
    EXPECT_EQ(s.snapshotinvert, 0);
}

// A folder entered that the set-up file cannot hold: OK changes nothing (neither the folder nor
// the other settings) and the dialog can say why; once the folder is fixed, OK goes through.
TEST_F(SettingsModelTest, OkRefusesAFolderTheSetupFileCannotHold)
{
    s.snapshotpath = QString::fromUtf8("/home/\u0414\u0438\u043c\u0430"); // left by an earlier run
    for (const QString& bad :
         {QString::fromUtf8("/home/\u0414\u0438\u043c\u0430/shots"), QStringLiteral("/tmp/a\nb"),
          QStringLiteral("/tmp/a\tb"), QStringLiteral(" /tmp"), QString()}) {
        m.load();
        m.setSnapshotPath(bad);
        m.setPersist(7);
        m.setInvert(true);
        m.setAllDefault();
        applied.clear();
        EXPECT_FALSE(m.snapshotPathProblem().isEmpty()) << bad.toStdString();
        EXPECT_FALSE(m.accept()) << bad.toStdString();
        EXPECT_EQ(s.snapshotpath, QString::fromUtf8("/home/\u0414\u0438\u043c\u0430"));
        EXPECT_EQ(s.persisttime, 3);
        EXPECT_EQ(s.snapshotinvert, 0);
        EXPECT_TRUE(applied.empty());
    }
    // The folder of the opening is not the user's entry: OK keeps it.
    m.load();
    m.setPersist(5);
    EXPECT_EQ(m.snapshotPathProblem(), QString());
    EXPECT_TRUE(m.accept());
    EXPECT_EQ(s.persisttime, 5);

    m.load();
    m.setSnapshotPath(QString::fromUtf8("/srv/M\u00e4rz"));
    EXPECT_TRUE(m.accept());
    EXPECT_EQ(s.snapshotpath, QString::fromUtf8("/srv/M\u00e4rz"));
}

TEST_F(SettingsModelTest, SetColDefaultAppliesTheDefaultsWithoutOpening)
{
    applyColorSet(s, {1, 2, 3, 4, 5, 6, 7});
    // No load() has run, so the model must take its own colours from the table as well as write
    // them to s, with one recolouring for the whole set.
    m.setColDefault();
    EXPECT_EQ(colorSetOf(s), kTableDefaults);
    EXPECT_EQ(m.editColors(), kTableDefaults);
    EXPECT_EQ(applied.size(), 1u);
}

} // namespace
