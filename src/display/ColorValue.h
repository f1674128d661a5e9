// Colour values as the program stores them: 32 bits, red in the lowest byte, then green, then
// blue, then a zero byte (red + 256 green + 65536 blue); conversions to Qt's colours.
#pragma once

#include <QColor>
#include <QRgb>
#include <array>
#include <cstdint>

namespace kamre {

// Copies the four bytes of a colour value: [0] red, [1] green, [2] blue, [3] the top byte.
void splitColor(std::uint32_t color, std::array<std::uint8_t, 4>& bytes);

// r + 256 g + 65536 b; a component above 255 counts as 255, one below 0 as 0.
std::uint32_t colorValue(int r, int g, int b);

// The opaque Qt pixel value (0xFFRRGGBB) of a colour value; the top byte is ignored.
inline QRgb toQRgb(std::uint32_t color)
{
    return qRgb(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

inline QColor toQColor(std::uint32_t color)
{
    return QColor::fromRgb(toQRgb(color));
}

} // namespace kamre
