// The device link: plain and acknowledged sends, the start-up link test and the wait until
// the instrument has stopped sending. All of it blocks the window thread.
#pragma once

#include "device/CommandSlots.h"
#include "device/Transport.h"
#include "state/LinkState.h"

#include <QString>
#include <functional>

namespace kamre {

class Host;

class DeviceLink {
public:
    DeviceLink(Transport& transport, Host& host, LinkState& state);

    Transport& transport() { return m_transport; }
    Host& host() { return m_host; }
    LinkState& state() { return m_state; }

    // Records a library status in deviceStatus (kept in 16 bits).
    void record(UsbStatus status);

    // Puts the slots the command sets into cmdParams (the others keep their values), builds the
    // packet from cmdParams and writes it. A failed write ends the program after its message;
    // a command or slot outside 0..255 is reported and nothing is written.
    void sendPacket(const CommandSlots& c);

    // Acknowledged send of c, loaded into cmdParams as by sendPacket: decrements tries once per
    // attempt (at least one attempt), waits up to timeoutMs for the 0x06. Reports failures with
    // label-decorated messages; true when acknowledged.
    bool sendCommand(const CommandSlots& c, std::int16_t& tries, std::int32_t timeoutMs,
                     const QString& label);

    // Start-up link test: command 8 with a harmless trigger set-up, up to three tries on
    // time-outs only; closes the device after three time-outs. Fails at once, sending nothing,
    // when no instrument was opened.
    bool pingDevice();
    // While abandoned() says so, an acknowledged send gives up at once without its messages:
    // the program is ending and the user must not wait for an instrument that does not answer.
    void setAbandoned(std::function<bool()> abandoned) { m_abandoned = std::move(abandoned); }
    // Runs when a failed write (the instrument unplugged) is about to end the program, after its
    // message: the user's settings are saved first.
    void setBeforeFatalEnd(std::function<void()> save) { m_beforeFatalEnd = std::move(save); }
    // Runs when a failed write is about to end the program, before its message, so that the
    // work under way can say what the end leaves unfinished. Empty for none.
    void setFatalWriteNotice(std::function<void()> notice)
    {
        m_fatalWriteNotice = std::move(notice);
    }
    // Closes the open device (nothing when none is open) and forgets its handle.
    void closeDevice();

    // Polls the receive queue every 100 ms until two polls agree, at most 40 times (4 s).
    void waitRxSettle();

    // Reads n bytes into dst, recording the status; returns the count read.
    std::uint32_t readBytes(void* dst, std::uint32_t n);
    // Asks how many bytes are waiting, recording the status.
    std::uint32_t bytesWaiting();
    void flushBoth();

private:
    // Builds the packet of command from cmdParams as they stand and writes it.
    void writePacket(std::int16_t command);

    Transport& m_transport;
    Host& m_host;
    LinkState& m_state;
    std::function<bool()> m_abandoned;
    std::function<void()> m_beforeFatalEnd;
    std::function<void()> m_fatalWriteNotice;
};

} // namespace kamre
