// Raster rules of the screen surfaces: half-open lines in every direction, dotted lines,
// polylines, rectangles, ellipses, clipping, keyed copy and block copy.
#include "display/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace kamre::raster {
namespace {

// Pins down which pixels the Surface drawing calls and the two copy functions touch. Most tests
// paint white on a small blank image, gather the white pixels in row order with pixelsOf and
// compare them with the expected list. Both lists go through describe, and the expected one
// through sorted first, so tables may list pixels in drawing order. Lines and polylines run as
// parameterised tables, while the other shapes loop over local cases. The copy tests instead
// compare each destination pixel with a computed colour.
constexpr QRgb white = 0xFFFFFFFFu;
constexpr QRgb grey = 0xFF808080u;

using Pixels = std::vector<ScreenPoint>;

// The default size matters to the tables: "huge coordinates" expects columns 0..15 because the
// image is 16 wide. QImage::pixel reports alpha 255 for this format, so the colours compared must
// carry 0xFF in their top byte.
QImage blank(int w = 16, int h = 12, QRgb fill = 0xFF000000u)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Pixels of image that have the given colour, in row order.
Pixels pixelsOf(const QImage& image, QRgb color)
{
    Pixels out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) out.push_back({x, y});
    return out;
}

// Orders by row and then by column, the order in which pixelsOf scans. Duplicates are kept, so an
// expected list that names a pixel twice can't match.
Pixels sorted(Pixels p)
{
    std::sort(p.begin(), p.end(),
              [](ScreenPoint a, ScreenPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return p;
}

// Comparing text makes a failure print both coordinate lists. An empty list gives an empty string,
// which is how "nothing painted" is checked.
std::string describe(const Pixels& p)
{
    std::ostringstream s;
    for (const auto& q : p) s << '(' << q.x << ',' << q.y << ')';
    return s.str();
}

// One line to draw and the set of pixels it must cover. Neither the order of painting nor painting
// a pixel twice is checked.
struct LineCase {
    const char* name;
    ScreenPoint a, b;
    QRect clip; // empty: whole image
    bool dotted;
    Pixels expected;
};

// GoogleTest finds this overload by argument type and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, CoversExactlyTheExpectedPixels)
{
    const LineCase& c = GetParam();
    QImage image = blank();
    // Because an empty rectangle selects the whole image, a row can't ask for a clip that shuts
    // everything out.
    Surface s(image, c.clip.isEmpty() ? image.rect() : c.clip);
    if (c.dotted)
        s.dottedLine(c.a, c.b, white);
    else
        s.line(c.a, c.b, white);
    EXPECT_EQ(describe(pixelsOf(image, white)), describe(sorted(c.expected)));
}

// The start pixel is painted and the end pixel is not, so swapping the ends changes the set: 2 to
// 6 covers 2..5, but 6 to 2 covers 6..3. In "shallow reversed" step 1 lies at row 1.5 and goes to
// 1, away from the start row 2, and step 3 at 0.5 goes to 0. "huge coordinates" spans
// 4,000,000,000 columns, more than a 32-bit int holds, so the difference needs wider arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineRule,
    ::testing::Values(
        LineCase{"rightwards", {2, 2}, {6, 2}, {}, false, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        LineCase{"leftwards", {6, 2}, {2, 2}, {}, false, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
        LineCase{"downwards", {3, 1}, {3, 4}, {}, false, {{3, 1}, {3, 2}, {3, 3}}},
        LineCase{"upwards", {3, 4}, {3, 1}, {}, false, {{3, 4}, {3, 3}, {3, 2}}},
        LineCase{"diagonal", {2, 2}, {5, 5}, {}, false, {{2, 2}, {3, 3}, {4, 4}}},
        // Step 1 lies half way between rows 0 and 1: halves go away from the start.
        LineCase{"shallow", {0, 0}, {4, 2}, {}, false, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        LineCase{"shallow reversed", {4, 2}, {0, 0}, {}, false, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        LineCase{"steep", {1, 0}, {2, 5}, {}, false, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        LineCase{"single point", {5, 5}, {5, 5}, {}, false, {}},
        LineCase{"starts left of the image", {-3, 5}, {3, 5}, {}, false, {{0, 5}, {1, 5}, {2, 5}}},
        LineCase{"clipped both ends",
                 {0, 3},
                 {10, 3},
                 QRect(2, 2, 4, 4),
                 false,
                 {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        LineCase{"clipped diagonal",
                 {0, 0},
                 {8, 8},
                 QRect(2, 2, 4, 4),
                 false,
                 {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        LineCase{"huge coordinates",
                 {-2000000000, 5},
                 {2000000000, 5},
                 {},
                 false,
                 {{0, 5},
                  {1, 5},
                  {2, 5},
                  {3, 5},
                  {4, 5},
                  {5, 5},
                  {6, 5},
                  {7, 5},
                  {8, 5},
                  {9, 5},
                  {10, 5},
                  {11, 5},
                  {12, 5},
                  {13, 5},
                  {14, 5},
                  {15, 5}}},
        LineCase{"dotted rightwards", {0, 1}, {7, 1}, {}, true, {{0, 1}, {2, 1}, {4, 1}, {6, 1}}},
        LineCase{"dotted leftwards", {7, 1}, {0, 1}, {}, true, {{7, 1}, {5, 1}, {3, 1}, {1, 1}}},
        LineCase{"dotted vertical", {2, 0}, {2, 7}, {}, true, {{2, 0}, {2, 2}, {2, 4}, {2, 6}}},
        LineCase{"dotted diagonal", {0, 0}, {4, 4}, {}, true, {{0, 0}, {2, 2}}},
        // The dots keep their places counted from the start outside the clip.
        LineCase{"dotted clipped start", {-3, 2}, {5, 2}, {}, true, {{1, 2}, {3, 2}}}),
    [](const auto& info) {
        // GoogleTest accepts only ASCII letters, digits and underscores in parameter names, so
        // spaces are replaced. Names must also stay unique after the replacement.
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// The table above looks only at white pixels, so gaps painted in some other colour would pass
// there. The grey ground makes them show: dots fall on 0, 2, 4 and 6, and the odd columns must
// stay grey.
TEST(DottedLine, LeavesTheGapsAsTheyWere)
{
    QImage image = blank(8, 3, grey);
    Surface s(image, image.rect());
    s.dottedLine({0, 1}, {8, 1}, white);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.pixel(x, 1), x % 2 == 0 ? white : grey) << "x=" << x;
}

struct PolylineCase {
    const char* name;
    std::vector<ScreenPoint> points;
    Pixels expected;
};

void PrintTo(const PolylineCase& c, std::ostream* os)
{
    *os << c.name;
}

class PolylineRule : public ::testing::TestWithParam<PolylineCase> {};

// Each segment leaves out its own end, and the next segment's start fills the joint. Only the last
// point of the whole chain stays unpainted, unless an earlier segment covers it, as (1, 1) in
// "closed square".
TEST_P(PolylineRule, CoversJointsButNotTheLastPoint)
{
    const PolylineCase& c = GetParam();
    QImage image = blank();
    Surface s(image, image.rect());
    s.polyline(c.points.data(), c.points.size(), white);
    EXPECT_EQ(describe(pixelsOf(image, white)), describe(sorted(c.expected)));
}

// In "vee" the first leg moves one column over six rows: rows 4..6 stay in column 1, and row 7, at
// 1.5, rounds away from the start to column 2. The second leg starts at (2, 10) and climbs through
// (2, 9) and (2, 8), which the first leg already covered, then reaches column 3 at row 7.
INSTANTIATE_TEST_SUITE_P(
    Polylines, PolylineRule,
    ::testing::Values(
        PolylineCase{"turns",
                     {{1, 3}, {3, 3}, {4, 5}, {8, 9}, {8, 6}, {12, 6}},
                     {{1, 3},
                      {2, 3},
                      {3, 3},
                      {4, 4},
                      {4, 5},
                      {5, 6},
                      {6, 7},
                      {7, 8},
                      {8, 9},
                      {8, 8},
                      {8, 7},
                      {8, 6},
                      {9, 6},
                      {10, 6},
                      {11, 6}}},
        // The bottom of a V is covered and nothing lies outside the points' bounds.
        PolylineCase{
            "vee",
            {{1, 4}, {2, 10}, {3, 4}},
            {{1, 4}, {1, 5}, {1, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}, {3, 7}, {3, 6}, {3, 5}}},
        PolylineCase{"one point", {{4, 4}}, {}},
        PolylineCase{"closed square",
                     {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}},
                     {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(FillRect, CoversTheHalfOpenRectangleInsideTheClip)
{
    // The right and bottom edges are exclusive, so 2..5 by 3..5 gives three columns and two rows.
    // A rectangle with x1 at or before x0 paints nothing; its corners are not swapped, unlike
    // those of fillEllipse.
    struct Case {
        std::int64_t x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {2, 3, 5, 5, {{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}},
        {-5, -5, 1, 2, {{0, 0}, {0, 1}}},
        {14, 10, 40, 40, {{14, 10}, {15, 10}, {14, 11}, {15, 11}}},
        {5, 5, 5, 9, {}},
        {6, 6, 4, 8, {}},
    };
    for (const Case& c : cases) {
        // A new image for each case keeps pixels of the previous one out of the comparison.
        QImage image = blank();
        Surface s(image, image.rect());
        s.fillRect(c.x0, c.y0, c.x1, c.y1, white);
        EXPECT_EQ(describe(pixelsOf(image, white)), describe(sorted(c.expected)))
            << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
    }
}

// Rows of the filled ellipse in an 8 x 8 box at (4, 2): pixel centres at offsets +-0.5 ..
// +-3.5 from the centre (8, 6), inside when dx^2 + dy^2 <= 16.
Pixels ellipse8x8At4_2()
{
    Pixels p;
    // Both span ends are inclusive. Row 2 has dy = -3.5, which leaves 16 - 12.25 = 3.75 for dx^2:
    // an offset of 1.5 fits (2.25) and 2.5 does not (6.25), so columns 6..9 are covered.
    const struct {
        int y, x0, x1;
    } spans[] = {{2, 6, 9},  {3, 5, 10}, {4, 4, 11}, {5, 4, 11},
                 {6, 4, 11}, {7, 4, 11}, {8, 5, 10}, {9, 6, 9}};
    for (const auto& s : spans)
        for (int x = s.x0; x <= s.x1; ++x) p.push_back({x, s.y});
    return p;
}

TEST(FillEllipse, CoversThePixelsWhoseCentresLieInside)
{
    struct Case {
        const char* name;
        std::int32_t l, t, r, b;
        QRect clip;
        Pixels expected;
    };
    // Clipping must only cut the shape, not fit it into the clip: the expected pixels are the full
    // ellipse's with x below 8, the clip's width.
    Pixels clippedEllipse;
    for (const auto& p : ellipse8x8At4_2())
        if (p.x < 8) clippedEllipse.push_back(p);
    const Case cases[] = {
        {"8x8", 4, 2, 12, 10, {}, ellipse8x8At4_2()},
        {"8x8 given the other way round", 12, 10, 4, 2, {}, ellipse8x8At4_2()},
        {"8x8 clipped", 4, 2, 12, 10, QRect(0, 0, 8, 12), clippedEllipse},
        // Radii 4 and 1: the end columns' centres lie outside (3.5 / 4)^2 + 0.25 > 1.
        {"8x2",
         0,
         0,
         8,
         2,
         {},
         {{1, 0},
          {2, 0},
          {3, 0},
          {4, 0},
          {5, 0},
          {6, 0},
          {1, 1},
          {2, 1},
          {3, 1},
          {4, 1},
          {5, 1},
          {6, 1}}},
        {"no width", 3, 3, 3, 9, {}, {}},
    };
    for (const Case& c : cases) {
        QImage image = blank();
        Surface s(image, c.clip.isEmpty() ? image.rect() : c.clip);
        s.fillEllipse(c.l, c.t, c.r, c.b, white);
        EXPECT_EQ(describe(pixelsOf(image, white)), describe(sorted(c.expected))) << c.name;
    }
}

TEST(Surface, LeavesOtherFormatsAlone)
{
    // This format takes three bytes per pixel, so 32-bit writes would spill into neighbouring
    // pixels. Both drawing calls must leave the image black.
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(Qt::black);
    Surface s(image, image.rect());
    s.fillRect(0, 0, 4, 4, white);
    s.setPixel(1, 1, white);
    EXPECT_EQ(image.pixel(1, 1), 0xFF000000u);
}

TEST(KeyedCopy, LeavesOutTheKeyColourInsideTheArea)
{
    const QRgb key = 0xFF102030u;
    QImage src = blank(4, 3, key);
    src.setPixel(0, 0, 0xFFAA0000u);
    src.setPixel(1, 1, 0xFF00BB00u);
    src.setPixel(3, 2, 0xFF0000CCu);
    // The same colour as the key with another alpha byte is still the key.
    reinterpret_cast<std::uint32_t*>(src.scanLine(2))[1] = key & 0x00FFFFFFu;
    // The grey ground lets a skipped key pixel, which must keep the destination's colour, be told
    // from a copied one.
    QImage dst = blank(4, 3, grey);

    keyedCopy(src, dst, QRect(0, 0, 3, 3), key);

    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            QRgb expected = grey;
            if (x == 0 && y == 0) expected = 0xFFAA0000u;
            if (x == 1 && y == 1) expected = 0xFF00BB00u;
            // (3, 2) lies outside the area and is not copied.
            EXPECT_EQ(dst.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(CopyRect, CopiesTheRectangleClippedToBothImages)
{
    QImage src = blank(5, 4);
    // Each source pixel holds its own coordinates in red and green, so a copy that is shifted or
    // has its axes swapped shows up.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) src.setPixel(x, y, qRgb(x * 10, y * 10, 7));
    QImage dst = blank(6, 5, grey);

    copyRect(src, QRect(1, 1, 4, 3), dst, QPoint(3, 3));

    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Source columns 1..4, rows 1..3 land at 3..6, 3..5; the image keeps 3..5, 3..4.
            const bool copied = x >= 3 && y >= 3;
            // Source (1, 1) lands on (3, 3), hence the shift by 2: destination (5, 4) must hold
            // source (3, 2), which is qRgb(30, 20, 7).
            const QRgb expected = copied ? qRgb((x - 2) * 10, (y - 2) * 10, 7) : grey;
            EXPECT_EQ(dst.pixel(x, y), expected) << x << "," << y;
        }
    }
}

} // namespace
} // namespace kamre::raster
