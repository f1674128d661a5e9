// Geometry of the oscilloscope screen: the graticule area, its divisions and one screen point.
#pragma once

#include <cstdint>

namespace kamre {

// The graticule covers columns 0..640 (one per sample point) and rows 0..512, 10 x 8
// divisions of 64 pixels, centre (320, 256).
inline constexpr int graticuleWidth = 641;
inline constexpr int graticuleHeight = 513;
inline constexpr int divisionPixels = 64;
inline constexpr int centreColumn = 320;
inline constexpr int centreRow = 256;

// Size of the screen picture the graticule sits in, at (screenLeft, screenTop) = (30, 20).
inline constexpr int defaultPicW = 704;
inline constexpr int defaultPicH = 576;

// A point in graticule coordinates; may lie outside the graticule.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

} // namespace kamre
