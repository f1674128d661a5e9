// Cost of the screen composition: a whole picture from scratch (as after a sweep or a change of
// settings) and the draw after one new point of a point-by-point sweep; both channels, nine
// visible history rows, graticule, dotted cursors, level marks, the trigger line and the sweep
// eraser.
#include "display/ColorValue.h"
#include "display/Screen.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace kamre;

struct Scene {
    std::unique_ptr<InstrumentState> st = std::make_unique<InstrumentState>();
    ScreenInputs in;
    Screen screen;

    explicit Scene(bool dots, bool persist = true, Composer composer = Composer::Fast)
        : screen(defaultPicW, defaultPicH, composer)
    {
        InstrumentState& s = *st;
        s.displayReady = true;
        s.scopeState = QStringLiteral("scope");
        s.pointSweep = true;
        s.screenLeft = 30;
        s.screenTop = 20;
        s.traceWidth = 1;
        s.centerCodeCH1 = s.centerCodeCH2 = 2048;
        s.pxPerCodeCH1 = s.pxPerCodeCH2 = 0.16; // "0.2V": 64 px per 400 codes
        s.pxPerMvCH1 = s.pxPerMvCH2 = 0.32;
        s.inputFactorCH1 = s.inputFactorCH2 = 1.0;
        s.gndRowCH1 = s.gndRowCH2 = 256;
        s.trigpos1 = 1900;
        s.cursorMode = 5;
        s.cursorChannel = 1;
        s.intcr1vpos = 400;
        s.intcr2vpos = 100;
        s.intcr1hpos = 100;
        s.intcr2hpos = 300;
        // The default colours.
        s.colorch1 = 65535;
        s.colorch2 = 16768128;
        s.colorbgnd = 0;
        s.colorcursor = 16777215;
        s.colorgrid = 6052956;
        s.colordivbgnd = 0;
        s.colorannos = 8421631;
        s.persisttime = 9;
        s.dataValidCH1 = s.dataValidCH2 = true;

        in.ch1enable = in.ch2enable = true;
        in.persist = persist;
        in.eyeon = dots;
        in.gridenable = true;
        in.Check1 = true;
        in.chkMeasAnno = {true, false, false};
        in.cmbMeas = {3, 0, 0}; // Vpp: level marks
        in.annoTextCH1 = QStringLiteral("1.20V ");
        in.annoTextCH2 = QStringLiteral("800mV ");
        in.markCH1A = {1, 160, 639, 160};
        in.markCH1B = {1, 352, 639, 352};
        in.markCH2A = {1, 192, 639, 192};
        in.markCH2B = {1, 320, 639, 320};
        in.waitingForTrigger = false;
        in.trigsource = QStringLiteral("TRIG1");
        in.showTrigLine = true;
        in.ch1textPixelTop = 269;
        in.ch2textPixelTop = 269;
        screen.colorupdate(s, in);

        // Ten sweeps of a sine on CH1 and a ramp-edged square on CH2, drifting a little from
        // sweep to sweep with a little noise, so that the history rows differ.
        unsigned noise = 12345;
        for (int sweep = 0; sweep < 10; ++sweep) {
            for (int i = 1; i <= 640; ++i) {
                noise = noise * 1103515245u + 12345u;
                const int jitter = static_cast<int>((noise >> 16) % 7) - 3;
                const double phase = 2.0 * std::numbers::pi * (i + 3 * sweep) / 160.0;
                s.samplesCH1[static_cast<std::size_t>(i)] =
                    static_cast<std::int16_t>(2048 + std::lround(1200 * std::sin(phase)) + jitter);
                const int t = (i + 2 * sweep) % 256;
                const int level = t < 120   ? 900
                                  : t < 128 ? 900 - (t - 120) * 225
                                  : t < 248 ? -900
                                            : -900 + (t - 248) * 225;
                s.samplesCH2[static_cast<std::size_t>(i)] =
                    static_cast<std::int16_t>(2048 + level + jitter);
                screen.refreshCH1(s, static_cast<std::int16_t>(i));
                screen.refreshCH2(s, static_cast<std::int16_t>(i));
            }
            if (sweep < 9) screen.movepersistance();
        }
    }
};

// draw(255) from scratch: new history colours before every draw make the whole picture new.
void drawWhole(benchmark::State& state, bool dots, bool persist, Composer composer = Composer::Fast)
{
    Scene scene(dots, persist, composer);
    scene.in.currentPoint = 320;
    for (auto _ : state) {
        scene.screen.calcPersistColors(*scene.st);
        const DrawResult r = scene.screen.draw(*scene.st, scene.in, DrawAll);
        benchmark::DoNotOptimize(r.drawn);
        benchmark::DoNotOptimize(scene.screen.compDC().constBits());
    }
}

void BM_draw255_whole(benchmark::State& state)
{
    drawWhole(state, false, true);
}
void BM_draw255_whole_noPersistence(benchmark::State& state)
{
    drawWhole(state, false, false);
}
void BM_draw255_whole_dots(benchmark::State& state)
{
    drawWhole(state, true, true);
}
// The same pictures by the plain composition the fast one is held to, for a figure from the
// same run to compare with.
void BM_draw255_whole_plain(benchmark::State& state)
{
    drawWhole(state, false, true, Composer::Plain);
}
void BM_draw255_whole_noPersistence_plain(benchmark::State& state)
{
    drawWhole(state, false, false, Composer::Plain);
}

// The overlay traces of a point's draw: none; a reference and a math trace that stay; or a
// reference and a math trace (CH1 - CH2) that follows every new point, as with MATH shown.
enum class Overlays { None, Still, Math };

// The math trace's row of point k: CH1 - CH2 at the channels' scale, about the centre.
std::int32_t mathRowOf(const InstrumentState& s, std::size_t k)
{
    return std::clamp(256 - static_cast<int>(std::lround((s.samplesCH1[k] - s.samplesCH2[k]) *
                                                         s.pxPerCodeCH1 / 2.0)),
                      1, 511);
}

// One point of a sweep: a new sample of both channels at the next point, their single-point
// refreshes and draw(255); with overlays, a reference and a math trace of 639 points each are
// drawn over the channels too (with Still they stay the same from draw to draw; with Math the
// math trace's point moves with the new samples, and the traces are given anew before every
// draw, as the window gives them).
void drawPoint(benchmark::State& state, Composer composer, Overlays overlays = Overlays::None)
{
    Scene scene(false, true, composer);
    InstrumentState& s = *scene.st;
    std::vector<OverlayTrace> extra(2);
    if (overlays != Overlays::None) {
        for (int x = 1; x <= 639; ++x) {
            extra[0].points.push_back({x, 256 + int(100 * std::sin(x * 0.05))});
            extra[1].points.push_back({x, overlays == Overlays::Math
                                              ? mathRowOf(s, static_cast<std::size_t>(x))
                                              : 300 + int(60 * std::cos(x * 0.07))});
        }
        extra[0].rgb = qRgb(255, 160, 64);
        extra[1].rgb = qRgb(255, 64, 255);
        scene.screen.setOverlayTraces(extra);
    }
    int i = 1, pass = 0;
    for (auto _ : state) {
        const auto k = static_cast<std::size_t>(i);
        // With Math every point moves: its samples go 8 codes up on one pass and back down on
        // the next (the math trace's point by about 2.6 rows), the others by a code or none.
        const int step = overlays == Overlays::Math ? (pass % 2 == 0 ? 8 : -8) : (i % 3) - 1;
        s.samplesCH1[k] = static_cast<std::int16_t>(s.samplesCH1[k] + step);
        s.samplesCH2[k] = static_cast<std::int16_t>(s.samplesCH2[k] - step);
        scene.screen.refreshCH1(s, static_cast<std::int16_t>(i));
        scene.screen.refreshCH2(s, static_cast<std::int16_t>(i));
        scene.in.currentPoint = static_cast<std::int16_t>(i);
        if (overlays == Overlays::Math) {
            if (i <= 639) extra[1].points[k - 1].y = mathRowOf(s, k);
            scene.screen.setOverlayTraces(extra);
        }
        const DrawResult r = scene.screen.draw(s, scene.in, DrawAll);
        benchmark::DoNotOptimize(r.drawn);
        benchmark::DoNotOptimize(scene.screen.compDC().constBits());
        if (i == 640) ++pass;
        i = i % 640 + 1;
    }
}
void BM_draw255_point(benchmark::State& state)
{
    drawPoint(state, Composer::Fast);
}
void BM_draw255_point_overlays(benchmark::State& state)
{
    drawPoint(state, Composer::Fast, Overlays::Still);
}
void BM_draw255_point_math(benchmark::State& state)
{
    drawPoint(state, Composer::Fast, Overlays::Math);
}
// The same draws by the plain composition, for a figure from the same run to compare with.
void BM_draw255_point_math_plain(benchmark::State& state)
{
    drawPoint(state, Composer::Plain, Overlays::Math);
}
void BM_draw255_point_plain(benchmark::State& state)
{
    drawPoint(state, Composer::Plain);
}

void BM_copyToPicture(benchmark::State& state)
{
    Scene scene(false);
    scene.screen.draw(*scene.st, scene.in, DrawAll);
    QImage picture(defaultPicW, defaultPicH, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (auto _ : state) {
        scene.screen.copyToPicture(picture, *scene.st);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

BENCHMARK(BM_draw255_whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_whole_noPersistence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_whole_dots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_whole_plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_whole_noPersistence_plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_point)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_point_overlays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_point_plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_point_math)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw255_point_math_plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_copyToPicture)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
