// The C interface of the vendor USB library, as the program calls it.
// Both the run-time loader and the shared-library simulator use these declarations.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define KAMRE_USB_CALL __stdcall
#else
#define KAMRE_USB_CALL
#endif

extern "C" {
using SI_GetNumDevices_t = int(KAMRE_USB_CALL*)(std::uint32_t* numDevices);
using SI_GetProductString_t = int(KAMRE_USB_CALL*)(std::uint32_t deviceNum, void* deviceString,
                                                   std::uint32_t options);
using SI_Open_t = int(KAMRE_USB_CALL*)(std::uint32_t deviceNum, void** handle);
using SI_Close_t = int(KAMRE_USB_CALL*)(void* handle);
using SI_Read_t = int(KAMRE_USB_CALL*)(void* handle, void* buffer, std::uint32_t bytesToRead,
                                       std::uint32_t* bytesReturned, void* overlapped);
using SI_Write_t = int(KAMRE_USB_CALL*)(void* handle, void* buffer, std::uint32_t bytesToWrite,
                                        std::uint32_t* bytesWritten, void* overlapped);
using SI_SetTimeouts_t = int(KAMRE_USB_CALL*)(std::uint32_t readTimeoutMs,
                                              std::uint32_t writeTimeoutMs);
using SI_FlushBuffers_t = int(KAMRE_USB_CALL*)(void* handle, std::uint8_t flushTransmit,
                                               std::uint8_t flushReceive);
using SI_CheckRXQueue_t = int(KAMRE_USB_CALL*)(void* handle, std::uint32_t* numBytesInQueue,
                                               std::uint32_t* queueStatus);
using SI_SetBaudRate_t = int(KAMRE_USB_CALL*)(void* handle, std::uint32_t baudRate);
}

// Names of the ten functions, in the order the loader resolves them.
inline constexpr const char* kUsbFunctionNames[] = {
    "SI_GetNumDevices", "SI_GetProductString",
    "SI_Open",          "SI_Close",
    "SI_Read",          "SI_Write",
    "SI_SetTimeouts",   "SI_FlushBuffers",
    "SI_CheckRXQueue",  "SI_SetBaudRate",
};
