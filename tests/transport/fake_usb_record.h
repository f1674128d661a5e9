// What the fake USB library saw of its last call, read by the loader tests through the
// library's extra exported functions.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define FAKE_USB_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_USB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

struct FakeUsbCall {
    char function[32];    // name of the SI_* function called last
    void* handle;         // handle argument, where the function takes one
    std::uint32_t first;  // device number, byte count, read time-out, transmit flag or baud rate
    std::uint32_t second; // option, write time-out or receive flag
    const void* buffer;   // buffer argument; for SI_CheckRXQueue the queue-status pointer
    const void* out;      // first result pointer (count, handle, read or written count)
    const void* overlap;  // overlap argument of SI_Read and SI_Write
    std::uint8_t written[16]; // first bytes handed to SI_Write
};

// Signatures of the extra functions, for looking them up.
using fake_usb_lastCall_t = const FakeUsbCall* (*)();
using fake_usb_setStatus_t = void (*)(int status);
