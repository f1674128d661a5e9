// Colour value helpers.
#include "display/ColorValue.h"

#include <algorithm>

namespace kamre {

// Packs and unpacks colours by shifts, independent of the host's byte order.
void splitColor(std::uint32_t color, std::array<std::uint8_t, 4>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((color >> (8 * i)) & 0xFFu);
}

std::uint32_t colorValue(int r, int g, int b)
{
    // Clamping before the cast keeps a component out of its neighbours' bits: (300, -5, 1) gives
    // 65791.
    const auto component = [](int c) { return static_cast<std::uint32_t>(std::clamp(c, 0, 255)); };
    return component(r) | (component(g) << 8) | (component(b) << 16);
}

} // namespace kamre
