// The graticule surface: border only with "Grid On" cleared; with it set the division dots
// every 12.8 pixels and the seven-pixel minor ticks on the border and the centre axes.
#include "ScreenFixture.h"

namespace kamre::test {
namespace {

// Checks which pixels makegrid paints into the grid surface by comparing them with the fixture's
// grid and background colours. Each test sets gridenable first and calls makegrid afterwards,
// since the flag reaches the surface only through that call. One test scans the whole surface, one
// samples chosen spots, and the last runs draw() over a border-only graticule and compares the
// finished picture.
class GridTest : public ScreenFixture {};

TEST_F(GridTest, GridOffLeavesOnlyTheBorder)
{
    in.gridenable = false;
    screen.makegrid(*st, in);
    const QImage& g = screen.gridDC();
    ASSERT_EQ(g.size(), QSize(704, 576));
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            // The surface is wider and taller than the graticule, so onBorder is asked only up to
            // x 640 and y 512, both inclusive. Everything beyond, such as (641, 0), must be
            // background.
            const bool border = x <= 640 && y <= 512 && onBorder(x, y);
            ASSERT_EQ(g.pixel(x, y), border ? gridRgb : bgRgb) << x << "," << y;
        }
}

TEST_F(GridTest, GridOnPlacesDotsAndTicks)
{
    in.gridenable = true;
    screen.makegrid(*st, in);
    struct Spot {
        int x, y;
        bool grid;
        const char* why;
    };
    // Dots sit at multiples of 12.8 rounded to the nearest pixel: 49 * 12.8 = 627.2 gives 627. A
    // tick reaches three pixels to each side of its line, so the centre row 256 has 253..259,
    // while the border ticks keep only the inner half, 0..3 at the top and 509..512 at the bottom.
    // Rows marked false sit next to a painted pixel to catch shifts by one.
    const Spot spots[] = {
        {0, 0, true, "border corner"},
        {640, 512, true, "border corner"},
        {320, 0, true, "border"},
        {13, 64, true, "12.8 rounds to 13 on division row 64"},
        {12, 64, false, "between dots"},
        {14, 64, false, "between dots"},
        {26, 64, true, "25.6"},
        {38, 64, true, "38.4"},
        {51, 64, true, "51.2"},
        {64, 64, true, "division crossing"},
        {77, 64, true, "76.8"},
        {627, 64, true, "627.2"},
        {628, 64, false, "between dots"},
        {13, 448, true, "last division row"},
        {13, 449, false, "no division row"},
        {13, 65, false, "no division row"},
        {64, 13, true, "division column 64"},
        {64, 12, false, "between dots"},
        {128, 102, true, "102.4 on column 128"},
        {128, 100, false, "between dots"},
        {576, 13, true, "last division column"},
        {577, 13, false, "no division column"},
        {13, 253, true, "tick on the centre row, top"},
        {13, 259, true, "tick on the centre row, bottom"},
        {13, 252, false, "above the tick"},
        {13, 260, false, "below the tick"},
        {12, 255, false, "no tick column"},
        {13, 3, true, "tick on the top border"},
        {13, 4, false, "below the top tick"},
        {13, 509, true, "tick on the bottom border"},
        {13, 508, false, "above the bottom tick"},
        {3, 13, true, "tick on the left border"},
        {4, 13, false, "right of the left tick"},
        {317, 13, true, "tick on the centre column, left"},
        {323, 13, true, "tick on the centre column, right"},
        {316, 13, false, "left of the tick"},
        {324, 13, false, "right of the tick"},
        {637, 13, true, "tick on the right border"},
        {636, 13, false, "left of the right tick"},
        {320, 256, true, "centre"},
        {321, 256, true, "centre tick"},
        {324, 256, false, "beside the centre tick"},
        {100, 100, false, "open field"},
        {200, 300, false, "open field"},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(screen.gridDC().pixel(s.x, s.y), s.grid ? gridRgb : bgRgb)
            << s.x << "," << s.y << ": " << s.why;
}

TEST_F(GridTest, DrawStartsFromTheGraticule)
{
    in.gridenable = false;
    screen.makegrid(*st, in);
    in.ch1enable = false;
    ASSERT_TRUE(draw().drawn);
    expectPicture(borderOnly);
}

} // namespace
} // namespace kamre::test
