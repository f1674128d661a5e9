// The link fields of the instrument state: handle, last library status, discovery results,
// command parameter slots and the receive buffer.
#pragma once

#include "state/Sizes.h"

#include <array>
#include <cstdint>

namespace kamre {

// Handle of an open USB device, as the vendor library hands it out.
using DeviceHandle = void*;

struct LinkState {
    DeviceHandle deviceHandle = nullptr;
    std::int16_t deviceStatus = 0; // status of the last recorded library call
    std::int16_t deviceCount = 0;
    bool deviceFound = false;
    bool activatedOnce = false;
    // Parameter slots of the next packet; slot N (1..5) becomes packet byte N + 1.
    // A slot keeps its value until the next writer.
    CmdParams cmdParams{};
    std::array<std::uint8_t, kRxBufferSize> rxBuffer{};
    std::int32_t rxPrevCount = 0;
    std::int32_t blockPoints = 0;
};

} // namespace kamre
