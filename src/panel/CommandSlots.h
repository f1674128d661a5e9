// Parameter slots of one command packet as the front panel fills them before a send.
#pragma once

#include <array>
#include <cstdint>

namespace kamre::panel {

// slot[1..5] are the packet's parameter slots 1..5 (packet bytes 2..6); slot[0] is unused so
// that the index is the slot number. Every value lies in 0..255.
struct CommandSlots {
    std::int16_t command = 0;
    std::array<std::int16_t, 6> slot{};
};

// Bits 8..15 and 0..7 of a 16-bit quantity, as two slot values 0..255 (high byte first on the
// wire). Bits above 15 are dropped; a negative value is taken in two's complement.
// Puts the slots into the shared parameter slots 1..5 of the next packet.
template <std::size_t N> void loadSlots(const CommandSlots& c, std::array<std::int16_t, N>& params)
{
    static_assert(N > 5, "the parameter slots are 1..5");
    for (std::size_t i = 1; i <= 5; ++i) params[i] = c.slot[i];
}

inline std::int16_t highByte(std::int32_t v)
{
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(v) >> 8) & 0xFFu);
}
inline std::int16_t lowByte(std::int32_t v)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(v) & 0xFFu);
}

} // namespace kamre::panel
