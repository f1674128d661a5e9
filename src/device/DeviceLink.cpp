// Plain and acknowledged command sends, the link test and the quiet wait.
#include "device/DeviceLink.h"

#include "device/Transport.h"
#include "host/Host.h"
#include "util/Rounding.h"

#include <utility>

namespace kamre {

namespace {
constexpr int kExitFatal = 1;
}

DeviceLink::DeviceLink(Transport& transport, Host& host, LinkState& state)
    : m_transport(transport), m_host(host), m_state(state)
{}

// Each call overwrites deviceStatus, so a caller that needs the outcome of one transfer must look
// at it before the next library call.
void DeviceLink::record(UsbStatus status)
{
    // Statuses are small numbers; anything that would not fit 16 bits is still a failure.
    m_state.deviceStatus = (status >= -32768 && status <= 32767)
                               ? static_cast<std::int16_t>(status)
                               : static_cast<std::int16_t>(kUsbFailure);
}

void DeviceLink::sendPacket(const CommandSlots& c)
{
    // The packet is built from the shared slots, not from c, so the loading has to come first.
    loadSlots(c, m_state.cmdParams);
    writePacket(c.command);
}

void DeviceLink::writePacket(std::int16_t command)
{
    const auto packet = buildPacket(command, m_state.cmdParams);
    if (!packet) {
        m_host.messageBox(QStringLiteral("Overflow") + QStringLiteral("CommSendString Error  '") +
                              QStringLiteral("'.") + QStringLiteral("\n"),
                          QStringLiteral("Error"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    std::uint32_t written = 0;
    record(m_transport.write(m_state.deviceHandle, packet->data(), 8, &written));
    if (m_state.deviceStatus != kUsbSuccess) {
        // Taken first: a notice that sends again must not come back here.
        if (const std::function<void()> notice = std::exchange(m_fatalWriteNotice, {})) notice();
        m_host.messageBox(QStringLiteral("Error finding TLX2B device. Aborting application."),
                          QString(), MsgButtons::Ok, MsgIcon::Critical);
        if (m_beforeFatalEnd) m_beforeFatalEnd();
        m_host.endProgram(kExitFatal);
    }
}

bool DeviceLink::sendCommand(const CommandSlots& c, std::int16_t& tries, std::int32_t timeoutMs,
                             const QString& label)
{
    // Loaded once for all attempts: nothing in the loop changes the slots, so each retry sends the
    // same packet.
    loadSlots(c, m_state.cmdParams);
    // A negative time-out becomes 0; converted directly, -1 would turn into 4294967295 ms.
    const auto t = static_cast<std::uint32_t>(timeoutMs < 0 ? 0 : timeoutMs);
    record(m_transport.setTimeouts(t, t));
    // Asked again before each attempt and each message, because the answer may change while a wait
    // or a message box blocks.
    const auto abandoned = [this] { return m_abandoned && m_abandoned(); };
    do {
        if (abandoned()) return false;
        // The caller's own counter goes down, so it sees what is left. Starting at 3 allows three
        // attempts; starting at 0 still makes one and leaves -1.
        tries = wrap16(std::int32_t(tries) - 1);
        std::uint8_t reply = 0;
        // Drops a late reply to the previous attempt, which could otherwise pass as the answer to
        // this one.
        flushBoth();
        writePacket(c.command);
        m_host.sleepMs(20);
        readBytes(&reply, 1);
        if (m_state.deviceStatus == kUsbSuccess && reply == kAck) return true;
    } while (tries > 0);

    if (abandoned()) return false;
    // The status is still that of the last read. A wrong reply byte or another failure takes the
    // second text.
    if (m_state.deviceStatus == kUsbReadTimedOut)
        m_host.messageBox(label + QStringLiteral("Comm timed out"), QString(), MsgButtons::Ok,
                          MsgIcon::Critical);
    else
        m_host.messageBox(label + QStringLiteral("CommError"), QString(), MsgButtons::Ok,
                          MsgIcon::Critical);
    if (abandoned()) return false;
    m_host.messageBox(QStringLiteral("Error Sending Data."), QString(), MsgButtons::Ok,
                      MsgIcon::Critical);
    return false;
}

bool DeviceLink::pingDevice()
{
    // With no instrument attached there is nothing to write to; a write would fail and end the
    // program, so the caller could never offer its retry. The test simply fails.
    if (!m_state.deviceFound) return false;
    const CommandSlots ping = pingSlots();
    loadSlots(ping, m_state.cmdParams);
    // With one second per read, three silent attempts take a little over three seconds before the
    // device is closed.
    record(m_transport.setTimeouts(1000, 1000));
    std::uint8_t reply = 0;
    int attempts = 0;
    for (;;) {
        ++attempts;
        // The fourth pass sends nothing: it is reached only after three time-outs, and closes the
        // device without a message.
        if (attempts > 3) {
            closeDevice();
            return false;
        }
        flushBoth();
        writePacket(ping.command);
        m_host.sleepMs(20);
        reply = 0;
        readBytes(&reply, 1);
        // Only a time-out is tried again. A wrong byte or another read error leaves the loop, is
        // reported below and keeps the device open.
        if (m_state.deviceStatus != kUsbReadTimedOut) break;
    }
    // A read that failed brought no answer, whatever the library left in the buffer.
    if (m_state.deviceStatus == kUsbSuccess && reply == kAck) return true;
    m_host.messageBox(QStringLiteral("Buffer(0) <> 6"), QString(), MsgButtons::Ok,
                      MsgIcon::Critical);
    return false;
}

void DeviceLink::closeDevice()
{
    // The handle is the mark of an open device. It is cleared whatever close reports, so a second
    // call does nothing.
    if (!m_state.deviceHandle) return;
    record(m_transport.close(m_state.deviceHandle));
    m_state.deviceHandle = nullptr;
}

void DeviceLink::waitRxSettle()
{
    // Starting from 0 means an empty queue ends the wait at the first poll, after 100 ms. Counts
    // of 120, 300, 300 end it at the third. After 40 polls it returns just the same, and the
    // caller is not told which case it was.
    std::uint32_t previous = 0;
    for (int i = 0; i < 40; ++i) {
        m_host.sleepMs(100);
        const std::uint32_t now = bytesWaiting();
        if (now == previous) return;
        previous = now;
    }
}

std::uint32_t DeviceLink::readBytes(void* dst, std::uint32_t n)
{
    std::uint32_t got = 0;
    record(m_transport.read(m_state.deviceHandle, dst, n, &got));
    // The count is held to n, so a caller can rely on it as a length within dst.
    return got > n ? n : got;
}

std::uint32_t DeviceLink::bytesWaiting()
{
    std::uint32_t n = 0, queueStatus = 0;
    record(m_transport.checkRxQueue(m_state.deviceHandle, &n, &queueStatus));
    return n;
}

void DeviceLink::flushBoth()
{
    record(m_transport.flushBuffers(m_state.deviceHandle, true, true));
}

} // namespace kamre
