// Thumb-wheel arithmetic (limits, period, rib count, phase, drag steps and values), the face's
// strokes checked as a picture, and the design-time settings store.
#include "widgets/PropertyStore.h"
#include "widgets/WheelArithmetic.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace kamre;
using namespace kamre::wheel;

namespace {
constexpr std::int32_t i32max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32min = std::numeric_limits<std::int32_t>::min();
} // namespace

TEST(WheelArithmetic, TrackSizeLimits)
{
    const struct {
        std::int32_t in, out;
    } widths[] = {{2, 4}, {3, 4},  {4, 4},      {5, 5},          {12, 12},
                  {0, 4}, {-7, 4}, {i32min, 4}, {i32max, i32max}};
    for (const auto& c : widths) EXPECT_EQ(limitTrackWidth(c.in), c.out) << c.in;

    const struct {
        std::int32_t in, out;
    } distances[] = {{-3, 0}, {-1, 0}, {0, 0}, {1, 1}, {4, 4}, {i32min, 0}, {i32max, i32max}};
    for (const auto& c : distances) EXPECT_EQ(limitTrackDistance(c.in), c.out) << c.in;
}

TEST(WheelArithmetic, RibPeriod)
{
    const struct {
        std::int32_t width, distance, period;
    } cases[] = {{8, 4, 12}, {12, 4, 16}, {4, 0, 4}, {i32max, 4, i32max}, {i32max, i32max, i32max},
                 {0, 0, 1},  {-10, 2, 1}, {2, -3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ribPeriod(c.width, c.distance), c.period) << c.width << " + " << c.distance;
}

TEST(WheelArithmetic, RibCountRoundsHalvesToEven)
{
    const struct {
        int width;
        std::int32_t period, count;
    } cases[] = {
        {300, 12, 27},             // 25
        {294, 12, 26},             // 24.5 -> 24
        {306, 12, 28},             // 25.5 -> 26
        {318, 12, 28},             // 26.5 -> 26
        {312, 12, 28},             // 26
        {300, 16, 21},             // 18.75 -> 19
        {296, 16, 20},             // 18.5 -> 18
        {0, 12, 2},    {5, 12, 2}, // 0.42 -> 0
        {6, 12, 2},                // 0.5 -> 0
        {18, 12, 4},               // 1.5 -> 2
        {300, 0, 302},             // a period below 1 counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(ribCount(c.width, c.period), c.count) << c.width << " / " << c.period;
}

TEST(WheelArithmetic, TurnPhase)
{
    const struct {
        std::int32_t phase;
        std::int64_t d;
        std::int32_t period, result;
    } cases[] = {
        {10, 5, 12, 3}, // 15 rem 12
        {2, -5, 12, 9}, // -3 + 12
        {0, 0, 12, 0},
        {11, 1, 12, 0},
        {5, 30, 12, 11},
        {0, 24, 12, 0},
        {3, -3, 12, 0},
        {0, -12, 12, 0},  // -12 + 12
        {0, -13, 12, -1}, // -1 keeps its sign
        {0, -30, 12, -6}, // -18 rem 12
        {-6, 1, 12, 7},   // -5 + 12
        {-6, 0, 12, 6},   // a negative phase is lifted even by a zero turn
        {15, 1, 16, 0},
        {0, -1, 16, 15},
        {0, -65535, 12, -3},                     // arrow step across the whole 16-bit range
        {i32min, -1, 12, -9},                    // no overflow below the 32-bit range
        {i32max - 1, 1, i32max, 0},              // period at the 32-bit limit
        {i32max, std::int64_t{1} << 32, 12, 11}, // (2^31 - 1 + 2^32) rem 12: 7 + 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnPhase(c.phase, c.d, c.period), c.result)
            << c.phase << " + " << c.d << " (P " << c.period << ")";
}

TEST(WheelArithmetic, WholePixelsAndDragDistance)
{
    const struct {
        double x;
        std::int32_t pixel;
    } pixels[] = {{0.5, 0},   {1.5, 2},  {2.5, 2},  {-0.5, 0},
                  {-1.5, -2}, {7.49, 7}, {7.51, 8}, {1e12, i32max}};
    for (const auto& c : pixels) EXPECT_EQ(wholePixel(c.x), c.pixel) << c.x;

    const struct {
        double x;
        std::int32_t lastX, d;
    } steps[] = {{105, 100, 5},   {95, 100, -5}, {99.4, 100, -1}, {100.5, 100, 0},
                 {101.5, 100, 2}, {2.5, 1, 2}, // 1.5 -> 2, though round(2.5) - 1 is 1
                 {3.5, 1, 2}};                 // 2.5 -> 2
    for (const auto& c : steps)
        EXPECT_EQ(dragDistance(c.x, c.lastX), c.d) << c.x << " - " << c.lastX;
}

TEST(WheelArithmetic, DragValue)
{
    const struct {
        std::int32_t value, step, d, min, max, result;
    } cases[] = {
        {50, 1, 5, 0, 100, 55},
        {98, 1, 5, 0, 100, 100}, // held at Max
        {2, 1, -5, 0, 100, 0},   // held at Min
        {0, 4, 3, 0, 1024, 12},
        {1000, 4, 10, 0, 1024, 1024},
        {0, 256, -200, -32768, 32767, -32768},          // -51200
        {100, -2, 5, 0, 1024, 90},                      // a negative step turns the other way
        {150, 1, 0, 0, 100, 100},                       // a value outside the range is brought in
        {i32max, i32max, i32max, -32768, 32767, 32767}, // no overflow
        {i32min, i32max, i32min, -32768, 32767, -32768},
        {50, 1, 0, 60, 40, 60}, // above Max first, then below Min
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragValue(c.value, c.step, c.d, c.min, c.max), c.result)
            << c.step << " * " << c.d << " + " << c.value;
}

TEST(WheelArithmetic, RibPositions)
{
    const struct {
        std::int32_t i, period, phase;
        std::int64_t x;
    } cases[] = {{0, 12, 0, -12},
                 {1, 12, 0, 0},
                 {2, 12, 3, 15},
                 {27, 12, -5, 307},
                 {i32max, i32max, 0, 4611686011984936962LL}};
    for (const auto& c : cases) EXPECT_EQ(ribX(c.i, c.period, c.phase), c.x) << c.i;
}

namespace {

// Paints the strokes into a character picture, one letter per colour, later strokes on top.
std::vector<std::string> paint(const FaceGeometry& g)
{
    std::vector<std::string> rows(static_cast<std::size_t>(g.surfaceHeight),
                                  std::string(static_cast<std::size_t>(g.surfaceWidth), '.'));
    for (const FaceStroke& s : faceStrokes(g)) {
        EXPECT_GE(s.x, 0);
        EXPECT_GE(s.y, 0);
        EXPECT_GE(s.width, 1);
        EXPECT_GE(s.height, 1);
        EXPECT_LE(s.x + s.width, g.surfaceWidth);
        EXPECT_LE(s.y + s.height, g.surfaceHeight);
        const char letter = "FSLDW"[static_cast<int>(s.colour)];
        for (int y = s.y; y < s.y + s.height && y < g.surfaceHeight; ++y)
            for (int x = s.x; x < s.x + s.width && x < g.surfaceWidth; ++x)
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = letter;
    }
    return rows;
}

FaceGeometry smallFace(std::int32_t trackWidth, std::int32_t trackDistance, std::int32_t phase)
{
    FaceGeometry g;
    g.controlWidth = 52; // the surface leaves 16 pixels at each end
    g.controlHeight = 10;
    g.surfaceWidth = 20;
    g.surfaceHeight = 10;
    g.trackWidth = trackWidth;
    g.trackDistance = trackDistance;
    g.phase = phase;
    g.ribCount = ribCount(g.controlWidth, ribPeriod(trackWidth, trackDistance));
    return g;
}

} // namespace

// F face, S button shadow, L 3-D light, D 3-D dark shadow, W white. Rows 0, 1: top rails;
// row 2 and row H - 3: surface background; rows 3 .. H - 4: the face with its ribs; rows
// H - 2, H - 1: bottom rails. Each rib: light left edge, white, shadow, dark right edge, white
// top (up to the shadow column) and shadow bottom.
TEST(WheelFace, StrokesDrawTheRibbedFace)
{
    const std::string top0(20, 'S'), top1(20, 'D'), gap(20, 'F'), bottom0(20, 'L'),
        bottom1(20, 'W');
    const struct {
        const char* name;
        FaceGeometry g;
        const char* row3;
        const char* row4; // rows 4 and 5 are alike
        const char* row6;
    } cases[] = {
        {"phase 0", smallFace(4, 2, 0), "LWWDFFLWWDFFLWWDFFLW", "LWSDFFLWSDFFLWSDFFLW",
         "LSSDFFLSSDFFLSSDFFLS"},
        {"phase 2", smallFace(4, 2, 2), "FFLWWDFFLWWDFFLWWDFF", "FFLWSDFFLWSDFFLWSDFF",
         "FFLSSDFFLSSDFFLSSDFF"},
        {"phase -1", smallFace(4, 2, -1), "WWDFFLWWDFFLWWDFFLWW", "WSDFFLWSDFFLWSDFFLWS",
         "SSDFFLSSDFFLSSDFFLSS"},
        {"no gap", smallFace(4, 0, 0), "LWWDLWWDLWWDLWWDLWWD", "LWSDLWSDLWSDLWSDLWSD",
         "LSSDLSSDLSSDLSSDLSSD"},
        {"wide ribs", smallFace(6, 1, 1), "FLWWWWDFLWWWWDFLWWWW", "FLWFFSDFLWFFSDFLWFFS",
         "FLSSSSDFLSSSSDFLSSSS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> rows = paint(c.g);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[0], top0);
        EXPECT_EQ(rows[1], top1);
        EXPECT_EQ(rows[2], gap);
        EXPECT_EQ(rows[3], c.row3);
        EXPECT_EQ(rows[4], c.row4);
        EXPECT_EQ(rows[5], c.row4);
        EXPECT_EQ(rows[6], c.row6);
        EXPECT_EQ(rows[7], gap);
        EXPECT_EQ(rows[8], bottom0);
        EXPECT_EQ(rows[9], bottom1);
    }
}

TEST(WheelFace, ExtremeStoredSizesAreClippedWithoutOverflow)
{
    // Sizes from stored settings skip the write limits; the strokes must still be clipped to
    // the surface and computed without overflow.
    const std::string face(20, 'F');
    const struct {
        const char* name;
        FaceGeometry g;
        std::string row3, row4, row6;
    } cases[] = {
        // One rib at 0 whose right edge lies far outside the surface.
        {"huge TrackWidth", smallFace(i32max, 0, 0), "L" + std::string(19, 'W'),
         "LW" + std::string(18, 'F'), "L" + std::string(19, 'S')},
        // The first rib starts at -1: its white column is the surface's first.
        {"huge period and phase", smallFace(i32max, i32max, i32max - 1), std::string(20, 'W'),
         "W" + std::string(19, 'F'), std::string(20, 'S')},
        // Every rib lies far to the left.
        {"phase at the 32-bit minimum", smallFace(4, 2, i32min), face, face, face},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> rows = paint(c.g);
        EXPECT_EQ(rows[3], c.row3);
        EXPECT_EQ(rows[4], c.row4);
        EXPECT_EQ(rows[6], c.row6);
    }
    // Negative sizes: only the bounds checks inside paint() apply.
    paint(smallFace(-10, 0, 0));
    paint(smallFace(2, -3, 5));

    FaceGeometry empty = smallFace(8, 4, 0);
    empty.surfaceWidth = 0;
    EXPECT_TRUE(faceStrokes(empty).empty());
}

TEST(PropertyStore, ReadWriteAndDefaults)
{
    PropertyStore store;
    EXPECT_EQ(store.read("Max", 100), 100);
    store.write("Max", 100, 100); // equal to its default: not written
    EXPECT_TRUE(store.empty());
    store.write("Max", 32767, 100);
    EXPECT_EQ(store.read("Max", 100), 32767);
    EXPECT_TRUE(store.contains("Max"));
    store.set("Value", 0);
    EXPECT_EQ(store.read("Value", 50), 0);
    store.write("Value", 50, 50); // back to the default: the old entry goes
    EXPECT_FALSE(store.contains("Value"));
    EXPECT_EQ(store.read("Value", 50), 50);
    EXPECT_EQ(store.keys(), std::vector<std::string>{"Max"});
}
