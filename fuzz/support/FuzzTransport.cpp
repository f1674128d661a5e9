// The scripted transport.
#include "FuzzTransport.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kamre::fuzz {

namespace {
// Indexed by the low three bits of a control byte, so it needs exactly eight entries and their
// order is part of the script format: moving one changes what stored inputs mean.
constexpr std::array<UsbStatus, 8> kStatuses = {kUsbSuccess, kUsbSuccess, kUsbSuccess,
                                                kUsbSuccess, kUsbSuccess, kUsbReadTimedOut,
                                                kUsbFailure, 0x12345678};
// Stands for the handle of a device opened while a script plays.
int g_scriptedDevice = 0;
} // namespace

FuzzTransport::FuzzTransport(sim::Clock& clock, Transport* fallback)
    : m_clock(clock), m_fallback(fallback)
{}

// Keeps a pointer, so reading advances the caller's own FuzzInput. The record starts from zero,
// but the time-outs from earlier setTimeouts calls stay in force.
void FuzzTransport::play(FuzzInput& script)
{
    m_script = &script;
    m_record = {};
}

void FuzzTransport::waitUs(std::int64_t us)
{
    // A zero wait leaves both the record and the clock untouched.
    if (us <= 0) return;
    m_record.delayUs += us;
    m_clock.sleepUs(us);
}

UsbStatus FuzzTransport::control(Call call)
{
    const bool isRead = call == Call::Read;
    const std::uint32_t timeoutMs = isRead                ? m_readTimeoutMs
                                    : call == Call::Write ? m_writeTimeoutMs
                                                          : 0;
    // Checked before the byte is taken, because byte() gives 0 at the end of the input and that
    // would decode as a success even for a read.
    if (in().empty()) {
        if (isRead) waitUs(std::int64_t(timeoutMs) * 1000);
        return isRead ? kUsbReadTimedOut : kUsbSuccess;
    }
    const std::uint8_t c = in().byte();
    const UsbStatus status = kStatuses[c & 7];
    const int k = c >> 3;
    // The 64-bit casts keep the products from wrapping in 32 bits, and multiplying before dividing
    // keeps the fraction. With a 100 ms time-out, control byte 0x7D gives status index 5 and k =
    // 15: a read waits the full 100000 µs, a write 100000 * 15 / 31 = 48387 µs.
    if (isRead && status == kUsbReadTimedOut)
        waitUs(std::int64_t(timeoutMs) * 1000);
    else if (call == Call::Other)
        waitUs(std::int64_t(k) * 100);
    else
        waitUs(std::int64_t(timeoutMs) * 1000 * k / 31);
    return status;
}

UsbStatus FuzzTransport::plainCall()
{
    return control(Call::Other);
}

UsbStatus FuzzTransport::getNumDevices(std::uint32_t* numDevices)
{
    if (!m_script && m_fallback) return m_fallback->getNumDevices(numDevices);
    // The control byte comes before the count byte, and the count (0..3) is stored whatever the
    // status.
    const UsbStatus s = plainCall();
    *numDevices = in().byte() % 4;
    return s;
}

UsbStatus FuzzTransport::getProductString(std::uint32_t deviceNum, void* buffer,
                                          std::uint32_t options)
{
    if (!m_script && m_fallback) return m_fallback->getProductString(deviceNum, buffer, options);
    const UsbStatus s = plainCall();
    auto* text = static_cast<char*>(buffer);
    // Writes the whole buffer, which must hold kProductStringSize bytes, even when the status is a
    // failure. A zero byte in the script ends the text early.
    in().fill(text, kProductStringSize - 1);
    text[kProductStringSize - 1] = '\0';
    return s;
}

UsbStatus FuzzTransport::open(std::uint32_t deviceNum, DeviceHandle* handle)
{
    if (!m_script && m_fallback) return m_fallback->open(deviceNum, handle);
    // Every successful open yields the same non-null handle; a failed one yields null.
    const UsbStatus s = plainCall();
    *handle = s == kUsbSuccess ? static_cast<DeviceHandle>(&g_scriptedDevice) : nullptr;
    return s;
}

UsbStatus FuzzTransport::close(DeviceHandle handle)
{
    if (!m_script && m_fallback) return m_fallback->close(handle);
    // Counts attempts, so a close that reports a failure is included.
    ++m_record.closes;
    return plainCall();
}

UsbStatus FuzzTransport::read(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                              std::uint32_t* bytesReturned)
{
    if (!m_script && m_fallback)
        return m_fallback->read(handle, buffer, bytesToRead, bytesReturned);
    ++m_record.reads;
    // Noted before control() takes its byte, which may be the last one. The count byte then reads
    // as 0 and nothing is returned.
    const bool quiet = in().empty();
    const UsbStatus s = control(Call::Read);
    std::uint32_t count = 0;
    if (!quiet) {
        const std::uint8_t b = in().byte();
        if (b == 0xFF)
            count = bytesToRead;
        else if (b == 0xFE)
            count = bytesToRead + 1;
        else if (b == 0xFD)
            count = in().word();
        else
            count = b % (bytesToRead + 1);
    }
    // The reported count may exceed the request, but the bytes stored never do: asked for 64, a
    // count byte of 0xFE reports 65 and fills 64, while 200 gives 200 % 65 = 5. Data is delivered
    // under a failing status too.
    const std::uint32_t filled = std::min(count, bytesToRead);
    in().fill(buffer, filled);
    *bytesReturned = count;
    m_record.lastReadStatus = s;
    m_record.lastReadCount = count;
    m_record.lastReadFirst = filled > 0 ? *static_cast<const std::uint8_t*>(buffer) : 0;
    return s;
}

UsbStatus FuzzTransport::write(DeviceHandle handle, const void* buffer, std::uint32_t bytesToWrite,
                               std::uint32_t* bytesWritten)
{
    if (!m_script && m_fallback)
        return m_fallback->write(handle, buffer, bytesToWrite, bytesWritten);
    ++m_record.writes;
    // The data itself is ignored; a write is reported as complete or, on any other status, as 0
    // bytes.
    const UsbStatus s = control(Call::Write);
    *bytesWritten = s == kUsbSuccess ? bytesToWrite : 0;
    return s;
}

UsbStatus FuzzTransport::setTimeouts(std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs)
{
    // Stored before the call is passed on, so time-outs set through the fallback also govern the
    // waits of a script played later.
    m_readTimeoutMs = readTimeoutMs;
    m_writeTimeoutMs = writeTimeoutMs;
    if (!m_script && m_fallback) return m_fallback->setTimeouts(readTimeoutMs, writeTimeoutMs);
    return plainCall();
}

UsbStatus FuzzTransport::flushBuffers(DeviceHandle handle, bool flushTransmit, bool flushReceive)
{
    if (!m_script && m_fallback)
        return m_fallback->flushBuffers(handle, flushTransmit, flushReceive);
    // Only status and time come from the script; a flush discards none of its remaining bytes.
    return plainCall();
}

UsbStatus FuzzTransport::checkRxQueue(DeviceHandle handle, std::uint32_t* numBytesInQueue,
                                      std::uint32_t* queueStatus)
{
    if (!m_script && m_fallback)
        return m_fallback->checkRxQueue(handle, numBytesInQueue, queueStatus);
    const bool quiet = in().empty();
    const UsbStatus s = plainCall();
    std::uint32_t n = 0;
    if (!quiet) {
        const std::uint8_t b = in().byte();
        // For example 0xFE followed by 0x01 0x2C reports 300 bytes waiting. The number is
        // independent of what later reads deliver.
        n = b == 0xFE ? in().word() : b == 0xFF ? 0xFFFFFFFFu : b;
    }
    *numBytesInQueue = n;
    *queueStatus = 0;
    return s;
}

UsbStatus FuzzTransport::setBaudRate(DeviceHandle handle, std::uint32_t baudRate)
{
    if (!m_script && m_fallback) return m_fallback->setBaudRate(handle, baudRate);
    return plainCall();
}

} // namespace kamre::fuzz
