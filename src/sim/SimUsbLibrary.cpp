// The simulated instrument behind the vendor library's C interface, so that the program's
// run-time loader can load it in place of the vendor's library. One instrument per process, on
// real time; its flash is kept in the per-user file, or where KAMRE_SIM_FLASH says ("none" or
// empty: in memory only). KAMRE_SIM_ROUND_TRIP_US sets the time from a command to its reply
// (1000 us when unset), so that the program's own time per point can be measured with 0.
#include "device/UsbApi.h"
#include "sim/SimInstrument.h"
#include "sim/SteadyClock.h"

#include <mutex>
#include <type_traits>

#define KAMRE_SIMUSB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using kamre::sim::SimConfig;
using kamre::sim::SimInstrument;

SimConfig libraryConfig()
{
    SimConfig config;
    if (qEnvironmentVariableIsSet("KAMRE_SIM_FLASH")) {
        const QString path = qEnvironmentVariable("KAMRE_SIM_FLASH");
        config.flashFile = path == QLatin1String("none") ? QString() : path;
    } else {
        config.flashFile = SimConfig::defaultFlashFile();
    }
    bool ok = false;
    const int roundTrip = qEnvironmentVariableIntValue("KAMRE_SIM_ROUND_TRIP_US", &ok);
    if (ok && roundTrip >= 0) config.roundTripUs = roundTrip;
    return config;
}

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

SimInstrument& instrument()
{
    static kamre::sim::SteadyClock clock;
    static SimInstrument sim(clock, libraryConfig());
    return sim;
}

} // namespace

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_GetNumDevices(std::uint32_t* numDevices)
{
    std::lock_guard g(lock());
    return instrument().getNumDevices(numDevices);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_GetProductString(std::uint32_t deviceNum,
                                                           void* deviceString,
                                                           std::uint32_t options)
{
    std::lock_guard g(lock());
    return instrument().getProductString(deviceNum, deviceString, options);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_Open(std::uint32_t deviceNum, void** handle)
{
    std::lock_guard g(lock());
    return instrument().open(deviceNum, handle);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_Close(void* handle)
{
    std::lock_guard g(lock());
    return instrument().close(handle);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_Read(void* handle, void* buffer,
                                               std::uint32_t bytesToRead,
                                               std::uint32_t* bytesReturned, void* /*overlapped*/)
{
    std::lock_guard g(lock());
    return instrument().read(handle, buffer, bytesToRead, bytesReturned);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_Write(void* handle, void* buffer,
                                                std::uint32_t bytesToWrite,
                                                std::uint32_t* bytesWritten, void* /*overlapped*/)
{
    std::lock_guard g(lock());
    return instrument().write(handle, buffer, bytesToWrite, bytesWritten);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_SetTimeouts(std::uint32_t readTimeoutMs,
                                                      std::uint32_t writeTimeoutMs)
{
    std::lock_guard g(lock());
    return instrument().setTimeouts(readTimeoutMs, writeTimeoutMs);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_FlushBuffers(void* handle, std::uint8_t flushTransmit,
                                                       std::uint8_t flushReceive)
{
    std::lock_guard g(lock());
    return instrument().flushBuffers(handle, flushTransmit != 0, flushReceive != 0);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_CheckRXQueue(void* handle, std::uint32_t* numBytesInQueue,
                                                       std::uint32_t* queueStatus)
{
    std::lock_guard g(lock());
    return instrument().checkRxQueue(handle, numBytesInQueue, queueStatus);
}

KAMRE_SIMUSB_EXPORT int KAMRE_USB_CALL SI_SetBaudRate(void* handle, std::uint32_t baudRate)
{
    std::lock_guard g(lock());
    return instrument().setBaudRate(handle, baudRate);
}

// The exported functions have exactly the types the loader expects.
static_assert(std::is_same_v<decltype(&SI_GetNumDevices), SI_GetNumDevices_t>);
static_assert(std::is_same_v<decltype(&SI_GetProductString), SI_GetProductString_t>);
static_assert(std::is_same_v<decltype(&SI_Open), SI_Open_t>);
static_assert(std::is_same_v<decltype(&SI_Close), SI_Close_t>);
static_assert(std::is_same_v<decltype(&SI_Read), SI_Read_t>);
static_assert(std::is_same_v<decltype(&SI_Write), SI_Write_t>);
static_assert(std::is_same_v<decltype(&SI_SetTimeouts), SI_SetTimeouts_t>);
static_assert(std::is_same_v<decltype(&SI_FlushBuffers), SI_FlushBuffers_t>);
static_assert(std::is_same_v<decltype(&SI_CheckRXQueue), SI_CheckRXQueue_t>);
static_assert(std::is_same_v<decltype(&SI_SetBaudRate), SI_SetBaudRate_t>);
