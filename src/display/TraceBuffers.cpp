// Conversion of sample codes into screen points, the persistence history and its colour ramp.
#include "display/TraceBuffers.h"

#include "display/ColorValue.h"
#include "util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kamre {

namespace {

// Turns sample codes into screen points and keeps, for each channel, the current trace, its
// earlier sweeps and their fading colours. refresh converts either one point or the whole trace,
// movepersistance pushes the current trace into the history, and calcPersistColors sets the colour
// of each history row. Work that alters the history or its colours raises m_historyGeneration, by
// which a reader can notice the change.
constexpr int lastDrawnPoint = 639;
// Accepted as a single index, but left out of the full refresh and the history copies, which end
// at lastDrawnPoint.
constexpr int lastPoint = 640;

} // namespace

TracePoint tracePoint(const InstrumentState& st, int channel, int i)
{
    const bool one = channel == 1;
    const auto& samples = one ? st.samplesCH1 : st.samplesCH2;
    const std::int16_t centerCode = one ? st.centerCodeCH1 : st.centerCodeCH2;
    const double pxPerCode = one ? st.pxPerCodeCH1 : st.pxPerCodeCH2;
    const double inputFactor = one ? st.inputFactorCH1 : st.inputFactorCH2;
    const std::int32_t delayPts = one ? st.delayPtsCH1 : st.delayPtsCH2;
    const std::int32_t acqDelayPts = one ? st.acqDelayPtsCH1 : st.acqDelayPtsCH2;

    // A higher code lies higher on the screen; the difference is kept to 16 bits. An averaged
    // trace is drawn from its fractional codes, by the same scale (a whole code lands on the
    // same row as the sample would).
    const auto idx = static_cast<std::size_t>(i);
    const double d = st.average.on ? double(centerCode) - st.average.code(channel)[idx]
                                   : double(wrap16(std::int32_t{centerCode} - samples[idx]));
    const double y0 = 256.0 + d * pxPerCode * inputFactor;
    std::int32_t y = toInt32Even(y0);
    if (y > 511) y = 511;
    if (y < 1) y = 1;
    return {i - delayPts + acqDelayPts, y};
}

QPen solidPen(std::uint32_t color, int width)
{
    QPen pen(toQColor(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // A cosmetic pen keeps its width whatever the painter's scaling.
    pen.setCosmetic(width <= 1);
    return pen;
}

void TraceBuffers::refreshCH1(const InstrumentState& st, std::int16_t index)
{
    refresh(1, st, index);
}

void TraceBuffers::refreshCH2(const InstrumentState& st, std::int16_t index)
{
    refresh(2, st, index);
}

void TraceBuffers::refresh(int channel, const InstrumentState& st, std::int16_t index)
{
    Channel& c = m_channel[channel == 1 ? 0 : 1];
    if (index < 0 || index > lastPoint) return;
    if (index > 0) {
        c.trace[static_cast<std::size_t>(index)] = tracePoint(st, channel, index);
        // Returns without raising the generation, since the history rows are unchanged.
        return;
    }
    ++m_historyGeneration;
    for (int i = 1; i <= lastDrawnPoint; ++i)
        c.trace[static_cast<std::size_t>(i)] = tracePoint(st, channel, i);
    // Copies start at point 0, which no refresh converts because index 0 asks for the full trace;
    // it keeps its initial value.
    for (int row = persistRows - 1; row >= 0; --row)
        std::copy_n(c.trace.begin(), lastDrawnPoint + 1,
                    c.persist[static_cast<std::size_t>(row)].begin());
}

void TraceBuffers::movepersistance()
{
    ++m_historyGeneration;
    for (Channel& c : m_channel) {
        // Runs from the oldest row down, so each row is read before it is overwritten; the other
        // way round, row 0 would spread into all rows.
        for (int k = persistRows - 1; k >= 1; --k)
            std::copy_n(c.persist[static_cast<std::size_t>(k - 1)].begin(), lastDrawnPoint + 1,
                        c.persist[static_cast<std::size_t>(k)].begin());
        std::copy_n(c.trace.begin(), lastDrawnPoint + 1, c.persist[0].begin());
    }
}

void TraceBuffers::calcPersistColors(const InstrumentState& st)
{
    ++m_historyGeneration;
    const int p = std::clamp<int>(st.persisttime, 0, persistRows);
    std::array<std::uint8_t, 4> bgnd{};
    splitColor(st.colorbgnd, bgnd);
    const std::array<std::uint32_t, 2> traceColors{st.colorch1, st.colorch2};

    for (std::size_t ch = 0; ch < 2; ++ch) {
        Channel& c = m_channel[ch];
        std::array<std::uint8_t, 4> col{};
        splitColor(traceColors[ch], col);
        std::array<std::int16_t, 3> step{};
        // Dividing by p + 1 keeps the last fading row short of the background. Differences may be
        // negative when the background is brighter, and floor rounds those away from zero: -255
        // over 10 gives -26.
        for (std::size_t i = 0; i < 3; ++i)
            step[i] = static_cast<std::int16_t>(
                std::floor(static_cast<double>(col[i] - bgnd[i]) / static_cast<double>(p + 1)));
        // For a component of 200 on a background of 0 with p = 3, the step is 50 and rows 0 to 2
        // get 150, 100 and 50.
        for (int k = 1; k <= p; ++k) {
            const auto row = static_cast<std::size_t>(k - 1);
            c.persistColor[row] =
                colorValue(col[0] - step[0] * k, col[1] - step[1] * k, col[2] - step[2] * k);
            c.persistPen[row] = solidPen(c.persistColor[row]);
        }
        // Rows beyond the persistence time take the background colour; with p = 0 that is all
        // nine.
        for (int k = p; k < persistRows; ++k) {
            const auto row = static_cast<std::size_t>(k);
            c.persistColor[row] = st.colorbgnd;
            c.persistPen[row] = solidPen(st.colorbgnd);
        }
    }
}

} // namespace kamre
