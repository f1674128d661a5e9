// The vendor's USB library, loaded at run time, as a Transport.
#pragma once

#include "device/Transport.h"
#include "device/UsbApi.h"
#include "transport/DynamicLibrary.h"

#include <memory>
#include <string>

namespace kamre {

class VendorTransport final : public Transport {
public:
    // The library's file name on this platform: SiUSBXp.dll on Windows, libSiUSBXp.so elsewhere.
    static const char* defaultLibraryName();

    // Loads the library at path (UTF-8; a bare name is searched for the way the platform's
    // loader does; empty means defaultLibraryName()) and resolves its ten functions. Returns
    // nullptr when the library cannot be loaded or lacks one of them, with a message for the
    // user in error, e.g. "The USB library libSiUSBXp.so could not be loaded: <reason>" or
    // "The USB library <path> lacks the function SI_SetBaudRate.".
    static std::unique_ptr<VendorTransport> load(const std::string& path, std::string* error);

    // The name or path the library was loaded by.
    const std::string& libraryPath() const { return m_path; }

    // Each call goes straight to the library's function of the same name and returns its
    // status. Reads and writes pass no overlap structure; a null count pointer is replaced by
    // one of our own, so the library always has somewhere to write.
    UsbStatus getNumDevices(std::uint32_t* numDevices) override;
    UsbStatus getProductString(std::uint32_t deviceNum, void* buffer,
                               std::uint32_t options) override;
    UsbStatus open(std::uint32_t deviceNum, DeviceHandle* handle) override;
    UsbStatus close(DeviceHandle handle) override;
    UsbStatus read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                   std::uint32_t* bytesReturned) override;
    UsbStatus write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                    std::uint32_t* bytesWritten) override;
    UsbStatus setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) override;
    UsbStatus flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive) override;
    UsbStatus checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                           std::uint32_t* queueStatus) override;
    UsbStatus setBaudRate(DeviceHandle handle, std::uint32_t baudRate) override;

private:
    struct Functions {
        SI_GetNumDevices_t getNumDevices = nullptr;
        SI_GetProductString_t getProductString = nullptr;
        SI_Open_t open = nullptr;
        SI_Close_t close = nullptr;
        SI_Read_t read = nullptr;
        SI_Write_t write = nullptr;
        SI_SetTimeouts_t setTimeouts = nullptr;
        SI_FlushBuffers_t flushBuffers = nullptr;
        SI_CheckRXQueue_t checkRxQueue = nullptr;
        SI_SetBaudRate_t setBaudRate = nullptr;
    };

    VendorTransport(DynamicLibrary library, std::string path, const Functions& functions);

    DynamicLibrary m_library; // keeps the functions below valid
    std::string m_path;
    Functions m_fn;
};

} // namespace kamre
