// Sizes of the instrument state's arrays, named once for every user.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kamre {

// Sample codes per channel: elements 0..7500, of which the acquisition uses 0..650.
inline constexpr std::size_t kSampleSlots = 7501;
// Millivolt values per channel: elements 0..650, one per point of a block or sweep.
inline constexpr std::size_t kMvSlots = 651;
// Points of a block of the fast acquisition; its samples are elements 1..650.
inline constexpr std::int32_t kBlockPointsDefault = 650;
// Packet parameter slots: 1..5 are used (slot N is packet byte N + 1).
inline constexpr std::size_t kParamSlots = 11;
// Receive buffer for data blocks and calibration words: elements 0..5000.
inline constexpr std::size_t kRxBufferSize = 5001;
// Words of the calibration record: 0..10.
inline constexpr std::size_t kCalWords = 11;

using SampleArray = std::array<std::int16_t, kSampleSlots>; // codes, 2048 = 0 V
using MvArray = std::array<double, kMvSlots>;               // millivolts
using CmdParams = std::array<std::int16_t, kParamSlots>;
using CalRecord = std::array<std::int32_t, kCalWords>;

} // namespace kamre
