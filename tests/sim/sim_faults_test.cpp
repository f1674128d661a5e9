// Each fault switch of the simulated instrument does what it says, and only while it is on.
#include "SimBench.h"

#include <functional>
#include <gtest/gtest.h>

namespace kamre::test {
namespace {

using sim::SimEvent;

// Command 8 with level word 0 serves as a cheap probe: a healthy instrument answers it with a
// single 0x06, and the checks here do not look at the trigger it sets.
const Slots kPing{0, 0, 1, 0, 255};

struct FaultCase {
    const char* name;
    std::function<void(sim::SimFaults&)> apply;
    // Runs while the fault is still on. It may leave bytes waiting or the device closed, because
    // the test below clears up both before it looks for recovery.
    std::function<void(SimBench&)> check;
};

const FaultCase kFaults[] = {
    {"no answer", [](sim::SimFaults& f) { f.noAnswer = true; },
     [](SimBench& b) {
         b.send(9, {1, 1, 0, 0, 0});
         UsbStatus st = -1;
         EXPECT_TRUE(b.read(1, &st).empty());
         EXPECT_EQ(st, kUsbReadTimedOut);
         EXPECT_EQ(b.sim.settings().gainCH1, 2) << "a silent instrument does not act either";
         EXPECT_EQ(b.sim.commandCount(9), 1) << "the packet itself was taken";
     }},
    {"the next two packets unanswered", [](sim::SimFaults& f) { f.dropPackets = 2; },
     [](SimBench& b) {
         for (int i = 0; i < 2; ++i) {
             b.send(8, kPing);
             UsbStatus st = -1;
             EXPECT_TRUE(b.read(1, &st).empty()) << "try " << i;
             EXPECT_EQ(st, kUsbReadTimedOut);
         }
         b.send(8, kPing);
         EXPECT_EQ(b.read(1), Bytes{0x06});
     }},
    {"wrong acknowledgement 0x15", [](sim::SimFaults& f) { f.wrongAck = 0x15; },
     [](SimBench& b) {
         b.send(9, {1, 1, 0, 0, 0});
         EXPECT_EQ(b.read(1), Bytes{0x15});
         EXPECT_EQ(b.sim.settings().gainCH1, 2) << "a refused command changes nothing";
         b.send(29, {0, 0, 0, 0, 0});
         EXPECT_EQ(b.read(1), Bytes{0x15});
         EXPECT_FALSE(b.sim.linearityRunning());
     }},
    {"late answers", [](sim::SimFaults& f) { f.replyDelayUs = 5000; },
     [](SimBench& b) {
         b.send(33, {0xA4, 0x3F, 0, 0, 0});
         b.host.advanceUs(5999);
         EXPECT_EQ(b.waiting(), 0u);
         b.host.advanceUs(1);
         EXPECT_EQ(b.waiting(), 2u);
     }},
    {"truncated block", [](sim::SimFaults& f) { f.blockBytes = 800; },
     [](SimBench& b) {
         b.send(32, {2, 138, 0, 0, 1});
         b.host.advanceMs(100);
         EXPECT_EQ(b.waiting(), 800u);
         b.host.advanceMs(1000);
         EXPECT_EQ(b.waiting(), 800u);
     }},
    {"garbage in front of every reply",
     [](sim::SimFaults& f) {
         f.garbageBeforeReply = {0xAA, 0x55};
     },
     [](SimBench& b) {
         b.send(8, kPing);
         EXPECT_EQ(b.read(3), (Bytes{0xAA, 0x55, 0x06}));
         b.send(33, {0xA4, 0x3F, 0, 0, 0});
         EXPECT_EQ(b.read(4), (Bytes{0xAA, 0x55, 0x00, 55}));
     }},
    {"failing write", [](sim::SimFaults& f) { f.failWrite = true; },
     [](SimBench& b) {
         const auto p = makePacket(8, kPing);
         std::uint32_t written = 99;
         EXPECT_NE(b.sim.write(b.handle, p.data(), 8, &written), kUsbSuccess);
         EXPECT_EQ(written, 0u);
         b.host.advanceMs(100);
         EXPECT_EQ(b.waiting(), 0u);
         EXPECT_EQ(b.sim.commandCount(8), 0);
         const auto failed = b.sim.events(SimEvent::FailedWrite);
         ASSERT_EQ(failed.size(), 1u);
         EXPECT_EQ(failed[0].bytes, Bytes(p.begin(), p.end()));
     }},
    {"unplugged after two writes", [](sim::SimFaults& f) { f.writesBeforeFailure = 2; },
     [](SimBench& b) {
         const auto p = makePacket(9, {1, 1, 0, 0, 0});
         std::uint32_t written = 0;
         for (int i = 0; i < 2; ++i)
             EXPECT_EQ(b.sim.write(b.handle, p.data(), 8, &written), kUsbSuccess) << i;
         for (int i = 0; i < 2; ++i)
             EXPECT_NE(b.sim.write(b.handle, p.data(), 8, &written), kUsbSuccess) << i;
         EXPECT_EQ(b.sim.commandCount(9), 2);
         EXPECT_EQ(b.sim.events(SimEvent::FailedWrite).size(), 2u);
     }},
    {"failing read", [](sim::SimFaults& f) { f.failRead = true; },
     [](SimBench& b) {
         b.sim.pushRxBytes({0x06});
         UsbStatus st = kUsbSuccess;
         EXPECT_TRUE(b.read(1, &st).empty());
         EXPECT_NE(st, kUsbSuccess);
         EXPECT_NE(st, kUsbReadTimedOut);
     }},
    {"failing device count", [](sim::SimFaults& f) { f.failDeviceCount = true; },
     [](SimBench& b) {
         std::uint32_t n = 5;
         EXPECT_NE(b.sim.getNumDevices(&n), kUsbSuccess);
     }},
    {"failing product text", [](sim::SimFaults& f) { f.failProductString = true; },
     [](SimBench& b) {
         char text[kProductStringSize];
         EXPECT_NE(b.sim.getProductString(0, text, 0), kUsbSuccess);
     }},
    {"failing open", [](sim::SimFaults& f) { f.failOpen = true; },
     [](SimBench& b) {
         ASSERT_EQ(b.sim.close(b.handle), kUsbSuccess);
         DeviceHandle h = nullptr;
         EXPECT_NE(b.sim.open(0, &h), kUsbSuccess);
         EXPECT_FALSE(b.sim.isOpen());
         EXPECT_EQ(b.sim.devices()[0].openAttempts, 2) << "the failed attempt is recorded";
     }},
    {"failing baud rate", [](sim::SimFaults& f) { f.failBaudRate = true; },
     [](SimBench& b) {
         EXPECT_NE(b.sim.setBaudRate(b.handle, 833000), kUsbSuccess);
         ASSERT_EQ(b.sim.events(SimEvent::SetBaudRate).size(), 1u);
     }},
    {"a stream that never falls quiet", [](sim::SimFaults& f) { f.endlessStream = true; },
     [](SimBench& b) {
         std::uint32_t last = b.waiting();
         for (int i = 0; i < 41; ++i) {
             b.host.advanceMs(100);
             const std::uint32_t now = b.waiting();
             EXPECT_GT(now, last) << "check " << i;
             last = now;
         }
     }},
};

// Without the fault the same check would see a healthy instrument, so each check is run once
// with its fault to see it act, and the fault is then switched off to see the instrument recover.
TEST(Faults, EachSwitchDoesWhatItSays)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        SimBench b;
        // The fault goes on after the bench is built, since its constructor expects its own open
        // to succeed. An ASSERT that fails inside the check leaves just the check, so the recovery
        // steps still run.
        c.apply(b.sim.faults);
        c.check(b);
        b.sim.faults = {};
        DeviceHandle h = b.handle;
        if (!b.sim.isOpen()) {
            ASSERT_EQ(b.sim.open(0, &h), kUsbSuccess);
        }
        b.handle = h;
        // Leftovers of the check, such as the 800 bytes of the cut block, would otherwise be read
        // in place of the acknowledgement.
        b.flush();
        b.send(8, kPing);
        EXPECT_EQ(b.read(1), Bytes{0x06}) << "after the fault was switched off";
    }
}

TEST(Faults, AHealthyInstrumentPassesWhatTheFaultsBreak)
{
    SimBench b;
    b.send(9, {1, 1, 0, 0, 0});
    EXPECT_EQ(b.read(1), Bytes{0x06});
    EXPECT_EQ(b.sim.settings().gainCH1, 1);
    b.send(32, {2, 138, 0, 0, 1});
    b.host.advanceMs(100);
    EXPECT_EQ(b.waiting(), 1300u);
    b.host.advanceMs(100);
    EXPECT_EQ(b.waiting(), 1300u) << "a quiet instrument's queue stays put";
    std::uint32_t n = 0;
    EXPECT_EQ(b.sim.getNumDevices(&n), kUsbSuccess);
    EXPECT_EQ(b.sim.setBaudRate(b.handle, 833000), kUsbSuccess);
}

TEST(Faults, PushedBytesAreReadInOrderBehindWhatIsWaiting)
{
    SimBench b;
    b.send(8, kPing);
    // The acknowledgement takes 1 ms, so after 2 ms it is in the queue ahead of the pushed bytes.
    b.host.advanceMs(2);
    b.sim.pushRxBytes({0x1A, 0x0A, 0x33});
    EXPECT_EQ(b.waiting(), 4u);
    EXPECT_EQ(b.read(4), (Bytes{0x06, 0x1A, 0x0A, 0x33}));
}

} // namespace
} // namespace kamre::test
