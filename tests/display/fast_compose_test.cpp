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
