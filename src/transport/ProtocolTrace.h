// A Transport that passes every call on to another one and writes each call, its arguments,
// its status and the bytes moved as one line of a text file, for diagnosing an instrument.
#pragma once

#include "device/Transport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kamre {

// One line per call, appended to the file and flushed at once:
//
//   <time> ms <operation> <arguments> -> <status> [<results>] [| <bytes in hex>]
//
//   1500 ms count -> 0 n=1
//   1500 ms product dev=0 opt=0 -> 0 text="vorlax TLX2B"
//   1501 ms open dev=0 -> 0 h=0x5a1c30
//   1501 ms baud h=0x5a1c30 rate=833000 -> 0
//   1502 ms timeouts read=1000 write=1000 -> 0
//   1502 ms flush h=0x5a1c30 tx=1 rx=1 -> 0
//   1502 ms write h=0x5a1c30 n=8 -> 0 wrote=8 | 04 08 00 00 01 00 FF 08
//   1503 ms read h=0x5a1c30 want=1 -> 0 got=1 | 06
//   2503 ms read h=0x5a1c30 want=2 -> 13 got=0
//   2603 ms rxqueue h=0x5a1c30 -> 0 bytes=1300 status=0
//   9000 ms close h=0x5a1c30 -> 0
//
// The operation is always the third field, so `grep ' ms read '` or `awk '$3 == "write"'`
// picks out one kind of call. The time is taken after the call returns. Written bytes are the
// ones handed to the call; read bytes are the ones returned, at most as many as were wanted.
// Non-printable characters of the product text appear as \xNN.
class ProtocolTrace final : public Transport {
public:
    // Milliseconds on any monotonic scale.
    using ClockMs = std::function<std::int64_t()>;

    // Opens (or creates) file for appending and wraps inner. On success the trace owns inner
    // and inner is left empty; on failure inner stays with the caller, nullptr is returned and
    // error receives "The protocol trace file <file> could not be opened: <reason>". Without a
    // clock the time is counted from this call on the system's steady clock.
    static std::unique_ptr<ProtocolTrace> create(std::unique_ptr<Transport>& inner,
                                                 const std::filesystem::path& file, ClockMs clockMs,
                                                 std::string* error);
    ~ProtocolTrace() override;
    ProtocolTrace(const ProtocolTrace&) = delete;
    ProtocolTrace& operator=(const ProtocolTrace&) = delete;

    Transport& inner() { return *m_inner; }
    // False once a line could not be written in full; the calls themselves are unaffected.
    bool good() const { return m_good; }
    // Called once, at the first line that cannot be written in full, with "The protocol trace
    // file <file> could not be written: <reason>"; the trace goes on trying, the calls go on.
    void setWriteFailure(std::function<void(const std::string&)> report)
    {
        m_writeFailure = std::move(report);
    }

    // Every call returns the inner transport's status and results unchanged, except that a
    // count or handle the inner transport leaves unwritten comes back as 0.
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
    ProtocolTrace(std::unique_ptr<Transport> inner, std::FILE* file, std::string fileName,
                  ClockMs clockMs);

    // Writes "<time> ms <call> -> <status><results>" and flushes.
    void writeLine(const std::string& call, UsbStatus status, const std::string& results);

    std::unique_ptr<Transport> m_inner;
    std::FILE* m_file;
    std::string m_fileName;
    ClockMs m_clockMs;
    std::function<void(const std::string&)> m_writeFailure;
    bool m_good = true;
};

} // namespace kamre
