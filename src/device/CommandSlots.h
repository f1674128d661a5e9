// One command with its parameter slots, how the sender puts them into the shared slots, and
// the builders of the commands whose payload is the link's own (time base, blocks, flash, ping).
#pragma once

#include "device/Packets.h"

#include <array>
#include <cstdint>

namespace kamre {

// A command and its parameter slots. slot[1..5] are packet bytes 2..6; slot[0] is unused so
// that the index is the slot number. Slots 1..written are set by the command; a slot above
// written is not: it keeps what the previous command left in the shared parameter slots, and
// that value is sent. Every value the command sets lies in 0..255.
struct CommandSlots {
    std::int16_t command = 0;
    std::array<std::int16_t, 6> slot{};
    int written = 5;

    friend bool operator==(const CommandSlots&, const CommandSlots&) = default;
};

// Copies the slots c sets into the shared parameter slots; the slots above c.written stay.
void loadSlots(const CommandSlots& c, CmdParams& params);

// Start-up link test: command 8 with level 0, TRIG1 rising edge, hysteresis 0.
CommandSlots pingSlots();

// Delay of a channel in ps, bytes b3..b0 in slots 1..4: command 30 for channel 1, 35 for
// channel 2. Slot 5 is not set.
CommandSlots timeBaseOffsetSlots(int channel, std::int32_t delayPs);

// Time step in ps, bytes b3..b0 in slots 1..4 (command 31). Slot 5 is not set.
CommandSlots resolutionSlots(std::int32_t stepPs);

// What a block request (command 32) asks the instrument for.
struct BlockRequest {
    std::int32_t points = kBlockPointsDefault; // low 16 bits sent, high byte first
    bool average = false;                      // "Filter Avg."
    bool fastConversion = false;               // "Speed opt."
    std::int16_t channel = 1;                  // 1 = CH1, 2 = CH2
};
CommandSlots blockRequestSlots(const BlockRequest& r);

// Read (command 33) and write (command 34) of one calibration flash word: the address in slots
// 1-2, the value's low 16 bits in slots 3-4, high byte first; the other slots are 0.
CommandSlots flashReadSlots(std::int32_t address);
CommandSlots flashWriteSlots(std::int32_t address, std::int32_t value);

// Start of the instrument's linearity calibration (command 29); its slots carry nothing, sent
// as zeros.
CommandSlots calDelayPsSlots();

} // namespace kamre
