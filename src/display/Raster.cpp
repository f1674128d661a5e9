// Pixel drawing primitives of the screen surfaces.
#include "display/Raster.h"

#include <algorithm>
#include <cstring>

namespace kamre::raster {

namespace {

__extension__ typedef __int128 Int128;

// Rows at most this wide are filled and copied pixel by pixel, without a library call.
constexpr int narrowPixels = 8;

constexpr QRgb opaque(QRgb color)
{
    return color | 0xFF000000u;
}

} // namespace

Surface::Surface(QImage& image, const QRect& clip)
{
    if (!is32Bit(image)) return;
    m_clip = clip.intersected(image.rect());
    if (m_clip.isEmpty()) {
        m_clip = QRect();
        return;
    }
    m_bits = reinterpret_cast<std::uint32_t*>(image.bits());
    m_pixelsPerLine = image.bytesPerLine() / 4;
    m_x0 = m_clip.left();
    m_y0 = m_clip.top();
    m_x1 = std::int64_t{m_clip.right()} + 1;
    m_y1 = std::int64_t{m_clip.bottom()} + 1;
}

void Surface::setPixel(std::int64_t x, std::int64_t y, QRgb color)
{
    if (x < m_x0 || x >= m_x1 || y < m_y0 || y >= m_y1) return;
    m_bits[y * m_pixelsPerLine + x] = opaque(color);
}

void Surface::fillRect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                       QRgb color)
{
    x0 = std::max(x0, m_x0);
    y0 = std::max(y0, m_y0);
    x1 = std::min(x1, m_x1);
    y1 = std::min(y1, m_y1);
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb c = opaque(color);
    const std::int64_t width = x1 - x0;
    std::uint32_t* row = m_bits + y0 * m_pixelsPerLine + x0;
    if (width <= narrowPixels) {
        for (std::int64_t y = y0; y < y1; ++y, row += m_pixelsPerLine)
            for (std::int64_t x = 0; x < width; ++x) row[x] = c;
        return;
    }
    for (std::int64_t y = y0; y < y1; ++y, row += m_pixelsPerLine) std::fill_n(row, width, c);
}

void Surface::line(ScreenPoint a, ScreenPoint b, QRgb color)
{
    drawLine(a, b, color, 1);
}

void Surface::dottedLine(ScreenPoint a, ScreenPoint b, QRgb color)
{
    drawLine(a, b, color, 2);
}

void Surface::polyline(const ScreenPoint* points, std::size_t count, QRgb color)
{
    for (std::size_t i = 1; i < count; ++i) drawLine(points[i - 1], points[i], color, 1);
}

// Steps k = 0, stride, 2 stride, .. below n along the longer axis; the shorter coordinate of
// step k is offset floor((2 k dm + n) / (2 n)) from A's, kept incrementally as quotient and
// remainder. Only the steps whose longer coordinate lies inside the clip are visited.
void Surface::drawLine(ScreenPoint a, ScreenPoint b, QRgb color, std::int64_t stride)
{
    if (!m_bits) return;
    const std::int64_t dx = std::int64_t{b.x} - a.x;
    const std::int64_t dy = std::int64_t{b.y} - a.y;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const std::int64_t n = std::max(adx, ady);
    if (n == 0) return;

    const bool xMajor = adx >= ady;
    const std::int64_t major0 = xMajor ? a.x : a.y;
    const std::int64_t minor0 = xMajor ? a.y : a.x;
    const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t dm = xMajor ? ady : adx;
    const std::int64_t lo = xMajor ? m_x0 : m_y0;
    const std::int64_t hi = xMajor ? m_x1 : m_y1;
    const std::int64_t minorLo = xMajor ? m_y0 : m_x0;
    const std::int64_t minorHi = xMajor ? m_y1 : m_x1;

    std::int64_t k0 = majorStep > 0 ? lo - major0 : major0 - hi + 1;
    std::int64_t k1 = majorStep > 0 ? hi - major0 : major0 - lo + 1;
    k0 = std::max<std::int64_t>(k0, 0);
    k1 = std::min(k1, n);
    if (k0 % stride != 0) k0 += stride - k0 % stride;
    if (k0 >= k1) return;

    if (stride == 1 && dm <= 1) {
        // The usual trace segment between two neighbouring points: at most one step along the
        // shorter axis, where offset(k) reaches 1, at k = (n + 1) / 2. So the line is two
        // straight runs, drawn without the per-pixel arithmetic.
        const std::int64_t kSwitch = dm == 0 ? n : (n + 1) / 2;
        const QRgb c = opaque(color);
        const std::int64_t step = majorStep * (xMajor ? 1 : m_pixelsPerLine);
        for (int run = 0; run < 2; ++run) {
            const std::int64_t ka = run == 0 ? k0 : std::max(k0, kSwitch);
            const std::int64_t kb = run == 0 ? std::min(k1, kSwitch) : k1;
            const std::int64_t minor = minor0 + (run == 0 ? 0 : minorStep);
            if (ka >= kb || minor < minorLo || minor >= minorHi) continue;
            const std::int64_t major = major0 + majorStep * ka;
            const std::int64_t x = xMajor ? major : minor;
            const std::int64_t y = xMajor ? minor : major;
            std::uint32_t* p = m_bits + y * m_pixelsPerLine + x;
            for (std::int64_t k = ka; k < kb; ++k, p += step) *p = c;
        }
        return;
    }

    const std::int64_t twoN = 2 * n;
    std::int64_t offset = 0;
    std::int64_t rem = n;
    if (k0 > 0) {
        const Int128 num = Int128{2} * k0 * dm + n;
        offset = static_cast<std::int64_t>(num / twoN);
        rem = static_cast<std::int64_t>(num % twoN);
    }
    const std::int64_t inc = 2 * dm * stride;
    const QRgb c = opaque(color);

    for (std::int64_t k = k0; k < k1; k += stride) {
        const std::int64_t major = major0 + majorStep * k;
        const std::int64_t minor = minor0 + minorStep * offset;
        if (minor >= minorLo && minor < minorHi) {
            const std::int64_t x = xMajor ? major : minor;
            const std::int64_t y = xMajor ? minor : major;
            m_bits[y * m_pixelsPerLine + x] = c;
        }
        rem += inc;
        while (rem >= twoN) {
            rem -= twoN;
            ++offset;
        }
    }
}

void Surface::fillEllipse(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, QRgb color)
{
    if (!m_bits) return;
    const std::int64_t bx0 = std::min(left, right), bx1 = std::max(left, right);
    const std::int64_t by0 = std::min(top, bottom), by1 = std::max(top, bottom);
    const std::int64_t w = bx1 - bx0, h = by1 - by0;
    if (w == 0 || h == 0) return;
    const std::int64_t x0 = std::max(bx0, m_x0), x1 = std::min(bx1, m_x1);
    const std::int64_t y0 = std::max(by0, m_y0), y1 = std::min(by1, m_y1);
    if (x0 >= x1 || y0 >= y1) return;

    // Pixel centre (px + 0.5, py + 0.5) against centre ((bx0 + bx1) / 2, (by0 + by1) / 2) and
    // radii w / 2, h / 2, all doubled to stay whole: (ddx / w)^2 + (ddy / h)^2 <= 1. Exact in
    // long double for any box the screen meets.
    const long double w2 = static_cast<long double>(w) * w;
    const long double h2 = static_cast<long double>(h) * h;
    const long double limit = w2 * h2;
    const QRgb c = opaque(color);
    for (std::int64_t py = y0; py < y1; ++py) {
        const long double ddy = static_cast<long double>(2 * py + 1 - (by0 + by1));
        const long double rowTerm = ddy * ddy * w2;
        for (std::int64_t px = x0; px < x1; ++px) {
            const long double ddx = static_cast<long double>(2 * px + 1 - (bx0 + bx1));
            if (ddx * ddx * h2 + rowTerm <= limit) m_bits[py * m_pixelsPerLine + px] = c;
        }
    }
}

void keyedCopy(const QImage& src, QImage& dst, const QRect& area, QRgb key)
{
    if (!is32Bit(src) || !is32Bit(dst)) return;
    const QRect r = area.intersected(src.rect()).intersected(dst.rect());
    if (r.isEmpty()) return;
    const std::uint32_t k = key & 0x00FFFFFFu;
    const int width = r.width();
    // Row addresses from the first row's, not scanLine per row: scanLine checks for a shared
    // image on every call, which costs more than a narrow row's pixels.
    const qsizetype srcStride = src.bytesPerLine() / 4, dstStride = dst.bytesPerLine() / 4;
    const auto* s =
        reinterpret_cast<const std::uint32_t*>(src.constBits()) + r.top() * srcStride + r.left();
    auto* d = reinterpret_cast<std::uint32_t*>(dst.bits()) + r.top() * dstStride + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, s += srcStride, d += dstStride) {
        // A select rather than a conditional store, so that the loop vectorises.
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = s[x];
            const std::uint32_t q = d[x];
            d[x] = ((p ^ k) & 0x00FFFFFFu) != 0 ? p : q;
        }
    }
}

namespace {

// One row of layerKeyed, the rows apart in memory. Selects rather than conditional stores, so
// that the loops vectorise.
void layerRow2(const std::uint32_t* __restrict base, const std::uint32_t* __restrict l0,
               const std::uint32_t* __restrict l1, std::uint32_t* __restrict out, int width,
               std::uint32_t key)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p0 = l0[x], p1 = l1[x];
        const std::uint32_t under = ((p0 ^ key) & 0x00FFFFFFu) != 0 ? p0 : base[x];
        out[x] = ((p1 ^ key) & 0x00FFFFFFu) != 0 ? p1 : under;
    }
}

void layerRow1(const std::uint32_t* __restrict base, const std::uint32_t* __restrict l0,
               std::uint32_t* __restrict out, int width, std::uint32_t key)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p0 = l0[x];
        out[x] = ((p0 ^ key) & 0x00FFFFFFu) != 0 ? p0 : base[x];
    }
}

} // namespace

void layerKeyed(const QImage& base, const std::array<const QImage*, 2>& layers, QImage& dst,
                const QRect& area, QRgb key)
{
    if (!is32Bit(base) || !is32Bit(dst)) return;
    QRect r = area.intersected(base.rect()).intersected(dst.rect());
    std::array<const std::uint32_t*, 2> over{};
    std::array<qsizetype, 2> overStride{};
    int n = 0;
    for (const QImage* layer : layers) {
        if (!layer) continue;
        if (!is32Bit(*layer)) return;
        r = r.intersected(layer->rect());
        over[static_cast<std::size_t>(n)] =
            reinterpret_cast<const std::uint32_t*>(layer->constBits());
        overStride[static_cast<std::size_t>(n++)] = layer->bytesPerLine() / 4;
    }
    if (r.isEmpty()) return;
    const std::uint32_t k = key & 0x00FFFFFFu;
    const int width = r.width();
    const qsizetype baseStride = base.bytesPerLine() / 4, dstStride = dst.bytesPerLine() / 4;
    const auto* b = reinterpret_cast<const std::uint32_t*>(base.constBits());
    auto* d = reinterpret_cast<std::uint32_t*>(dst.bits());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::uint32_t* brow = b + y * baseStride + r.left();
        std::uint32_t* drow = d + y * dstStride + r.left();
        const std::uint32_t* l0 = n > 0 ? over[0] + y * overStride[0] + r.left() : nullptr;
        const std::uint32_t* l1 = n > 1 ? over[1] + y * overStride[1] + r.left() : nullptr;
        if (n == 2)
            layerRow2(brow, l0, l1, drow, width, k);
        else if (n == 1)
            layerRow1(brow, l0, drow, width, k);
        else
            std::copy_n(brow, width, drow);
    }
}

bool is32Bit(const QImage& image)
{
    const QImage::Format f = image.format();
    return !image.isNull() && (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                               f == QImage::Format_ARGB32_Premultiplied);
}

void copyRect(const QImage& src, const QRect& from, QImage& dst, QPoint to)
{
    if (!is32Bit(src) || !is32Bit(dst)) return;
    // Limit the source to src, then the shifted rectangle to dst, and back.
    QRect s = from.intersected(src.rect());
    if (s.isEmpty()) return;
    const QPoint shift = to - from.topLeft();
    const QRect d = s.translated(shift).intersected(dst.rect());
    if (d.isEmpty()) return;
    s = d.translated(-shift);
    const int width = d.width();
    const qsizetype srcStride = src.bytesPerLine() / 4, dstStride = dst.bytesPerLine() / 4;
    const auto* sp =
        reinterpret_cast<const std::uint32_t*>(src.constBits()) + s.top() * srcStride + s.left();
    auto* dp = reinterpret_cast<std::uint32_t*>(dst.bits()) + d.top() * dstStride + d.left();
    if (width <= narrowPixels) {
        // The few columns that change after a point of a sweep: a call per row would cost more
        // than its pixels.
        for (int row = 0; row < d.height(); ++row, sp += srcStride, dp += dstStride)
            for (int x = 0; x < width; ++x) dp[x] = sp[x];
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < d.height(); ++row, sp += srcStride, dp += dstStride)
        std::memcpy(dp, sp, bytes);
}

} // namespace kamre::raster
