// A screen at start-up values with distinct colours, traces built from samples at 1 pixel per
// code, and a comparison of the whole graticule area of compDC against an expected picture.
#pragma once

#include "display/ColorValue.h"
#include "display/Screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace kamre::test {

inline constexpr QRgb bgRgb = 0xFF102030u;     // (16, 32, 48)
inline constexpr QRgb gridRgb = 0xFF646464u;   // (100, 100, 100)
inline constexpr QRgb ch1Rgb = 0xFFFFFF00u;    // (255, 255, 0)
inline constexpr QRgb ch2Rgb = 0xFF0080FFu;    // (0, 128, 255)
inline constexpr QRgb cursorRgb = 0xFFFFFFFFu; // (255, 255, 255)
inline constexpr QRgb annosRgb = 0xFFFF8080u;  // (255, 128, 128)

inline std::uint32_t valueOf(QRgb c)
{
    return colorValue(qRed(c), qGreen(c), qBlue(c));
}

// Expected colour of a pixel of the graticule area.
using Picture = std::function<QRgb(int x, int y)>;

inline bool onBorder(int x, int y)
{
    return x == 0 || x == 640 || y == 0 || y == 512;
}

// The graticule with "Grid On" cleared: the border on the background.
inline QRgb borderOnly(int x, int y)
{
    return onBorder(x, y) ? gridRgb : bgRgb;
}

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        st = std::make_unique<InstrumentState>();
        st->displayReady = true;
        st->scopeState = QStringLiteral("scope");
        st->screenLeft = 30;
        st->screenTop = 20;
        st->traceWidth = 1;
        st->centerCodeCH1 = st->centerCodeCH2 = 2048;
        st->pxPerCodeCH1 = st->pxPerCodeCH2 = 1.0;
        st->pxPerMvCH1 = st->pxPerMvCH2 = 0.32;
        st->inputFactorCH1 = st->inputFactorCH2 = 1.0;
        st->gndRowCH1 = st->gndRowCH2 = 256;
        st->trigpos1 = st->trigpos2 = 2048;
        st->samplesCH1.fill(2048);
        st->samplesCH2.fill(2048);
        st->cursorChannel = 1;
        st->intcr1vpos = 400;
        st->intcr2vpos = 100;
        st->intcr1hpos = 100;
        st->intcr2hpos = 300;
        st->colorbgnd = valueOf(bgRgb);
        st->colorgrid = valueOf(gridRgb);
        st->colorch1 = valueOf(ch1Rgb);
        st->colorch2 = valueOf(ch2Rgb);
        st->colorcursor = valueOf(cursorRgb);
        st->colorannos = valueOf(annosRgb);
        st->persisttime = 3;
        st->dataValidCH1 = st->dataValidCH2 = true;

        in.ch1enable = true;
        in.ch2enable = false;
        in.waitingForTrigger = false;
        in.trigsource = QStringLiteral("TRIG1");
        in.ch1textPixelTop = 269;
        in.ch2textPixelTop = 269;
        screen.colorupdate(*st, in);
    }

    SampleArray& samples(int ch) { return ch == 1 ? st->samplesCH1 : st->samplesCH2; }

    void samplesAtRow(int ch, int row)
    {
        for (int i = 0; i <= 650; ++i)
            samples(ch)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(2304 - row);
    }

    // A stored trace flat on `row`, point 640 included.
    void flatTrace(int ch, int row)
    {
        samplesAtRow(ch, row);
        refresh(ch, 0);
        refresh(ch, 640);
    }

    // One acquired sweep on `row`, point by point (the history is not reset).
    void sweepAtRow(int ch, int row)
    {
        samplesAtRow(ch, row);
        for (std::int16_t i = 1; i <= 640; ++i) refresh(ch, i);
    }

    void refresh(int ch, std::int16_t i)
    {
        if (ch == 1)
            screen.refreshCH1(*st, i);
        else
            screen.refreshCH2(*st, i);
    }

    DrawResult draw(std::uint8_t mask = DrawAll) { return screen.draw(*st, in, mask); }

    QRgb at(int x, int y) const { return screen.compDC().pixel(x, y); }

    // Compares the whole graticule area of compDC with the expected picture and lists the
    // first mismatches.
    void expectPicture(const Picture& expected) const
    {
        const QImage& img = screen.compDC();
        int mismatches = 0;
        std::ostringstream first;
        for (int y = 0; y < graticuleHeight; ++y) {
            for (int x = 0; x < graticuleWidth; ++x) {
                const QRgb got = img.pixel(x, y), want = expected(x, y);
                if (got != want) {
                    if (++mismatches <= 8)
                        first << " (" << x << "," << y << ") got " << std::hex << got << " want "
                              << want << std::dec;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << first.str();
    }

    std::unique_ptr<InstrumentState> st;
    ScreenInputs in;
    Screen screen{704, 576};
};

} // namespace kamre::test
