// The instrument's delay setting for a point of a slow sweep, and the conversion of its
// 2-byte sample replies into stored codes and millivolts.
#pragma once

#include "device/CommandSlots.h"

#include <cstdint>
#include <vector>

namespace kamre {

// Code meaning "no trigger arrived": 4106 in a point reply, 6666 at the end of a block.
inline constexpr std::int16_t kNoTriggerPoint = 4106;
inline constexpr std::int16_t kNoTriggerBlock = 6666;
// High-byte limits: point replies never exceed 16, block samples 32.
inline constexpr std::uint8_t kPointHighLimit = 16;
inline constexpr std::uint8_t kBlockHighLimit = 32;

struct PointDelay {
    std::int32_t delayPs = 0; // point time plus the fixed 2500 ps
    std::int32_t count = 0;
    std::int32_t range = 0;
    std::int32_t fine = 0;
};

// Delay setting for screen point i (1..640) of a sweep with the given time step.
PointDelay pointDelay(int i, double stepPs);
// Command 26 for a delay setting: count hi/lo in slots 1-2, range hi/lo in 3-4, fine in 5. A
// request for channel 2 adds 32768 to the count (bit 15 selects CH2); any other channel is CH1.
CommandSlots pointDelaySlots(const PointDelay& d, int channel);

// Sample code from a reply's two bytes, high byte first, the high byte limited first.
std::int16_t sampleCode(std::uint8_t high, std::uint8_t low, std::uint8_t highLimit);

struct StoredSample {
    std::int16_t code; // with software offset and inversion
    double mv;
};
StoredSample storeSample(std::int16_t code, bool invert, std::int16_t softOffset,
                         double rangeFactor, double inputFactor);

// For each screen point 1..points of a block, the instrument sample (0-based) it shows when
// one sample spans stepFactor points. Element 0 is unused.
std::vector<int> stretchBlock(double stepFactor, int points);

} // namespace kamre
