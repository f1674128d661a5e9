// The instrument's 8-byte command packet and the command codes the program sends.
#pragma once

#include "state/Sizes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kamre {

inline constexpr std::uint8_t kPacketStart = 0x04;
inline constexpr std::uint8_t kAck = 0x06;

// Command codes.
enum Command : std::int16_t {
    kCmdSetTrigger = 8,
    kCmdSetAmpGain = 9,
    kCmdReadPoint = 26,
    kCmdSetTriggerTimeout = 27,
    kCmdCalDelayPs = 29,
    kCmdSetOffsetCH1 = 30,
    kCmdSetResolution = 31,
    kCmdReadBlock = 32,
    kCmdReadFlash = 33,
    kCmdWriteFlash = 34,
    kCmdSetOffsetCH2 = 35,
};

using Packet = std::array<std::uint8_t, 8>;

// Builds the packet: start byte, command, slots 1..5, checksum = (command + slots) mod 256
// (the start byte is not summed). Returns nothing when the command or a slot lies outside
// 0..255: such a packet cannot be sent.
std::optional<Packet> buildPacket(std::int16_t command, const CmdParams& slots);

// Splits a 32-bit value into bits 24..31, 16..23, 8..15 and 0..7, each 0..255.
void splitLong(std::int32_t value, std::int16_t& b3, std::int16_t& b2, std::int16_t& b1,
               std::int16_t& b0);

// Puts the low 16 bits of value into two consecutive slots, high byte first; the bits above 15
// go to scratch destinations that nobody reads.
void splitWord(std::int32_t value, std::int16_t& hi, std::int16_t& lo);

} // namespace kamre
