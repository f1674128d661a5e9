// Pixel drawing on the screen's 32-bit RGB surfaces, with fixed and documented raster rules so
// that every picture is the same pixel for pixel on every machine.
//
// Rules (coordinates are pixels, x to the right, y down):
// - A line from A to B covers A and stops one pixel short of B, whichever way it runs; a line
//   whose ends coincide covers nothing. Along the longer axis it takes one pixel per step; the
//   other coordinate of step k (0 at A) is A's plus k * d / n rounded to the nearest whole
//   number, halves away from A (d the difference along the shorter axis, n along the longer).
// - A polyline is its segments in turn: its joints are covered, its last point is not.
// - A dotted line sets the 1st, 3rd, 5th ... pixel of that line counted from A and leaves the
//   pixels between them as they were (transparent background).
// - A rectangle (x0, y0)-(x1, y1) covers columns x0..x1-1 and rows y0..y1-1.
// - A filled ellipse in the box (l, t)-(r, b) covers those pixels of columns l..r-1 and rows
//   t..b-1 whose centres lie inside or on the ellipse inscribed in the box.
// - Nothing outside the surface's clip rectangle is touched.
#pragma once

#include "display/ScreenGeometry.h"

#include <QImage>
#include <QRect>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kamre::raster {

// A drawing view onto a 32-bit QImage (Format_RGB32, ARGB32 or ARGB32_Premultiplied; any
// other image is left alone) with a clip rectangle. Pixels are written opaque (0xFFRRGGBB). The
// image must outlive the view and must not be copied or resized while the view is used.
class Surface {
public:
    Surface(QImage& image, const QRect& clip);

    const QRect& clip() const { return m_clip; }

    void setPixel(std::int64_t x, std::int64_t y, QRgb color);
    void fillRect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, QRgb color);
    void line(ScreenPoint a, ScreenPoint b, QRgb color);
    void dottedLine(ScreenPoint a, ScreenPoint b, QRgb color);
    void polyline(const ScreenPoint* points, std::size_t count, QRgb color);
    void fillEllipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     QRgb color);

private:
    void drawLine(ScreenPoint a, ScreenPoint b, QRgb color, std::int64_t stride);

    std::uint32_t* m_bits = nullptr;
    qsizetype m_pixelsPerLine = 0;
    QRect m_clip;
    // The clip as half-open bounds: columns [m_x0, m_x1), rows [m_y0, m_y1).
    std::int64_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
};

// Copies the pixels of src inside area onto the same places of dst, leaving out every pixel
// whose red, green and blue equal key's (the alpha byte is not compared). Both images must be
// of the 32-bit formats above; area is limited to both images.
void keyedCopy(const QImage& src, QImage& dst, const QRect& area, QRgb key);

// dst inside area becomes base with the layers laid over it in order, each leaving out its
// pixels of the key colour: the same as copying base and then keyedCopy of every layer, in
// one pass over the memory. Images as for keyedCopy; layers may be null (left out).
void layerKeyed(const QImage& base, const std::array<const QImage*, 2>& layers, QImage& dst,
                const QRect& area, QRgb key);

// An image of 32 bits per pixel that the routines here work on (others are left alone).
bool is32Bit(const QImage& image);

// Copies the rectangle from of src to dst with its top left at 'to', clipped to both images.
// Both images must be of the 32-bit formats above.
void copyRect(const QImage& src, const QRect& from, QImage& dst, QPoint to);

} // namespace kamre::raster
