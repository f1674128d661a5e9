// A stand-in for the vendor USB library, built as a loadable module in several variants: with
// FAKE_USB_OMIT_<name> defined, the function <name> is left out. Every function records its
// arguments and returns the status set with fake_usb_setStatus (0 at first).
#include "device/Transport.h"
#include "device/UsbApi.h"
#include "fake_usb_record.h"

#include <algorithm>
#include <cstring>

namespace {

// One record per loaded module, overwritten in place by each SI_* call. A pointer taken earlier
// through fake_usb_lastCall therefore shows the newest call, not the one it was fetched after.
FakeUsbCall g_last{};
int g_status = 0;

// The SI_* functions fill in the caller's results first and end by returning this status, so a
// failing status still comes with filled results.
int record(const char* function, void* handle, std::uint32_t first, std::uint32_t second,
           const void* buffer, const void* out, const void* overlap)
{
    // Clearing the whole record removes the written bytes and pointers of the call before, so a
    // field that is not set below reads as zero.
    g_last = FakeUsbCall{};
    // Copies at most 31 characters; the last byte stays zero from the reset above, so the name is
    // always terminated.
    std::strncpy(g_last.function, function, sizeof g_last.function - 1);
    g_last.handle = handle;
    g_last.first = first;
    g_last.second = second;
    g_last.buffer = buffer;
    g_last.out = out;
    g_last.overlap = overlap;
    return g_status;
}

} // namespace

FAKE_USB_EXPORT const FakeUsbCall* fake_usb_lastCall()
{
    return &g_last;
}

FAKE_USB_EXPORT void fake_usb_setStatus(int status)
{
    // Stays in force for later calls until it is set again.
    g_status = status;
}

#ifndef FAKE_USB_OMIT_SI_GetNumDevices
// Three devices.
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_GetNumDevices(std::uint32_t* numDevices)
{
    *numDevices = 3;
    return record("SI_GetNumDevices", nullptr, 0, 0, nullptr, numDevices, nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_GetProductString
// "fake <n>" for device n.
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_GetProductString(std::uint32_t deviceNum, void* deviceString,
                                                       std::uint32_t options)
{
    char* text = static_cast<char*>(deviceString);
    // Clears the full product string size, so the caller's buffer must be at least that long
    // however short the text is.
    std::memset(text, 0, kamre::kProductStringSize);
    std::strcpy(text, "fake ");
    // Replaces the terminator that strcpy put at index 5; index 6 is still zero from the memset
    // and ends the text. Only the last digit is shown: device 2 gives "fake 2", and so would
    // device 12.
    text[5] = static_cast<char>('0' + deviceNum % 10);
    return record("SI_GetProductString", nullptr, deviceNum, options, deviceString, nullptr,
                  nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_Open
// Handle 0x1000 + device number.
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_Open(std::uint32_t deviceNum, void** handle)
{
    *handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + deviceNum));
    return record("SI_Open", nullptr, deviceNum, 0, nullptr, handle, nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_Close
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_Close(void* handle)
{
    return record("SI_Close", handle, 0, 0, nullptr, nullptr, nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_Read
// Byte i of the reply is 0x10 + i; all wanted bytes arrive.
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_Read(void* handle, void* buffer, std::uint32_t bytesToRead,
                                           std::uint32_t* bytesReturned, void* overlapped)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // The cast keeps the low eight bits, so the pattern wraps to 0x00 at i = 240.
    for (std::uint32_t i = 0; i < bytesToRead; ++i) bytes[i] = static_cast<std::uint8_t>(0x10 + i);
    *bytesReturned = bytesToRead;
    return record("SI_Read", handle, bytesToRead, 0, buffer, bytesReturned, overlapped);
}
#endif

#ifndef FAKE_USB_OMIT_SI_Write
// Everything is written; the first 16 bytes are kept.
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_Write(void* handle, void* buffer, std::uint32_t bytesToWrite,
                                            std::uint32_t* bytesWritten, void* overlapped)
{
    *bytesWritten = bytesToWrite;
    // Has to come before the copy below, because record clears the written bytes.
    const int status =
        record("SI_Write", handle, bytesToWrite, 0, buffer, bytesWritten, overlapped);
    // A shorter write leaves the rest zero: 8 bytes fill the first half of the 16.
    std::memcpy(g_last.written, buffer, std::min<std::size_t>(bytesToWrite, sizeof g_last.written));
    return status;
}
#endif

#ifndef FAKE_USB_OMIT_SI_SetTimeouts
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_SetTimeouts(std::uint32_t readTimeoutMs,
                                                  std::uint32_t writeTimeoutMs)
{
    return record("SI_SetTimeouts", nullptr, readTimeoutMs, writeTimeoutMs, nullptr, nullptr,
                  nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_FlushBuffers
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_FlushBuffers(void* handle, std::uint8_t flushTransmit,
                                                   std::uint8_t flushReceive)
{
    return record("SI_FlushBuffers", handle, flushTransmit, flushReceive, nullptr, nullptr,
                  nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_CheckRXQueue
// 1300 bytes waiting, queue status 2.
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_CheckRXQueue(void* handle, std::uint32_t* numBytesInQueue,
                                                   std::uint32_t* queueStatus)
{
    *numBytesInQueue = 1300;
    *queueStatus = 2;
    // The record has one result pointer, which takes the byte count, so the queue-status pointer
    // travels in the buffer field.
    return record("SI_CheckRXQueue", handle, 0, 0, queueStatus, numBytesInQueue, nullptr);
}
#endif

#ifndef FAKE_USB_OMIT_SI_SetBaudRate
FAKE_USB_EXPORT int KAMRE_USB_CALL SI_SetBaudRate(void* handle, std::uint32_t baudRate)
{
    return record("SI_SetBaudRate", handle, baudRate, 0, nullptr, nullptr, nullptr);
}
#endif
