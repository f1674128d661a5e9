// Decoding of the point-request delay parameters.
#include "sim/DelayDecoding.h"

namespace kamre::sim {

std::int64_t delayDivider(std::uint16_t range, std::uint8_t fine)
{
    if (range <= 1) {
        if (fine >= 240) return 1;
        return 2 * (240 - std::int64_t(fine)) + 1;
    }
    // The odd dividers whose n / 16 - 16 rounds to range are 16 r + 249 .. 16 r + 263; their
    // halves (n - 1) / 2 are eight consecutive numbers, so their low bytes differ and the fine
    // picks exactly one of them.
    const std::int64_t b = fine <= 240 ? 240 - fine : 496 - fine;
    const std::int64_t firstHalf = 8 * std::int64_t(range) + 124;
    for (std::int64_t m = firstHalf; m < firstHalf + 8; ++m) {
        if ((m & 0xFF) == b) return 2 * m + 1;
    }
    return 16 * std::int64_t(range) + 257;
}

DelayRequest decodeDelay(std::uint16_t countWord, std::uint16_t range, std::uint8_t fine)
{
    DelayRequest r;
    r.channel = (countWord & 0x8000) != 0 ? 2 : 1;
    const std::int64_t count = countWord & 0x7FFF;
    r.delayPs = count * delayDivider(range, fine);
    return r;
}

} // namespace kamre::sim
