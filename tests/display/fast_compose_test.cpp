// The fast composition against the plain one: two screens driven through the same random states
// and whole point-by-point sweeps, with settings changed in the middle of sweeps, must hold the
// same compDC, the same trace surfaces and give the same picture after every single draw.
#include "ScreenFixture.h"

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace kamre::test {
namespace {

// The first differing pixel of two images of one size, as text; empty when they are equal.
std::string firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return "sizes differ";
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) == 0) continue;
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                std::ostringstream s;
                s << "(" << x << ", " << y << ") " << std::hex << a.pixel(x, y) << " vs "
                  << b.pixel(x, y);
                return s.str();
            }
        }
    }
    return {};
}

class FastCompose : public ::testing::Test {
protected:
    FastCompose() : st(std::make_unique<InstrumentState>()) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    std::uint32_t anyColor() { return colorValue(pick(0, 255), pick(0, 255), pick(0, 255)); }

    // Colours, scales, delays, cursors, marks, trigger line and switches at random; traces
    // and history are kept.
    void randomSettings()
    {
        InstrumentState& s = *st;
        s.colorbgnd = chance(70) ? valueOf(bgRgb) : anyColor();
        s.colorgrid = chance(80) ? valueOf(gridRgb) : anyColor();
        s.colorch1 = chance(10) ? s.colorbgnd : anyColor();
        s.colorch2 = chance(10) ? s.colorbgnd : anyColor();
        s.colorcursor = anyColor();
        s.colorannos = anyColor();
        s.persisttime = static_cast<std::int16_t>(pick(0, 9));
        s.pointSweep = chance(80);
        s.cursorMode = static_cast<std::int16_t>(pick(0, 6));
        s.cursorChannel = static_cast<std::int16_t>(pick(1, 2));
        s.intcr1vpos = static_cast<std::int16_t>(pick(-20, 530));
        s.intcr2vpos = static_cast<std::int16_t>(pick(-20, 530));
        s.intcr1hpos = static_cast<std::int16_t>(pick(-20, 660));
        s.intcr2hpos = static_cast<std::int16_t>(pick(-20, 660));
        s.trigpos1 = static_cast<std::int16_t>(pick(1000, 3000));
        s.trigpos2 = static_cast<std::int16_t>(pick(1000, 3000));
        s.pxPerCodeCH1 = pick(1, 8) / 8.0;
        s.pxPerCodeCH2 = pick(1, 8) / 8.0;
        s.dataValidCH2 = chance(85);
        // A delay changed since the acquisition shifts the stored traces sideways.
        s.delayPtsCH1 = chance(20) ? pick(-30, 30) : 0;
        s.delayPtsCH2 = chance(20) ? pick(-30, 30) : 0;

        in.ch1enable = chance(80);
        in.ch2enable = chance(70);
        in.persist = chance(60);
        in.eyeon = chance(25);
        in.gridenable = chance(70);
        in.Check1 = chance(70);
        for (std::size_t k = 0; k < 3; ++k) {
            in.chkMeasAnno[k] = chance(40);
            in.cmbMeas[k] = pick(0, 14);
        }
        const char* texts[] = {"1.00V ", "--- ", "-inf- "};
        in.annoTextCH1 = QString::fromLatin1(texts[pick(0, 2)]);
        in.annoTextCH2 = QString::fromLatin1(texts[pick(0, 2)]);
        for (Mark* m : {&in.markCH1A, &in.markCH1B, &in.markCH2A, &in.markCH2B})
            *m = {pick(-10, 650), pick(-10, 520), pick(-10, 650), pick(-10, 520)};
        in.waitingForTrigger = chance(10);
        in.trigsource = QString::fromLatin1(chance(45) ? "TRIG1" : chance(80) ? "TRIG2" : "");
        in.showTrigLine = chance(50);
        mask = chance(80) ? std::uint8_t{DrawAll} : static_cast<std::uint8_t>(pick(0, 15));
    }

    // What the settings dialog and the panel's handlers do after new settings.
    void applySettings()
    {
        for (Screen* s : {&fast, &plain}) s->colorupdate(*st, in);
    }

    void sample(int ch, int i, std::int16_t code)
    {
        (ch == 1 ? st->samplesCH1 : st->samplesCH2)[static_cast<std::size_t>(i)] = code;
    }

    // A new sample per channel at point i, a random walk with now and then a jump.
    void acquire(int i)
    {
        for (int ch = 1; ch <= 2; ++ch) {
            int& level = walk[static_cast<std::size_t>(ch - 1)];
            level += chance(3) ? pick(-1500, 1500) : pick(-40, 40);
            level = std::clamp(level, -2500, 2500);
            sample(ch, i, static_cast<std::int16_t>(2048 + level));
        }
        for (Screen* s : {&fast, &plain}) {
            s->refreshCH1(*st, static_cast<std::int16_t>(i));
            s->refreshCH2(*st, static_cast<std::int16_t>(i));
        }
    }

    // Draws on both screens and compares every surface and the pictures.
    void drawAndCompare(const char* what)
    {
        const DrawResult f = fast.draw(*st, in, mask);
        const DrawResult p = plain.draw(*st, in, mask);
        lastFast = f;
        ASSERT_EQ(f.drawn, p.drawn) << what;
        if (!f.drawn) return;
        // The fast screen's picture is only ever given what its draws changed.
        fast.copyToPicture(shown, *st, f.changed);
        plain.copyToPicture(plainPicture, *st);
        ++draws;
        std::string d = firstDifference(fast.compDC(), plain.compDC());
        ASSERT_EQ(d, "") << what << ": compDC, draw " << draws;
        for (int ch = 1; ch <= 2; ++ch) {
            d = firstDifference(fast.traceDC(ch), plain.traceDC(ch));
            ASSERT_EQ(d, "") << what << ": traceDC(" << ch << "), draw " << draws;
        }
        d = firstDifference(shown, plainPicture);
        ASSERT_EQ(d, "") << what << ": picture, draw " << draws;
    }

    // One point-by-point sweep as the acquisition runs it, from point `from` on, with new
    // settings at point changeAt (none when 0); then the history moves on.
    void sweep(int from, int changeAt)
    {
        for (int i = from; i <= 640; ++i) {
            acquire(i);
            in.currentPoint = static_cast<std::int16_t>(i);
            if (i == changeAt) {
                randomSettings();
                if (chance(70)) applySettings();
                if (chance(30))
                    for (Screen* s : {&fast, &plain}) s->makegrid(*st, in);
            }
            drawAndCompare("sweep");
            if (HasFatalFailure()) return;
        }
        for (Screen* s : {&fast, &plain}) s->movepersistance();
        // The CH2-only sweep draws once, after its last point.
        in.currentPoint = 641;
        drawAndCompare("after the sweep");
    }

    void start(unsigned seed)
    {
        rng.seed(seed);
        InstrumentState& s = *st;
        s.displayReady = true;
        s.scopeState = QStringLiteral("scope");
        s.screenLeft = 30;
        s.screenTop = 20;
        s.traceWidth = 1;
        s.centerCodeCH1 = s.centerCodeCH2 = 2048;
        s.inputFactorCH1 = s.inputFactorCH2 = 1.0;
        s.gndRowCH1 = s.gndRowCH2 = 256;
        s.samplesCH1.fill(2048);
        s.samplesCH2.fill(2048);
        s.dataValidCH1 = true;
        randomSettings();
        mask = DrawAll;
        applySettings();
        for (Screen* sc : {&fast, &plain}) sc->makegrid(*st, in);
        shown = QImage(704, 576, QImage::Format_RGB32);
        shown.fill(Qt::black);
        plainPicture.fill(Qt::black);
        drawAndCompare("start");
    }

    std::mt19937 rng;
    std::unique_ptr<InstrumentState> st;
    ScreenInputs in;
    std::uint8_t mask = DrawAll;
    Screen fast{704, 576, Composer::Fast};
    Screen plain{704, 576, Composer::Plain};
    QImage shown;
    QImage plainPicture{704, 576, QImage::Format_RGB32}; // the whole area copied at every draw
    std::array<int, 2> walk{};
    int draws = 0;
    DrawResult lastFast; // the fast screen's latest draw
};

// Traces over the channels (a reference that stays, a math trace that follows every new point)
// leave the fast composition's pictures those of the plain one, drawn with them, and so does
// taking them away.
TEST_F(FastCompose, OverlayTracesDrawnOverWhatChanged)
{
    for (unsigned seed = 4; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        OverlayTrace ref;
        ref.rgb = qRgb(255, 160, 64);
        for (int x = 1; x <= 640; ++x)
            ref.points.push_back({x, 256 + int(std::lround(200 * std::sin(x * 0.03)))});
        const auto overlays = [&](std::vector<OverlayTrace> t) {
            for (Screen* sc : {&fast, &plain}) sc->setOverlayTraces(t);
        };
        overlays({ref});
        sweep(1, 0);
        if (HasFatalFailure()) return;
        for (int i = 1; i <= 640; ++i) {
            acquire(i);
            in.currentPoint = static_cast<std::int16_t>(i);
            OverlayTrace math;
            math.rgb = qRgb(255, 64, 255);
            for (int x = 1; x <= 639; ++x)
                math.points.push_back({x, 512 - (st->samplesCH1[std::size_t(x)] >> 3)});
            overlays({ref, math});
            drawAndCompare("math");
            if (HasFatalFailure()) return;
        }
        overlays({});
        sweep(1, 320);
        if (HasFatalFailure()) return;
    }
}

// A math trace over a reference as a slow sweep moves it: at every new point the math trace's
// point jumps far (its old segments must go), now and then with its first and last column
// (0 and 640), a point of the reference under it, a point moved sideways or off the graticule
// elsewhere; once many points at a time, once another colour; it appears in the middle of the
// first sweep and goes in the middle of the second. With channels, history or dots, or none:
// the fast pictures stay the plain ones, and a draw that moved a few points composed parts.
TEST_F(FastCompose, MathOverlayMovedPointByPoint)
{
    struct Case {
        bool channels, persist, eyeon;
    };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, false, false}};
    unsigned seed = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << " persist " << c.persist
                                        << " eyeon " << c.eyeon);
        start(++seed);
        st->pointSweep = true;
        st->dataValidCH2 = true;
        st->delayPtsCH1 = st->delayPtsCH2 = 0;
        in.ch1enable = in.ch2enable = c.channels;
        in.persist = c.persist;
        in.eyeon = c.eyeon;
        in.waitingForTrigger = false;
        mask = DrawAll;
        applySettings();

        OverlayTrace ref, math;
        ref.rgb = qRgb(255, 160, 64);
        math.rgb = qRgb(255, 64, 255);
        for (int x = 0; x <= 640; ++x) {
            ref.points.push_back({x, 256 + int(std::lround(150 * std::sin(x * 0.02)))});
            math.points.push_back({x, 256});
        }
        // A first sweep with the reference alone, so that every point of the traces has been
        // acquired once.
        for (Screen* sc : {&fast, &plain}) sc->setOverlayTraces({ref});
        sweep(1, 0);
        if (HasFatalFailure()) return;
        bool mathShown = false;
        for (int n = 0; n < 2; ++n) {
            for (int i = 1; i <= 640; ++i) {
                acquire(i);
                in.currentPoint = static_cast<std::int16_t>(i);
                const bool wasShown = mathShown;
                mathShown = n == 0 ? i > 300 : i <= 400;
                const std::vector<OverlayTrace> drawnBefore = fast.overlayTraces();
                // Far up and far down in turn, a little off each time.
                auto& p = math.points[std::size_t(i)];
                p.y = (i + n) % 2 ? 20 + pick(0, 9) : 490 + pick(0, 9);
                if (i % 40 == 0) {
                    math.points.front().y = pick(0, 512);
                    math.points.back().y = pick(0, 512);
                }
                if (i % 70 == 0) ref.points[std::size_t(640 - i)].y = pick(0, 512);
                if (i % 90 == 0) math.points[std::size_t(pick(1, 639))].y = pick(-40, 560);
                if (i % 110 == 0) math.points[std::size_t(i)].x = i + pick(-25, 25);
                if (i == 150)
                    for (auto& q : math.points) q.y = 511 - q.y;
                math.rgb = n == 1 && i > 200 ? qRgb(64, 255, 64) : qRgb(255, 64, 255);
                std::vector<OverlayTrace> shownNow{ref};
                if (mathShown) shownNow.push_back(math);
                for (Screen* sc : {&fast, &plain}) sc->setOverlayTraces(shownNow);
                drawAndCompare("math point");
                if (HasFatalFailure()) return;
                // Points of a trace that stayed: only parts composed, except where the history
                // moved on (the first point) or the whole trace or its colour changed.
                int movedPoints = 0;
                if (drawnBefore.size() == shownNow.size())
                    for (std::size_t t = 0; t < shownNow.size(); ++t)
                        for (std::size_t k = 0; k < shownNow[t].points.size(); ++k)
                            movedPoints += shownNow[t].points[k] != drawnBefore[t].points[k];
                if (wasShown == mathShown && i > 1 && i != 150 && !(n == 1 && i == 201)) {
                    EXPECT_FALSE(lastFast.changed.all)
                        << "sweep " << n << " point " << i << ", moved " << movedPoints;
                }
            }
            for (Screen* sc : {&fast, &plain}) sc->movepersistance();
            in.currentPoint = 641;
            drawAndCompare("after the sweep");
            if (HasFatalFailure()) return;
        }
    }
}

// overlayTraceChanges against areas worked out by hand: a point's segments to both neighbours,
// old and new; the ends of a trace; areas apart and joined; all for other traces.
TEST(OverlayTraceChanges, AreasOfMovedPoints)
{
    const auto line = [](int n, int y) {
        OverlayTrace t;
        t.rgb = qRgb(1, 2, 3);
        for (int x = 0; x < n; ++x) t.points.push_back({x * 10, y});
        return t;
    };
    const OverlayTrace flat = line(50, 100);

    OverlayTrace one = flat; // point 5 (x 50) up to row 40
    one.points[5].y = 40;
    ChangedAreas a = overlayTraceChanges({flat}, {one});
    ASSERT_FALSE(a.all);
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.rects[0], QRect(QPoint(40, 40), QPoint(60, 100)));
    // Back again: the same area, from the other side.
    a = overlayTraceChanges({one}, {flat});
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.rects[0], QRect(QPoint(40, 40), QPoint(60, 100)));

    OverlayTrace ends = flat; // the first and the last point, off the graticule
    ends.points.front().y = -30;
    ends.points.back().y = 600;
    a = overlayTraceChanges({flat}, {ends});
    ASSERT_FALSE(a.all);
    ASSERT_EQ(a.count, 2);
    const QRect first(QPoint(0, 0), QPoint(10, 100)), last(QPoint(480, 100), QPoint(490, 512));
    EXPECT_TRUE((a.rects[0] == first && a.rects[1] == last) ||
                (a.rects[0] == last && a.rects[1] == first));
    // The last column: a trace's end beyond it moved.
    OverlayTrace edge;
    edge.points = {{630, 10}, {640, 10}, {650, 10}};
    OverlayTrace edgeMoved = edge;
    edgeMoved.points[2].y = 300;
    a = overlayTraceChanges({edge}, {edgeMoved});
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.rects[0], QRect(QPoint(640, 10), QPoint(640, 300)));

    OverlayTrace two = one; // points 5 and 7: their areas meet at column 60 and join
    two.points[7].y = 300;
    a = overlayTraceChanges({flat}, {two});
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.rects[0], QRect(QPoint(40, 40), QPoint(80, 300)));

    // In the second of two traces; the first one stays.
    a = overlayTraceChanges({line(20, 5), flat}, {line(20, 5), one});
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.rects[0], QRect(QPoint(40, 40), QPoint(60, 100)));

    // A trace wholly off the graticule moves nowhere on it.
    OverlayTrace off = line(5, -50), offMoved = off;
    offMoved.points[2].y = -80;
    EXPECT_TRUE(overlayTraceChanges({off}, {offMoved}).empty());

    OverlayTrace recoloured = flat;
    recoloured.rgb = qRgb(9, 9, 9);
    OverlayTrace shifted = flat; // every point a row lower
    for (auto& p : shifted.points) ++p.y;
    OverlayTrace wide = flat; // points far apart: more columns than a part is worth
    wide.points[10].x = 0;
    wide.points[30].x = 640;
    for (const auto& [before, now] :
         std::vector<std::pair<std::vector<OverlayTrace>, std::vector<OverlayTrace>>>{
             {{flat}, {flat, one}},  // a trace came
             {{flat, one}, {flat}},  // one went
             {{flat}, {recoloured}}, // another colour
             {{flat}, {line(49, 100)}},
             {{flat}, {shifted}},
             {{flat}, {wide}}})
        EXPECT_TRUE(overlayTraceChanges(before, now).all);
}

TEST_F(FastCompose, WholeSweepsWithSettingsChangedMidSweep)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        sweep(1, 0);
        if (HasFatalFailure()) return;
        sweep(1, pick(2, 639));
        if (HasFatalFailure()) return;
        // A sweep that stopped early and the next one from the start.
        sweep(pick(300, 600), 0);
        if (HasFatalFailure()) return;
    }
}

// Both channels with nine history rows, the default persistence time (six rows in the
// background colour), dots and lines, the sweep eraser on.
TEST_F(FastCompose, SweepsWithPersistenceDotsAndLines)
{
    struct Case {
        bool eyeon;
        std::int16_t persisttime;
    };
    const Case cases[] = {{false, 9}, {false, 3}, {true, 9}, {true, 3}};
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eyeon " << c.eyeon << " persisttime " << c.persisttime);
        start(++seed);
        st->persisttime = c.persisttime;
        st->pointSweep = true;
        st->dataValidCH2 = true;
        in.ch1enable = in.ch2enable = true;
        in.persist = true;
        in.eyeon = c.eyeon;
        in.waitingForTrigger = false;
        mask = DrawAll;
        applySettings();
        for (int n = 0; n < 2; ++n) {
            sweep(1, 0);
            if (HasFatalFailure()) return;
        }
    }
}

// Single draws of random states one after the other, every mask value among them, with single
// points changed in between and, now and then, a cleared trace surface or a full refresh.
TEST_F(FastCompose, RandomStatesOneAfterTheOther)
{
    start(7);
    for (int n = 0; n < 600; ++n) {
        if (chance(25)) randomSettings();
        if (chance(10)) applySettings();
        if (chance(5)) mask = static_cast<std::uint8_t>(n % 256);
        const int k = pick(1, 4);
        for (int j = 0; j < k; ++j) acquire(pick(1, 640));
        in.currentPoint = static_cast<std::int16_t>(pick(-2, 642));
        if (chance(3)) {
            const auto channel = static_cast<std::int16_t>(pick(1, 2));
            for (Screen* s : {&fast, &plain}) s->ClearTrace(channel);
        }
        if (chance(3))
            for (Screen* s : {&fast, &plain}) {
                s->refreshCH1(*st, 0);
                s->refreshCH2(*st, 0);
            }
        if (chance(3))
            for (Screen* s : {&fast, &plain}) s->movepersistance();
        if (chance(3)) st->scopeState = QStringLiteral("changes");
        drawAndCompare("random state");
        st->scopeState = QStringLiteral("scope");
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace kamre::test
