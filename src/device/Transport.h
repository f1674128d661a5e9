// The ten USB operations the program uses to reach the instrument, with the library's statuses.
#pragma once

#include "state/LinkState.h"

#include <cstdint>

namespace kamre {

// Library status: 0 success, 13 read timed out, anything else a failure.
using UsbStatus = std::int32_t;
inline constexpr UsbStatus kUsbSuccess = 0;
inline constexpr UsbStatus kUsbReadTimedOut = 13;
inline constexpr UsbStatus kUsbFailure = 0xFF; // generic failure code of our own backends

// Size of the identifying-text buffer handed to getProductString.
inline constexpr std::uint32_t kProductStringSize = 257;

class Transport {
public:
    virtual ~Transport() = default;

    virtual UsbStatus getNumDevices(std::uint32_t* numDevices) = 0;
    // Writes a zero-terminated 8-bit text into buffer (kProductStringSize bytes).
    virtual UsbStatus getProductString(std::uint32_t deviceNum, void* buffer,
                                       std::uint32_t options) = 0;
    virtual UsbStatus open(std::uint32_t deviceNum, DeviceHandle* handle) = 0;
    virtual UsbStatus close(DeviceHandle handle) = 0;
    // Waits at most the read time-out; 13 when nothing arrived in time.
    virtual UsbStatus read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                           std::uint32_t* bytesReturned) = 0;
    virtual UsbStatus write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                            std::uint32_t* bytesWritten) = 0;
    virtual UsbStatus setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) = 0;
    virtual UsbStatus flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive) = 0;
    virtual UsbStatus checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                                   std::uint32_t* queueStatus) = 0;
    virtual UsbStatus setBaudRate(DeviceHandle handle, std::uint32_t baudRate) = 0;
};

} // namespace kamre
