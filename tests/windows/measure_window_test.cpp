// The main window's measurement frame on the simulated instrument: the panel's rows, place and
// frames, the annotation boxes, the display box, and the default CH1 sine measured end to end
// with its marks on the screen.
#include "MainWindowFixture.h"

#include "display/ColorValue.h"
#include "state/MeasurementState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

// The screen picture is 576 pixels high and the panel 77: with three rows in use its top is
// 576 - 77 = 499, every missing row puts it 20 pixels lower, and with none it sits at 577.
constexpr int kTopThreeRows = 499;
constexpr int kTopNoRows = 577;
constexpr std::array<int, 3> kRowTop{12, 32, 52};
constexpr int kPanelLeft = 256;

// A panel text back as a number: "-125.0mV " -> -0.125, "9.993MHz " -> 9.993e6.
std::optional<double> panelValue(QString text, const QString& unit)
{
    if (!text.endsWith(QLatin1Char(' '))) return std::nullopt;
    text.chop(1);
    if (!text.endsWith(unit)) return std::nullopt;
    text.chop(unit.size());
    double scale = 1;
    const QString prefixes = QStringLiteral("pnumkMG");
    const double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9};
    if (!text.isEmpty()) {
        const auto p = prefixes.indexOf(text.back());
        if (p >= 0) {
            scale = factors[p];
            text.chop(1);
        }
    }
    bool ok = false;
    const double v = QLocale::system().toDouble(text, &ok);
    if (!ok) return std::nullopt;
    return v * scale;
}

// A value with one decimal as the panel writes it in the user's number format.
QString decimal(const char* intPart, const char* fraction)
{
    return QString::fromLatin1(intPart) + QLocale::system().decimalPoint() +
           QString::fromLatin1(fraction);
}

class MeasureWindow : public MainWindowFixture {
protected:
    void selectSlots(const std::array<const char*, 3>& selection)
    {
        for (std::size_t i = 0; i < 3; ++i) {
            ui.cmbMeas[i]->setCurrentText(QString::fromLatin1(selection[i]));
            ASSERT_EQ(ui.cmbMeas[i]->currentText(), QString::fromLatin1(selection[i]));
        }
    }
    // Result texts that name their channel and field: "c1f6" is the CH1 peak to peak.
    void nameResults()
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int f = 0; f < measFieldCount; ++f)
                st->measText[ch][f] =
                    f == MeasMid ? QString() : QStringLiteral("c%1f%2").arg(ch + 1).arg(f);
    }
    std::array<bool, 3> annoBoxes() const
    {
        return {ui.chkMeasAnno[0]->isChecked(), ui.chkMeasAnno[1]->isChecked(),
                ui.chkMeasAnno[2]->isChecked()};
    }
    std::array<QString, 3> stars() const
    {
        return {ui.lblAnnoMark[0]->text(), ui.lblAnnoMark[1]->text(), ui.lblAnnoMark[2]->text()};
    }
    // A left mouse button going down or up on the middle of an annotation box's indicator.
    void mouseOnBox(int index, QEvent::Type type)
    {
        QCheckBox* box = ui.chkMeasAnno[std::size_t(index)];
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QPoint at =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box).center();
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
        QMouseEvent e(type, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    }
    // Ticks while `more` holds, at most `limit` ticks; true when it stopped holding.
    bool tickWhile(const std::function<bool()>& more, int limit = 100)
    {
        for (int i = 0; i < limit && more(); ++i) tick();
        return !more();
    }
    // Runs the acquisition at a time base until both channels have data and CH1 has been
    // analysed, then lets the levels settle over a few more sweeps.
    void acquireAndSettle(int timeBaseIndex)
    {
        ui.seltimediv->setCurrentIndex(timeBaseIndex);
        ASSERT_EQ(ui.seltimediv->currentIndex(), timeBaseIndex);
        ASSERT_TRUE(tickWhile([this] {
            return !(st->dataValidCH1 && st->dataValidCH2 &&
                     !st->measText[measCH1][MeasPeakToPeak].isEmpty());
        })) << "state "
            << st->scopeState.toStdString();
        ticks(6);
    }
    QImage panelPicture() const { return ui.picMeasure->grab().toImage(); }
    QRgb grid() const { return toQRgb(st->colorgrid); }
    QRgb background() const { return toQRgb(st->colorbgnd); }
    QRgb anno() const { return toQRgb(st->colorannos); }
    // Pixels of the screen picture in a colour: in one row of it, or all.
    int pixelsOf(QRgb color, std::optional<int> pictureRow = std::nullopt) const
    {
        const QImage& img = ui.Picture1->image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            if (pictureRow && y != *pictureRow) continue;
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == color) ++n;
        }
        return n;
    }
};

// ---- rows, placement and frames ----

struct RowsCase {
    const char* name;
    std::array<const char*, 3> selection;
    int rows;
    std::array<const char*, 3> shortNames; // of the rows in use, top down
    std::array<int, 3> fields;             // result field each row in use shows
};

void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelRows : public MeasureWindow, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(PanelRows, UsedSlotsMoveUpAndThePanelSinksByTheRowsLeftOut)
{
    const RowsCase& c = GetParam();
    startUp();
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots(c.selection));
    nameResults();
    w->showmeasurement();

    EXPECT_FALSE(ui.picMeasure->isHidden());
    EXPECT_EQ(ui.picMeasure->x(), kPanelLeft);
    EXPECT_EQ(ui.picMeasure->y(), c.rows == 0 ? kTopNoRows : kTopThreeRows + 20 * (3 - c.rows));
    EXPECT_EQ(ui.picMeasure->size(), QSize(180, 77));

    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        const bool used = int(k) < c.rows;
        EXPECT_EQ(ui.lblMeas[k]->isHidden(), !used);
        EXPECT_EQ(ui.txtMeasCH1[k]->isHidden(), !used);
        EXPECT_EQ(ui.txtMeasCH2[k]->isHidden(), !used);
        EXPECT_TRUE(ui.lblAnnoMark[k]->text().isEmpty());
        if (used) {
            EXPECT_EQ(ui.lblMeas[k]->text(), QString::fromLatin1(c.shortNames[k]));
            EXPECT_EQ(ui.txtMeasCH1[k]->text(), QStringLiteral("c1f%1 ").arg(c.fields[k]));
            EXPECT_EQ(ui.txtMeasCH2[k]->text(), QStringLiteral("c2f%1 ").arg(c.fields[k]));
        } else {
            EXPECT_TRUE(ui.lblMeas[k]->text().isEmpty());
            EXPECT_TRUE(ui.txtMeasCH1[k]->text().isEmpty());
            EXPECT_TRUE(ui.txtMeasCH2[k]->text().isEmpty());
        }
    }
}

TEST_P(PanelRows, PaintsTheBorderAndFramesOnlyTheRowsInUse)
{
    const RowsCase& c = GetParam();
    startUp();
    ASSERT_NE(grid(), background());
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots(c.selection));
    nameResults();
    w->showmeasurement();
    const QImage img = panelPicture();
    ASSERT_EQ(img.size(), QSize(180, 77));

    // Double border, open at the bottom: outer lines at x 2 and 177 and y 2, inner ones at
    // x 4 and 175 and y 4; nothing between or outside them.
    for (int x : {2, 4, 175, 177}) EXPECT_EQ(img.pixel(x, 70), grid()) << "x " << x;
    for (int x : {1, 3, 176, 178}) EXPECT_EQ(img.pixel(x, 70), background()) << "x " << x;
    for (int y : {2, 4}) EXPECT_EQ(img.pixel(150, y), grid()) << "y " << y;
    for (int y : {1, 3}) EXPECT_EQ(img.pixel(150, y), background()) << "y " << y;
    EXPECT_EQ(img.pixel(2, 76), grid());
    EXPECT_EQ(img.pixel(90, 76), background());

    // Each result label of a row in use is framed from 2 pixels above and left of it to 1
    // pixel beyond its right and bottom edge.
    for (std::size_t k = 0; k < 3; ++k) {
        for (const QLabel* l : {ui.txtMeasCH1[k], ui.txtMeasCH2[k]}) {
            SCOPED_TRACE(l->objectName().toStdString());
            const QRect g = l->geometry();
            ASSERT_EQ(g.top(), kRowTop[k]);
            const QRgb expected = int(k) < c.rows ? grid() : background();
            const int midX = g.left() + g.width() / 2, midY = g.top() + g.height() / 2;
            EXPECT_EQ(img.pixel(g.left() - 2, midY), expected);
            EXPECT_EQ(img.pixel(g.left() + g.width(), midY), expected);
            EXPECT_EQ(img.pixel(midX, g.top() - 2), expected);
            EXPECT_EQ(img.pixel(midX, g.top() + g.height()), expected);
            EXPECT_EQ(img.pixel(g.left() - 1, midY), background());
            EXPECT_EQ(img.pixel(g.left() + g.width() + 1, midY), background());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, PanelRows,
    ::testing::Values(
        RowsCase{"AllEmpty", {"---", "---", "---"}, 0, {}, {}},
        RowsCase{"OnlySlotTwo", {"---", "---", "Vpp"}, 1, {"Vpp"}, {6}},
        RowsCase{"OnlySlotZero", {"VAmpl-", "---", "---"}, 1, {"Ampl-"}, {3}},
        RowsCase{"GapInTheMiddle", {"VMax", "---", "Period"}, 2, {"Vmax", "T"}, {0, 10}},
        RowsCase{"GapAtTheTop", {"---", "tPuls-", "VRMS"}, 2, {"tp-", "Vrms"}, {14, 7}},
        RowsCase{"AllThree", {"Frequency", "tRise", "VMean"}, 3, {"f", "tr", "Vmean"}, {9, 11, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasureWindow, DisabledChannelShowsNothingAndAMissingResultShowsDashes)
{
    startUp();
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots({"VMax", "---", "---"}));
    const struct {
        bool on1, on2;
        const char* text1;
        const char* text2;
        const char* shown1;
        const char* shown2;
    } cases[] = {
        {true, true, "1.5V", "", "1.5V ", "--- "},
        {false, true, "1.5V", "2.5V", " ", "2.5V "},
        {true, false, "", "2.5V", "--- ", " "},
        {false, false, "", "", " ", " "},
    };
    for (const auto& c : cases) {
        ui.ch1enable->setChecked(c.on1);
        ui.ch2enable->setChecked(c.on2);
        st->measText[measCH1][MeasVMax] = QString::fromLatin1(c.text1);
        st->measText[measCH2][MeasVMax] = QString::fromLatin1(c.text2);
        w->showmeasurement();
        EXPECT_EQ(ui.txtMeasCH1[0]->text(), QString::fromLatin1(c.shown1))
            << c.on1 << c.on2 << " '" << c.text1 << "'";
        EXPECT_EQ(ui.txtMeasCH2[0]->text(), QString::fromLatin1(c.shown2))
            << c.on1 << c.on2 << " '" << c.text2 << "'";
    }
}

TEST_F(MeasureWindow, SelectionAndDisplayBoxShowAtTheNextRefresh)
{
    startUp();
    EXPECT_TRUE(ui.picMeasure->isHidden()); // until the first refresh with the display box
    ui.Check1->setChecked(true);
    EXPECT_TRUE(ui.picMeasure->isHidden());
    ASSERT_NO_FATAL_FAILURE(selectSlots({"VMax", "---", "---"}));
    nameResults();
    w->showmeasurement();
    ASSERT_FALSE(ui.picMeasure->isHidden());
    ASSERT_EQ(ui.lblMeas[0]->text(), "Vmax");

    ASSERT_NO_FATAL_FAILURE(selectSlots({"Vpp", "tFall", "---"}));
    EXPECT_EQ(ui.lblMeas[0]->text(), "Vmax");
    EXPECT_TRUE(ui.lblMeas[1]->isHidden());
    w->showmeasurement();
    EXPECT_EQ(ui.lblMeas[0]->text(), "Vpp");
    EXPECT_EQ(ui.lblMeas[1]->text(), "tf");
    EXPECT_EQ(ui.txtMeasCH2[1]->text(), "c2f12 ");
    EXPECT_EQ(ui.picMeasure->y(), kTopThreeRows + 20);

    ui.Check1->setChecked(false);
    EXPECT_FALSE(ui.picMeasure->isHidden());
    w->showmeasurement();
    EXPECT_TRUE(ui.picMeasure->isHidden());
}

// ---- annotation boxes ----

struct PressCase {
    const char* name;
    std::array<bool, 3> before;
    int pressed;
    std::array<bool, 3> whileDown; // the others cleared at once, the pressed one as it was
    std::array<bool, 3> after;     // the pressed one toggled when the click completes
};

void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnnotationPress : public MeasureWindow, public ::testing::WithParamInterface<PressCase> {};

TEST_P(AnnotationPress, ClearsTheOtherBoxesAtOnceAndRefreshesBeforeTheToggle)
{
    const PressCase& c = GetParam();
    startUp();
    w->show();
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots({"VMax", "Vpp", "VMin"}));
    for (std::size_t i = 0; i < 3; ++i) ui.chkMeasAnno[i]->setChecked(c.before[i]);
    ASSERT_EQ(annoBoxes(), c.before);
    // A flat sweep per channel, so that the analysis the press runs can be read back.
    st->mvCH1.fill(250.0);
    st->mvCH2.fill(-125.0);

    mouseOnBox(c.pressed, QEvent::MouseButtonPress);
    EXPECT_EQ(annoBoxes(), c.whileDown);
    EXPECT_EQ(st->measRec[measCH1][MeasVMax], 250.0);
    EXPECT_EQ(st->measRec[measCH2][MeasVMin], -125.0);
    EXPECT_EQ(ui.txtMeasCH1[0]->text(), decimal("250", "0mV "));
    EXPECT_EQ(ui.txtMeasCH1[1]->text(), decimal("0", "0V "));
    EXPECT_EQ(ui.txtMeasCH2[2]->text(), decimal("-125", "0mV "));
    // The star went with the refresh of the press.
    std::array<QString, 3> expectedStars;
    for (std::size_t i = 0; i < 3; ++i) expectedStars[i] = c.whileDown[i] ? "*" : "";
    EXPECT_EQ(stars(), expectedStars);

    mouseOnBox(c.pressed, QEvent::MouseButtonRelease);
    EXPECT_EQ(annoBoxes(), c.after);
    EXPECT_EQ(stars(), expectedStars); // the click itself does not refresh
    w->showmeasurement();
    for (std::size_t i = 0; i < 3; ++i) expectedStars[i] = c.after[i] ? "*" : "";
    EXPECT_EQ(stars(), expectedStars);
}

INSTANTIATE_TEST_SUITE_P(Boxes, AnnotationPress,
                         ::testing::Values(PressCase{"OtherCheckedBelow",
                                                     {true, false, false},
                                                     2,
                                                     {false, false, false},
                                                     {false, false, true}},
                                           PressCase{"OtherCheckedAbove",
                                                     {false, false, true},
                                                     0,
                                                     {false, false, false},
                                                     {true, false, false}},
                                           PressCase{"NoneChecked",
                                                     {false, false, false},
                                                     1,
                                                     {false, false, false},
                                                     {false, true, false}},
                                           PressCase{"PressedOneChecked",
                                                     {false, true, false},
                                                     1,
                                                     {false, true, false},
                                                     {false, false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasureWindow, CheckingABoxWithoutTheMouseClearsTheOthers)
{
    startUp();
    ui.chkMeasAnno[0]->setChecked(true);
    ui.chkMeasAnno[2]->click(); // as the space bar does
    EXPECT_EQ(annoBoxes(), (std::array<bool, 3>{false, false, true}));
    ui.chkMeasAnno[2]->setChecked(false);
    EXPECT_EQ(annoBoxes(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(MeasureWindow, StarFollowsTheRowOfTheAnnotatedSlot)
{
    startUp();
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots({"---", "VRMS", "tRise"}));
    nameResults();
    ui.chkMeasAnno[2]->setChecked(true);
    w->showmeasurement();
    EXPECT_EQ(stars(), (std::array<QString, 3>{"", "*", ""}));
    EXPECT_EQ(ui.lblMeas[1]->text(), "tr");
    EXPECT_EQ(w->measurementPanel().annotatedRow, 1);
}

// ---- the display box during acquisition ----

TEST_F(MeasureWindow, ClearedDisplayBoxStopsTheAnalysisAndHidesThePanel)
{
    startUp();
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots({"VMax", "---", "---"}));
    ASSERT_NO_FATAL_FAILURE(acquireAndSettle(10));
    ASSERT_FALSE(ui.picMeasure->isHidden());
    // The default sine peaks near +500 mV.
    ASSERT_NEAR(st->measRec[measCH1][MeasVMax], 500.0, 25.0);

    ui.Check1->setChecked(false);
    // 0 V at the trigger moment, so that the trigger still arrives, and 300 mV after it.
    sim->setSignal(1, [](double t) { return t <= 0 ? 0.0 : 300.0; });
    const auto kept = st->measRec;
    const auto keptText = st->measText;
    ticks(10);
    // New sweeps came in (the trace now sits at 300 mV) but none was analysed.
    EXPECT_NEAR(st->mvCH1[320], 300.0, 5.0);
    EXPECT_EQ(st->measRec, kept);
    EXPECT_EQ(st->measText, keptText);
    EXPECT_TRUE(ui.picMeasure->isHidden());

    ui.Check1->setChecked(true);
    ticks(6);
    EXPECT_NEAR(st->measRec[measCH1][MeasVMax], 300.0, 5.0);
    EXPECT_FALSE(ui.picMeasure->isHidden());
    EXPECT_EQ(ui.lblMeas[0]->text(), "Vmax");
    const auto shown = panelValue(ui.txtMeasCH1[0]->text(), QStringLiteral("V"));
    ASSERT_TRUE(shown) << ui.txtMeasCH1[0]->text().toStdString();
    EXPECT_NEAR(*shown, 0.300, 0.005);
}

// ---- the default CH1 sine end to end ----

struct SineCase {
    const char* name;
    int timeBaseIndex;
    const char* timeBase;
    double ptsPerSecond; // 64 points per division
    double periodPoints; // 100 ns at the time base
};

void PrintTo(const SineCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultSine : public MeasureWindow, public ::testing::WithParamInterface<SineCase> {
protected:
    DefaultSine() { config.noiseMv = sim::SimConfig{}.noiseMv; }
};

TEST_P(DefaultSine, ReadsOneVoltPeakToPeakAndTenMegahertz)
{
    const SineCase& c = GetParam();
    ASSERT_GT(config.noiseMv, 0.0);
    startUp();
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots({"Vpp", "Frequency", "---"}));
    ASSERT_NO_FATAL_FAILURE(acquireAndSettle(c.timeBaseIndex));
    ASSERT_EQ(ui.seltimediv->currentText(), QString::fromLatin1(c.timeBase));
    ASSERT_DOUBLE_EQ(st->ptsPerSecond, c.ptsPerSecond);

    const MeasRecord& r = st->measRec[measCH1];
    EXPECT_NEAR(r[MeasPeakToPeak], 1000.0, 30.0);
    EXPECT_NEAR(r[MeasPeriod], c.periodPoints, 0.01 * c.periodPoints);
    EXPECT_NEAR(r[MeasFrequency] * st->ptsPerSecond, 10e6, 0.1e6);

    EXPECT_EQ(ui.lblMeas[0]->text(), "Vpp");
    EXPECT_EQ(ui.lblMeas[1]->text(), "f");
    const auto vpp = panelValue(ui.txtMeasCH1[0]->text(), QStringLiteral("V"));
    const auto f = panelValue(ui.txtMeasCH1[1]->text(), QStringLiteral("Hz"));
    ASSERT_TRUE(vpp) << ui.txtMeasCH1[0]->text().toStdString();
    ASSERT_TRUE(f) << ui.txtMeasCH1[1]->text().toStdString();
    // Four significant characters, the rest cut off.
    EXPECT_NEAR(*vpp, r[MeasPeakToPeak] / 1000, 0.002);
    EXPECT_LE(*vpp, r[MeasPeakToPeak] / 1000 + 1e-9);
    EXPECT_NEAR(*f, r[MeasFrequency] * st->ptsPerSecond, 0.01e6);
    EXPECT_NEAR(*f, 10e6, 0.1e6);
    EXPECT_EQ(ui.picMeasure->y(), kTopThreeRows + 20);
}

INSTANTIATE_TEST_SUITE_P(
    TimeBases, DefaultSine,
    ::testing::Values(SineCase{"FiftyNanosecondsPerDiv", 10, "50ns/div", 1.28e9, 128.0},
                      SineCase{"TwentyNanosecondsPerDiv", 11, "20ns/div", 3.2e9, 320.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- marks of the annotated slot on the screen ----

enum class Expect { Lines, Ellipses, Nothing };

struct MarkCase {
    const char* name;
    bool defaultSignals; // otherwise both inputs a step to 200 mV without noise
    std::array<const char*, 3> selection;
    int annotated;
    int row; // where the annotated slot's results are shown
    Expect marks;
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenMarks : public MeasureWindow, public ::testing::WithParamInterface<MarkCase> {
protected:
    ScreenMarks()
    {
        if (GetParam().defaultSignals) {
            config.noiseMv = sim::SimConfig{}.noiseMv;
        } else {
            // 0 V at the trigger moment, 200 mV after it: at most one crossing.
            config.ch1 = config.ch2 = [](double t) { return t <= 0 ? 0.0 : 200.0; };
            config.noiseMv = 0.0;
        }
    }
};

TEST_P(ScreenMarks, AnnotatedSlotIsMarkedOnTheScreen)
{
    const MarkCase& c = GetParam();
    startUp();
    ASSERT_NE(anno(), toQRgb(st->colorch1));
    ui.Check1->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(selectSlots(c.selection));
    ui.chkMeasAnno[std::size_t(c.annotated)]->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(acquireAndSettle(10)); // 50ns/div: a period of 10 MHz is 128 points
    ASSERT_EQ(w->measurementPanel().annotatedRow, c.row);
    std::array<QString, 3> expectedStars;
    expectedStars[std::size_t(c.row)] = "*";
    EXPECT_EQ(stars(), expectedStars);

    const MeasMarks& m = w->measurementMarks();
    const int left = st->screenLeft, top = st->screenTop;
    switch (c.marks) {
    case Expect::Lines: {
        // Vpp: dotted lines across the screen at the peaks, +-500 mV at 0.32 pixels per mV
        // about row 256: rows 96 and 416.
        ASSERT_NEAR(st->pxPerMvCH1, 0.32, 1e-9);
        for (const MeasMark* mark : {&m.markCH1A, &m.markCH1B}) {
            EXPECT_EQ(mark->x1, 1);
            EXPECT_EQ(mark->x2, 639);
            EXPECT_EQ(mark->y1, mark->y2);
        }
        EXPECT_NEAR(m.markCH1A.y1, 96, 4);
        EXPECT_NEAR(m.markCH1B.y1, 416, 4);
        // Every other pixel of the line is drawn.
        EXPECT_GE(pixelsOf(anno(), top + m.markCH1A.y1), 300);
        EXPECT_GE(pixelsOf(anno(), top + m.markCH1B.y1), 300);
        break;
    }
    case Expect::Ellipses: {
        // Frequency: 8 x 8 ellipses on the trace at the first and third crossing of the 50 %
        // level, one period apart, where the sine passes 0 V on row 256.
        for (const MeasMark* mark : {&m.markCH1A, &m.markCH1B}) {
            EXPECT_EQ(mark->x2 - mark->x1, 8);
            EXPECT_EQ(mark->y2 - mark->y1, 8);
            EXPECT_NEAR(mark->y1 + 4, 256, 4);
            EXPECT_EQ(ui.Picture1->image().pixel(left + mark->x1 + 4, top + mark->y1 + 4), anno())
                << "mark at " << mark->x1 << ", " << mark->y1;
        }
        EXPECT_NEAR(m.markCH1B.x1 - m.markCH1A.x1, 128, 3);
        break;
    }
    case Expect::Nothing:
        EXPECT_EQ(ui.txtMeasCH1[std::size_t(c.row)]->text(), "--- ");
        EXPECT_EQ(ui.txtMeasCH2[std::size_t(c.row)]->text(), "--- ");
        // The row below holds a valid result, and the traces are on the screen.
        EXPECT_EQ(ui.txtMeasCH1[std::size_t(c.row) + 1]->text(), decimal("200", "0mV "));
        EXPECT_GT(pixelsOf(toQRgb(st->colorch1)), 0);
        EXPECT_EQ(pixelsOf(anno()), 0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Annotation, ScreenMarks,
    ::testing::Values(
        MarkCase{"VppLines", true, {"Vpp", "Frequency", "---"}, 0, 0, Expect::Lines},
        MarkCase{
            "FrequencyAfterAnEmptySlot", true, {"---", "Vpp", "Frequency"}, 2, 1, Expect::Ellipses},
        // The frequency of a single step is undetermined; the row below it holds a valid
        // VMax, so only the row of the annotated slot decides.
        MarkCase{
            "UndeterminedFrequency", false, {"---", "Frequency", "VMax"}, 1, 0, Expect::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Every row name and the widest results fit their boxes in the panel's face, so that no text is
// cut ("Vmean" once showed as "Vmear").
TEST_F(MeasureWindow, PanelTextsFitTheirBoxes)
{
    createWindow();
    const QStringList names{"Vmax",  "Vmin", "Vpp", "Ampl+", "Ampl-", "Ampl", "Vrms",
                            "Vmean", "f",    "T",   "tr",    "tf",    "tp+",  "tp-"};
    const QString point = QLocale::system().decimalPoint();
    QStringList results{"--- ", "-inf- "};
    for (const char* tail : {"mV ", "uV ", "MHz ", "kHz ", "ms ", "us ", "ns ", "ps "})
        results << "-888" + point + "8" + QString::fromLatin1(tail);
    for (int k = 0; k < 3; ++k) {
        const QLabel* name = ui.lblMeas[std::size_t(k)];
        EXPECT_GE(name->font().pixelSize(), 7) << "still legible";
        for (const QString& n : names)
            EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(n), name->width())
                << n.toStdString();
        for (const QLabel* box : {ui.txtMeasCH1[std::size_t(k)], ui.txtMeasCH2[std::size_t(k)]})
            for (const QString& r : results)
                EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(r), box->width())
                    << r.toStdString();
    }
}

} // namespace
