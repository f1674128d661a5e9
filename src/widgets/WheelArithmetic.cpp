// Thumb-wheel arithmetic and the face's strokes.
#include "widgets/WheelArithmetic.h"

#include "util/Rounding.h"

#include <algorithm>
#include <limits>

namespace kamre::wheel {

namespace {

// Turns mouse positions into whole steps, steps into a rib phase and a value, and the wheel's
// state into a list of coloured rectangles. ribPeriod joins track width and distance into the
// spacing that ribCount, turnPhase and ribX work with. dragDistance supplies the step that callers
// feed to turnPhase and dragValue. faceStrokes places each rib with ribX and gathers the clipped
// result in a StrokeList. The functions keep no state between calls, and sums that could overflow
// are done in 64 bits before being narrowed.
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

std::int64_t effectivePeriod(std::int32_t period)
{
    // Keeps a period of 0 or less from reaching a division or remainder.
    return period < 1 ? 1 : period;
}

// Collects strokes clipped to the surface; coordinates arrive in 64 bits so that rib edges far
// outside the surface never overflow before they are thrown away.
class StrokeList {
public:
    StrokeList(int width, int height) : m_width(width), m_height(height) {}

    // Pixels x0..x1, y0..y1, both ends included, in any order.
    void fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, FaceColour c)
    {
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        x0 = std::max<std::int64_t>(x0, 0);
        y0 = std::max<std::int64_t>(y0, 0);
        x1 = std::min<std::int64_t>(x1, m_width - 1);
        y1 = std::min<std::int64_t>(y1, m_height - 1);
        // A stroke wholly outside the surface ends up with crossed bounds here and is dropped. One
        // from -3 to 4 is cut to 0..4, a width of 5.
        if (x1 < x0 || y1 < y0) return;
        m_strokes.push_back({static_cast<int>(x0), static_cast<int>(y0),
                             static_cast<int>(x1 - x0 + 1), static_cast<int>(y1 - y0 + 1), c});
    }

    // Line from (x, y0) to (x, y1) without its end point.
    void vertical(std::int64_t x, std::int64_t y0, std::int64_t y1, FaceColour c)
    {
        // The start is drawn and the end is not, in either direction: 3 to 7 covers 3..6, and 7 to
        // 3 covers 4..7.
        if (y1 == y0) return;
        if (y1 > y0)
            fill(x, y0, x, y1 - 1, c);
        else
            fill(x, y1 + 1, x, y0, c);
    }

    // Line from (x0, y) to (x1, y) without its end point.
    void horizontal(std::int64_t x0, std::int64_t x1, std::int64_t y, FaceColour c)
    {
        if (x1 == x0) return;
        if (x1 > x0)
            fill(x0, y, x1 - 1, y, c);
        else
            fill(x1 + 1, y, x0, y, c);
    }

    // Moves the strokes out, so it has to be the last call on the list.
    std::vector<FaceStroke> take() { return std::move(m_strokes); }

private:
    int m_width;
    int m_height;
    std::vector<FaceStroke> m_strokes;
};

} // namespace

std::int32_t limitTrackWidth(std::int32_t trackWidth)
{
    // Four is the least width at which a rib's light, white, shadow and dark columns each get
    // their own pixel.
    return trackWidth < 4 ? 4 : trackWidth;
}

std::int32_t limitTrackDistance(std::int32_t trackDistance)
{
    return trackDistance < 0 ? 0 : trackDistance;
}

std::int32_t ribPeriod(std::int32_t trackWidth, std::int32_t trackDistance)
{
    const std::int64_t sum = std::int64_t{trackWidth} + trackDistance;
    // Stored settings can arrive without limits, so a sum below 1 is raised to 1.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 1, int32Max));
}

std::int32_t ribCount(int controlWidth, std::int32_t period)
{
    const double ratio =
        static_cast<double>(controlWidth) / static_cast<double>(effectivePeriod(period));
    // Width 152 and period 12 give 12.67, rounded to 13, plus 2 makes 15. The rounded ratio can
    // already be the 32-bit maximum, hence the 64-bit sum.
    const std::int64_t count = std::int64_t{2} + toInt32Even(ratio);
    return static_cast<std::int32_t>(std::min(count, int32Max));
}

std::int32_t turnPhase(std::int32_t phase, std::int64_t d, std::int32_t period)
{
    const std::int64_t p = effectivePeriod(period);
    // The wheel's own steps stay below 2^33; the limit only guards the 64-bit sum.
    constexpr std::int64_t dLimit = std::int64_t{1} << 40;
    d = std::clamp(d, -dLimit, dLimit);
    std::int64_t s = std::int64_t{phase} + d;
    // With period 12, phase 2 and d = -5 give -3, then 9; phase 10 and d = 5 give 15, then 3. The
    // result stays strictly between -p and p.
    if (s < 0) s += p;
    s %= p; // C++ remainder takes the sign of the dividend
    return static_cast<std::int32_t>(s);
}

std::int32_t wholePixel(double x)
{
    return toInt32Even(x);
}

std::int32_t dragDistance(double x, std::int32_t lastX)
{
    return toInt32Even(x - static_cast<double>(lastX));
}

std::int32_t dragValue(std::int32_t value, std::int32_t slideStep, std::int32_t d,
                       std::int32_t minimum, std::int32_t maximum)
{
    // Two 32-bit factors and the added value fit in 64 bits. Value 98, step 2 and d = 3 give 104,
    // which a maximum of 100 cuts to 100.
    std::int64_t v = std::int64_t{slideStep} * d + value;
    if (v > maximum) v = maximum;
    if (v < minimum) v = minimum;
    return static_cast<std::int32_t>(v);
}

std::int64_t ribX(std::int32_t i, std::int32_t period, std::int32_t phase)
{
    // Rib 0 lies one period left of the phase and fills the left edge as the wheel turns: period
    // 12 and phase 5 give -7, 5, 17.
    return std::int64_t{period} * (std::int64_t{i} - 1) + phase;
}

std::vector<FaceStroke> faceStrokes(const FaceGeometry& g)
{
    StrokeList s(g.surfaceWidth, g.surfaceHeight);
    if (g.surfaceWidth <= 0 || g.surfaceHeight <= 0) return s.take();

    const std::int64_t w = g.controlWidth;
    const std::int64_t h = g.controlHeight;
    const std::int64_t tw = g.trackWidth;
    const std::int32_t period = ribPeriod(g.trackWidth, g.trackDistance);

    // This base coat leaves no pixel unpainted; rows 2 and h - 3 get no rail or rib and keep it.
    s.fill(0, 0, g.surfaceWidth - 1, g.surfaceHeight - 1, FaceColour::Face);

    s.horizontal(0, w, 0, FaceColour::Shadow);
    s.horizontal(0, w, 1, FaceColour::Dark);
    s.horizontal(0, w, h - 2, FaceColour::Light);
    s.horizontal(0, w, h - 1, FaceColour::White);
    s.fill(0, 3, w, h - 4, FaceColour::Face);

    // The bound is inclusive, so ribCount + 1 ribs are drawn; those beyond the surface are clipped
    // away.
    for (std::int32_t i = 0; i <= g.ribCount; ++i) {
        const std::int64_t x = ribX(i, period, g.phase);
        s.vertical(x, 3, h - 3, FaceColour::Light);
        s.vertical(x + 1, 3, h - 3, FaceColour::White);
        s.vertical(x + tw - 2, 3, h - 3, FaceColour::Shadow);
        s.vertical(x + tw - 1, 3, h - 3, FaceColour::Dark);
        // Drawn after the columns and between the outer two: for x = 5 and width 8 it covers
        // 6..11, so columns 5 and 12 keep their full height.
        s.horizontal(x + 1, x + tw - 1, 3, FaceColour::White);
        s.horizontal(x + 1, x + tw - 1, h - 4, FaceColour::Shadow);
    }
    return s.take();
}

} // namespace kamre::wheel
