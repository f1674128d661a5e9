// Packet encoding, byte for byte.
#include "device/Packets.h"

namespace kamre {

// Turns a command and its slots into the eight packet bytes, and cuts wider values into byte-sized
// pieces that pass the range check in buildPacket.
std::optional<Packet> buildPacket(std::int16_t command, const CmdParams& slots)
{
    auto inByte = [](std::int16_t v) { return v >= 0 && v <= 255; };
    if (!inByte(command)) return std::nullopt;
    for (int i = 1; i <= 5; ++i)
        if (!inByte(slots[i])) return std::nullopt;

    Packet p{};
    p[0] = kPacketStart;
    p[1] = static_cast<std::uint8_t>(command);
    std::int16_t sum = command; // at most 6 * 255, no overflow
    for (int i = 1; i <= 5; ++i) {
        p[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(slots[i]);
        sum = static_cast<std::int16_t>(sum + slots[i]);
    }
    // Command 32 with slots 200, 100, 0, 0, 0 sums to 332, so this byte is 76.
    p[7] = static_cast<std::uint8_t>(sum % 256);
    return p;
}

void splitLong(std::int32_t value, std::int16_t& b3, std::int16_t& b2, std::int16_t& b1,
               std::int16_t& b0)
{
    // Shifting an unsigned copy keeps negative values well defined: -2 yields 255, 255, 255, 254.
    const auto u = static_cast<std::uint32_t>(value);
    b3 = static_cast<std::int16_t>((u >> 24) & 0xFFu);
    b2 = static_cast<std::int16_t>((u >> 16) & 0xFFu);
    b1 = static_cast<std::int16_t>((u >> 8) & 0xFFu);
    b0 = static_cast<std::int16_t>(u & 0xFFu);
}

void splitWord(std::int32_t value, std::int16_t& hi, std::int16_t& lo)
{
    // 70000 loses its 65536 here and leaves 17 and 112.
    std::int16_t scratch3 = 0, scratch2 = 0;
    splitLong(value, scratch3, scratch2, hi, lo);
}

} // namespace kamre
