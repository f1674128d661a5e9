// The instrument's reading of a point request (command 26): count, range and fine back into the
// channel and the delay in picoseconds.
#pragma once

#include <cstdint>

namespace kamre::sim {

struct DelayRequest {
    int channel = 1;          // 1 or 2 (bit 15 of the count word)
    std::int64_t delayPs = 0; // count x divider; 2500 ps of it lie before the trigger
};

// The divider n that range and fine stand for: 1 with range 1 and fine 240 (short delays),
// 2 x (240 - fine) + 1 for other fines with range 1 (n up to 481), and for longer delays the
// odd n whose n / 16 - 16 rounds to the range and whose low 8 bits of (n - 1) / 2 the fine
// encodes (fine = 240 - b, or 496 - b for b above 240). Combinations the program never sends
// give the nearest plausible divider; the result is always at least 1.
std::int64_t delayDivider(std::uint16_t range, std::uint8_t fine);

// countWord is parameter 1 (high) and 2 (low) as sent: bit 15 selects CH2, bits 0..14 the count.
DelayRequest decodeDelay(std::uint16_t countWord, std::uint16_t range, std::uint8_t fine);

} // namespace kamre::sim
