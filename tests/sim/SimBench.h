// Shared pieces of the simulator tests: a simulated instrument on the test host's virtual clock,
// already opened, with helpers that build packets, send them and read the replies.
#pragma once

#include "TestHost.h"
#include "sim/SimInstrument.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kamre::test {

using Slots = std::array<std::uint8_t, 5>;
using Bytes = std::vector<std::uint8_t>;

// A command packet as the program builds it: start byte, code, five slots, and the checksum
// over code and slots.
inline std::array<std::uint8_t, 8> makePacket(std::uint8_t code, const Slots& s)
{
    std::array<std::uint8_t, 8> p{0x04, code, s[0], s[1], s[2], s[3], s[4], 0};
    int sum = code;
    for (std::uint8_t v : s) sum += v;
    p[7] = std::uint8_t(sum % 256);
    return p;
}

// Without noise, so that codes are exact.
inline sim::SimConfig quietConfig()
{
    sim::SimConfig c;
    c.noiseMv = 0.0;
    return c;
}

struct SimBench {
    explicit SimBench(sim::SimConfig config = quietConfig()) : sim(host, std::move(config))
    {
        EXPECT_EQ(sim.open(0, &handle), kUsbSuccess);
        EXPECT_EQ(sim.setTimeouts(1000, 1000), kUsbSuccess);
    }

    void send(std::uint8_t code, const Slots& s)
    {
        const auto p = makePacket(code, s);
        std::uint32_t written = 0;
        ASSERT_EQ(sim.write(handle, p.data(), 8, &written), kUsbSuccess);
    }

    // Reads up to n bytes (waiting at most the read time-out); status receives the status.
    Bytes read(std::uint32_t n, UsbStatus* status = nullptr)
    {
        Bytes b(n);
        std::uint32_t got = 0;
        const UsbStatus st = sim.read(handle, b.data(), n, &got);
        if (status) *status = st;
        b.resize(got);
        return b;
    }

    std::uint32_t waiting()
    {
        std::uint32_t n = 0, queue = 0;
        EXPECT_EQ(sim.checkRxQueue(handle, &n, &queue), kUsbSuccess);
        return n;
    }

    void flush() { ASSERT_EQ(sim.flushBuffers(handle, true, true), kUsbSuccess); }

    // An acknowledged command whose acknowledgement is read and checked.
    void command(std::uint8_t code, const Slots& s)
    {
        send(code, s);
        ASSERT_EQ(read(1), Bytes{0x06}) << "command " << int(code);
    }

    // One point request (command 26) and its 2-byte reply as a code.
    int point(std::uint16_t countWord, std::uint16_t range, std::uint8_t fine)
    {
        send(26, {std::uint8_t(countWord >> 8), std::uint8_t(countWord & 0xFF),
                  std::uint8_t(range >> 8), std::uint8_t(range & 0xFF), fine});
        const Bytes b = read(2);
        if (b.size() != 2) {
            ADD_FAILURE() << "point reply has " << b.size() << " bytes";
            return -1;
        }
        return b[0] << 8 | b[1];
    }

    // 32-bit value as four slots, most significant first, and a fifth slot of 0.
    static Slots split32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        return {std::uint8_t(u >> 24), std::uint8_t(u >> 16), std::uint8_t(u >> 8), std::uint8_t(u),
                0};
    }

    TestHost host;
    sim::SimInstrument sim;
    DeviceHandle handle = nullptr;
};

} // namespace kamre::test
