// A transport whose every answer comes from a fuzz input: the status of each call, the counts
// it reports, the bytes it reads and how long it takes on the virtual clock. Without an input
// it passes every call to another transport (the simulated instrument, for the start-up).
#pragma once

#include "FuzzInput.h"
#include "device/Transport.h"
#include "sim/SimClock.h"

#include <cstdint>

namespace kamre::fuzz {

// What the scripted calls did, for the targets' checks.
struct TransportRecord {
    int reads = 0;
    int writes = 0;
    int closes = 0;
    UsbStatus lastReadStatus = kUsbSuccess;
    std::uint32_t lastReadCount = 0; // as reported, possibly more than asked for
    std::uint8_t lastReadFirst = 0;  // the first byte put into the buffer, 0 when none
    std::int64_t delayUs = 0;        // virtual time the calls took
};

// The script, call by call. Every call takes a control byte: its low three bits pick the status
// (0..4 success, 5 the read time-out 13, 6 a failure, 7 a status too large for 16 bits), its
// high five bits k the time it takes: for a read or a write k/31 of its time-out (a read that
// times out takes all of it), for any other call k × 100 µs. A read then takes a count byte
// (0xFF: all asked for, 0xFE: one more than asked for, 0xFD: a 16-bit count follows, else the
// byte modulo asked + 1) and as many data bytes as fit the buffer. A receive-queue check takes a
// count byte (0xFE: a 16-bit count follows, 0xFF: 0xFFFFFFFF, else the byte itself).
// A script used up is an instrument that has gone quiet: reads time out after their time-out,
// the queue is empty, every other call succeeds at once.
class FuzzTransport : public Transport {
public:
    // fallback: where calls go while no script plays; without one they get the quiet
    // instrument's answers.
    FuzzTransport(sim::Clock& clock, Transport* fallback = nullptr);

    // Serves every call from script (which must outlive it) until stop().
    void play(FuzzInput& script);
    void stop() { m_script = nullptr; }
    const TransportRecord& record() const { return m_record; }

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
    // A call that has no answer of its own beyond status and time.
    UsbStatus plainCall();
    enum class Call { Read, Write, Other };
    // Takes the control byte: the status, and the call's time on the clock.
    UsbStatus control(Call call);
    void waitUs(std::int64_t us);
    FuzzInput& in() { return m_script ? *m_script : m_quiet; }

    sim::Clock& m_clock;
    Transport* m_fallback;
    FuzzInput* m_script = nullptr;
    FuzzInput m_quiet{nullptr, 0};
    TransportRecord m_record;
    std::uint32_t m_readTimeoutMs = 0;
    std::uint32_t m_writeTimeoutMs = 0;
};

} // namespace kamre::fuzz
