// The link fields of the instrument state: handle, last library status, discovery results,
// command parameter slots and the receive buffer.
#pragma once

#include "device/Transport.h"

#include <array>
#include <cstdint>

namespace kamre {

struct LinkState {
    DeviceHandle deviceHandle = nullptr;
    std::int16_t deviceStatus = 0; // status of the last recorded library call
    std::int16_t deviceCount = 0;
    bool deviceFound = false;
    bool activatedOnce = false;
    // Parameter slots of the next packet; slot N (1..5) becomes packet byte N + 1.
    // A slot keeps its value until the next writer.
    std::array<std::int16_t, 11> cmdParams{};
    std::array<std::uint8_t, 5001> rxBuffer{};
    std::int32_t rxPrevCount = 0;
    std::int32_t blockPoints = 0;
};

} // namespace kamre
