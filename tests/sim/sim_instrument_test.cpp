// The simulated instrument's command table, signals, blocks, receive queue and log, on virtual
// time.
#include "SimBench.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kamre::test {
namespace {

using sim::InstrumentSettings;
using sim::SimEvent;

// ---- acknowledged commands ----

struct AckCase {
    const char* name;
    std::uint8_t code;
    Slots params;
    // Gets the instrument as const, so it can look at the stored settings but cannot send anything
    // more.
    std::function<void(const sim::SimInstrument&)> check;
};

TEST(AcknowledgedCommands, AnswerSixAfterOneMillisecondAndKeepTheirValues)
{
    // Values that span several slots travel high byte first: 0x27, 0x10 is 10000, 0x30, 0x39 is
    // 12345, and 0x01, 0xE2, 0x40 is 123456. The 32-bit ones are two's complement, so four bytes
    // of 255 mean -1. The 7 in the fifth slot of the time step must not affect the value.
    const AckCase cases[] = {
        {"trigger TRIG2 falling, hysteresis 40",
         8,
         {0x0C, 0x1C, 22, 255, 40},
         [](const sim::SimInstrument& s) {
             const sim::TriggerSetting& t = s.settings().trigger;
             EXPECT_EQ(t.level, 3100);
             // The tens digit tells the input and the last digit the edge: 1 and 2 are TRIG1
             // rising and falling, 21 and 22 the same for TRIG2.
             EXPECT_EQ(t.inputEdge, 22);
             EXPECT_EQ(t.slot4, 255);
             EXPECT_EQ(t.slot5, 40);
             EXPECT_EQ(t.input(), 2);
             EXPECT_FALSE(t.rising());
             // For TRIG2 the hysteresis comes from the fifth slot; the 255 in the fourth must not
             // be taken for it.
             EXPECT_EQ(t.hysteresis(), 40);
         }},
        {"gains",
         9,
         {1, 2, 0, 0, 0},
         [](const sim::SimInstrument& s) {
             EXPECT_EQ(s.settings().gainCH1, 1);
             EXPECT_EQ(s.settings().gainCH2, 2);
         }},
        {"trigger time-out",
         27,
         {0x27, 0x10, 22, 255, 40},
         [](const sim::SimInstrument& s) { EXPECT_EQ(s.settings().triggerTimeout, 10000); }},
        {"linearity calibration",
         29,
         {0, 0, 0, 0, 0},
         [](const sim::SimInstrument& s) { EXPECT_TRUE(s.linearityRunning()); }},
        {"CH1 delay -1",
         30,
         {255, 255, 255, 255, 0},
         [](const sim::SimInstrument& s) { EXPECT_EQ(s.settings().delayCH1Ps, -1); }},
        {"time step",
         31,
         {0, 0, 0x30, 0x39, 7},
         [](const sim::SimInstrument& s) { EXPECT_EQ(s.settings().timeStepPs, 12345); }},
        {"CH2 delay",
         35,
         {0x00, 0x01, 0xE2, 0x40, 0},
         [](const sim::SimInstrument& s) { EXPECT_EQ(s.settings().delayCH2Ps, 123456); }},
    };
    for (const AckCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimBench b;
        b.send(c.code, c.params);
        // Stopping one microsecond short and then adding it pins the reply to exactly 1000 us,
        // where one longer wait would accept an early answer too.
        b.host.advanceUs(999);
        EXPECT_EQ(b.waiting(), 0u);
        b.host.advanceUs(1);
        EXPECT_EQ(b.waiting(), 1u);
        EXPECT_EQ(b.read(1), Bytes{0x06});
        EXPECT_EQ(b.sim.commandCount(c.code), 1);
        c.check(b.sim);
    }
}

// ---- blocks ----

struct BlockTiming {
    std::uint8_t filter;
    std::uint8_t speed;
    // Round trip plus acquisition. Without flags: 1000 + 650 * 10 = 7500 us. With the speed flag:
    // 1000 + 650 * 5 = 4250 us. With the filter: 1000 + 650 * 40 = 27000 us.
    std::int64_t quietUntilUs; // nothing may have come by then
    // The quiet time plus about 15606 us for the bytes, with nearly 100 us to spare: 7500 + 15606
    // = 23106, given as 23200.
    std::int64_t completeByUs; // everything must have come by then
};

// Round trip 1 ms, then 650 samples of 10 us (5 us with the speed flag, 40 us with the
// filter), then 1300 bytes of 10 bits at 833000 baud, about 15.6 ms.
const BlockTiming kBlockTimings[] = {
    {0, 0, 7500, 23200},
    {0, 1, 4250, 19950},
    {1, 0, 27000, 42700},
};

TEST(Block, ArrivesProgressivelyAfterTheAcquisitionTime)
{
    for (const BlockTiming& t : kBlockTimings) {
        SCOPED_TRACE(testing::Message() << "filter " << int(t.filter) << " speed " << int(t.speed));
        SimBench b;
        b.send(32, {2, 138, t.filter, t.speed, 1});
        const std::int64_t start = b.host.nowUs();
        b.host.advanceUs(t.quietUntilUs - 1);
        EXPECT_EQ(b.waiting(), 0u);
        std::uint32_t last = 0;
        // Looks every 2 ms while the block is arriving. A byte takes about 12 us, so some 166 more
        // must be there at each look. Ending 1000 us before the deadline keeps the last look ahead
        // of the final byte: without flags the looks run from 9500 to 21500 us, and the block ends
        // at about 23106 us.
        for (std::int64_t at = t.quietUntilUs + 2000; at < t.completeByUs - 1000; at += 2000) {
            // Advances to an absolute time counted from start, so the steps do not add up to a
            // drift.
            b.host.advanceUs(start + at - b.host.nowUs());
            const std::uint32_t now = b.waiting();
            EXPECT_GT(now, last) << "at " << at << " us";
            EXPECT_LT(now, 1300u) << "at " << at << " us";
            last = now;
        }
        b.host.advanceUs(start + t.completeByUs - b.host.nowUs());
        EXPECT_EQ(b.waiting(), 1300u);
        // A long wait after the last byte shows that nothing follows the 1300.
        b.host.advanceMs(500);
        EXPECT_EQ(b.waiting(), 1300u);
        EXPECT_EQ(b.sim.settings().blockPoints, 650);
        EXPECT_EQ(b.sim.settings().blockFilter, t.filter == 1);
        EXPECT_EQ(b.sim.settings().blockSpeed, t.speed == 1);
    }
}

TEST(Block, SampleKLiesAtTheChannelDelayPlusKTimeSteps)
{
    struct Case {
        std::uint8_t channel;
        std::int32_t delayPs;
        std::int32_t stepPs;
    };
    const Case cases[] = {{1, 1000, 313}, {2, -700, 79}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CH" << int(c.channel));
        SimBench b;
        // 16 codes per time step, starting at -352 codes: clipped at 0 for the first samples
        // and at 4095 from sample 278 on.
        const double delay = c.delayPs, step = c.stepPs;
        // At delay + k * step the signal is 8 * k - 1200 mV, and 2048 + 2 codes per mV makes that
        // 16 * k - 352. A slip by one sample would therefore shift the unclipped codes by 16. The
        // other channel's 300 mV would read 2648, which the ramp does not contain, as it would
        // need k = 187.5.
        b.sim.setSignal(c.channel, [=](double tPs) { return 8.0 * (tPs - delay) / step - 1200.0; });
        // The other channel carries a different signal, which must not appear.
        b.sim.setSignal(c.channel == 1 ? 2 : 1, [](double) { return 300.0; });
        // Level word 0x0800 stands for 0 mV, and the input chosen is the one fed by the channel
        // under test. Its ramp passes 0 mV at k = 150, so the level is crossed and the block is
        // sent.
        b.command(8, {0x08, 0x00, std::uint8_t(c.channel == 1 ? 1 : 21), 0, 0});
        b.command(c.channel == 1 ? 30 : 35, SimBench::split32(c.delayPs));
        b.command(31, SimBench::split32(c.stepPs));
        b.send(32, {2, 138, 0, 0, c.channel});
        b.host.advanceMs(100);
        // Has to stop the test on a short block, because the loop below indexes up to byte 1299.
        ASSERT_EQ(b.waiting(), 1300u);
        const Bytes block = b.read(1300);
        ASSERT_EQ(block.size(), 1300u);
        for (int k = 0; k < 650; ++k) {
            const int code = block[2 * k] << 8 | block[2 * k + 1];
            ASSERT_EQ(code, std::clamp(16 * k - 352, 0, 4095)) << "sample " << k;
        }
    }
}

// ---- no trigger ----

struct TriggerCase {
    const char* name;
    Slots trigger; // command 8
    // Switches on faults.noTrigger, to suppress a trigger that the signal and the level would
    // otherwise give.
    bool fault;
    // Whether a sample or block is expected; if not, the no-trigger reply is.
    bool triggers;
};

// A level word is 2048 plus the level in mV. The sine reaches 500 mV: 0x09F4 is 2548 and just
// touches the crest, while 0x0A00 is 2560, or 512 mV, and misses it. The square runs from 0 to 400
// mV: 0x07FF is -1 mV and lies below it, 0x0864 is 100 mV and lies inside.
const TriggerCase kTriggerCases[] = {
    {"level above the CH1 sine", {0x0A, 0x00, 1, 0, 255}, false, false},
    {"level at the sine's crest", {0x09, 0xF4, 1, 0, 255}, false, true},
    {"level below the CH2 square on TRIG2", {0x07, 0xFF, 21, 255, 0}, false, false},
    {"level inside the CH2 square on TRIG2", {0x08, 0x64, 22, 255, 0}, false, true},
    {"an input the instrument lacks", {0x08, 0x00, 7, 0, 255}, false, false},
    {"no trigger signal (fault)", {0x08, 0x00, 1, 0, 255}, true, false},
};

TEST(NoTrigger, PointModeAnswers100A)
{
    for (const TriggerCase& c : kTriggerCases) {
        SCOPED_TRACE(c.name);
        SimBench b;
        b.command(8, c.trigger);
        b.sim.faults.noTrigger = c.fault;
        // Range 1 with fine 240 means a divider of 1, so the count is the delay itself: 3000 ps on
        // CH1.
        const int code = b.point(3000, 1, 240);
        if (c.triggers) {
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 4095);
        } else {
            // 0x100A is 4106, above the largest 12-bit code of 4095, so it cannot be mistaken for
            // a sample.
            EXPECT_EQ(code, 0x100A);
        }
    }
}

TEST(NoTrigger, BlockModeSendsOnly1A0A)
{
    for (const TriggerCase& c : kTriggerCases) {
        SCOPED_TRACE(c.name);
        SimBench b;
        b.command(8, c.trigger);
        b.sim.faults.noTrigger = c.fault;
        b.send(32, {2, 138, 0, 0, 1});
        // Far longer than the 23.2 ms a full block takes, so a count of 2 means that the reply has
        // ended and not that more is coming.
        b.host.advanceMs(1000);
        if (c.triggers) {
            EXPECT_EQ(b.waiting(), 1300u);
        } else {
            ASSERT_EQ(b.waiting(), 2u);
            // Block mode has its own marker: 0x1A0A here against 0x100A in point mode. As a sample
            // it would be 6666, which is beyond the code range as well.
            EXPECT_EQ(b.read(2), (Bytes{0x1A, 0x0A}));
        }
    }
}

TEST(NoTrigger, ReplyComesWhenTheTriggerTimeOutHasPassed)
{
    SimBench b;
    b.command(27, {0x13, 0x88, 0, 0, 0}); // 5000 us
    b.sim.faults.noTrigger = true;
    // Both modes run on one bench, so the 5000 us time-out set once has to hold for the second
    // request too.
    for (std::uint8_t code : {26, 32}) {
        SCOPED_TRACE(int(code));
        b.send(code, code == 26 ? Slots{0x0B, 0xB8, 0, 1, 240} : Slots{2, 138, 0, 0, 1});
        // The time-out counts on top of the 1000 us round trip, so the reply is due at 6000 us.
        b.host.advanceUs(1000 + 5000 - 1);
        EXPECT_EQ(b.waiting(), 0u);
        b.host.advanceUs(1);
        EXPECT_EQ(b.waiting(), 2u);
        // The two bytes were counted but not read; left there, they would spoil the next pass,
        // which expects an empty queue.
        b.flush();
    }
}

// ---- conversion and signals ----

TEST(Conversion, MillivoltsBecomeCodesByTheGainInForce)
{
    struct Case {
        std::uint8_t gain;
        double mv;
        int code;
    };
    // Gain 2 gives 2 codes per mV and gain 1 gives 6, around 2048: 100 mV is 2248 or 2648. Results
    // are held within 0 to 4095, so 1100 mV at gain 2 (4248) becomes 4095. Halves go to the even
    // code: 0.25 mV at gain 2 is 2048.5 and becomes 2048, while 0.75 mV is 2049.5 and becomes
    // 2050.
    const Case cases[] = {
        {2, 100.0, 2248}, {1, 100.0, 2648}, {2, -100.0, 1848}, {1, -50.0, 1748}, {2, 1100.0, 4095},
        {1, -400.0, 0},   {2, 0.25, 2048},  {2, 0.75, 2050},   {1, 0.25, 2050},  {2, 0.0, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << int(c.gain) << ", " << c.mv << " mV");
        SimBench b;
        // A constant makes the sample time irrelevant, so the code depends on gain and voltage
        // alone. The lambda refers to c, which outlives the bench of this pass.
        b.sim.setSignal(1, [&](double) { return c.mv; });
        // Triggered at 200 mV on TRIG2, which carries the built-in square of CH2.
        b.command(8, {0x08, 0xC8, 21, 255, 0});
        b.command(9, {c.gain, 2, 0, 0, 0});
        EXPECT_EQ(b.point(2600, 1, 240), c.code) << "point";
        b.flush();
        // A block of 4 points, 8 bytes, to show that block mode converts exactly as point mode
        // does.
        b.send(32, {0, 4, 0, 0, 1});
        b.host.advanceMs(50);
        const Bytes block = b.read(8);
        ASSERT_EQ(block.size(), 8u);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(block[2 * k] << 8 | block[2 * k + 1], c.code);
    }
}

TEST(BuiltInSignals, FollowTheTriggerLevelAndEdge)
{
    struct Case {
        const char* name;
        Slots trigger;
        std::uint16_t countWord; // CH2 with bit 15
        // Codes at gain 2: 250 mV is 2048 + 500 = 2548. The later sine values fit a 500 mV sine
        // that turns 18 degrees in 5 ns: 250 mV rising is 30 degrees, and 500 * sin(48 degrees) is
        // about 371.6 mV, or code 2791.
        int expected;
    };
    // Point requests of short delays: time after the trigger = count - 2500 ps.
    const Case cases[] = {
        {"sine at the rising level 250 mV", {0x08, 0xFA, 1, 0, 255}, 2500, 2548},
        {"sine 5 ns after rising through 250 mV", {0x08, 0xFA, 1, 0, 255}, 7500, 2791},
        {"sine at the falling level -300 mV", {0x06, 0xD4, 2, 0, 255}, 2500, 1448},
        {"sine 5 ns after falling through -300 mV", {0x06, 0xD4, 2, 0, 255}, 7500, 1230},
        {"square high after its rising edge", {0x08, 0xC8, 21, 255, 0}, 32768 + 3500, 2848},
        {"sine in phase with the square's edge", {0x08, 0xC8, 21, 255, 0}, 2500, 2048},
        {"square low after its falling edge", {0x08, 0xC8, 22, 255, 0}, 32768 + 3500, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBench b;
        b.command(8, c.trigger);
        const int code = b.point(c.countWord, 1, 240);
        // The expected codes are rounded by hand from the sine, so one code either way is
        // accepted.
        EXPECT_NEAR(code, c.expected, 1);
    }
}

TEST(BuiltInSignals, SquareHalfPeriodIsHalfAMicrosecond)
{
    SimBench b;
    // Triggering on the square's own rising edge, at 200 mV, puts time 0 at the start of its high
    // half.
    b.command(8, {0x08, 0xC8, 21, 255, 0});
    b.command(35, SimBench::split32(0));
    b.command(31, SimBench::split32(1000)); // 1 ns steps over 650 ns
    b.send(32, {2, 138, 0, 0, 2});
    b.host.advanceMs(100);
    const Bytes block = b.read(1300);
    ASSERT_EQ(block.size(), 1300u);
    for (int k = 0; k < 650; ++k) {
        const int code = block[2 * k] << 8 | block[2 * k + 1];
        // Samples 0 to 499 lie in the high half at 400 mV, code 2848. Sample 500 falls on the
        // falling edge and already counts as low, and 650 ns ends before the next rise at 1000 ns.
        EXPECT_EQ(code, k < 500 ? 2848 : 2048) << "sample at " << k << " ns";
    }
}

TEST(BuiltInSignals, NoiseIsSmallAndRepeatsForTheSameSeed)
{
    // Builds a new bench for each sweep, so the noise starts afresh from the seed and nothing
    // carries over from an earlier sweep.
    auto sweep = [](std::uint64_t seed) {
        sim::SimConfig config;
        config.noiseMv = 1.0;
        config.noiseSeed = seed;
        // With CH1 held at 0 mV, a deviation from code 2048 is noise. Such a flat signal has no
        // edge to trigger on, so the sweep triggers on TRIG2 and the built-in square of CH2.
        config.ch1 = [](double) { return 0.0; };
        SimBench b(config);
        b.command(8, {0x08, 0x00, 21, 255, 0});
        b.send(32, {2, 138, 0, 0, 1});
        b.host.advanceMs(100);
        return b.read(1300);
    };
    const Bytes a = sweep(7), again = sweep(7), other = sweep(8);
    ASSERT_EQ(a.size(), 1300u);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, other);
    double sumSq = 0;
    for (int k = 0; k < 650; ++k) {
        const int dev = (a[2 * k] << 8 | a[2 * k + 1]) - 2048;
        EXPECT_LE(std::abs(dev), 14) << k; // within 7 rms of 1 mV at 2 codes per mV
        sumSq += double(dev) * dev;
    }
    // Taken about the nominal 2048 and not about the mean, so an offset would count too. 1 mV rms
    // at 2 codes per mV should give about 2 codes; the limits leave half a code either way.
    const double rmsCodes = std::sqrt(sumSq / 650);
    EXPECT_GT(rmsCodes, 1.5);
    EXPECT_LT(rmsCodes, 2.5);
}

// ---- receive queue and reads ----

TEST(Read, WaitsForTheReplyOrTheTimeOut)
{
    struct Case {
        const char* name;
        // Runs before the clock is read, so time it spent would not count towards waitedUs.
        std::function<void(SimBench&)> prepare;
        std::uint32_t timeoutMs;
        std::uint32_t want;
        UsbStatus status;
        Bytes bytes;
        // Virtual time the read itself may take: the whole time-out when bytes are lacking,
        // otherwise no longer than the last wanted byte needs.
        std::int64_t waitedUs;
    };
    // A time-out with some bytes in hand is still a success with a short count; the time-out
    // status is for a read that got nothing. A caller therefore has to compare the count with what
    // it asked for.
    const Case cases[] = {
        {"nothing comes", [](SimBench&) {}, 50, 1, kUsbReadTimedOut, {}, 50000},
        {"part of it comes",
         [](SimBench& b) { b.sim.pushRxBytes({0x42}); },
         50,
         2,
         kUsbSuccess,
         {0x42},
         50000},
        {"a reply on its way",
         [](SimBench& b) {
             // The reply is complete after 1000 us, so the read must return then and not sit out
             // its 1000 ms.
             b.send(33, {0xA4, 0x3F, 0, 0, 0});
         },
         1000,
         2,
         kUsbSuccess,
         {0x00, 55},
         1000},
        {"more waiting than asked",
         [](SimBench& b) {
             b.sim.pushRxBytes({1, 2, 3});
         },
         50,
         2,
         kUsbSuccess,
         {1, 2},
         0},
        {"time-out 0 does not wait", [](SimBench&) {}, 0, 1, kUsbReadTimedOut, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBench b;
        // Replaces the 1000 ms that SimBench sets in its constructor.
        ASSERT_EQ(b.sim.setTimeouts(c.timeoutMs, c.timeoutMs), kUsbSuccess);
        c.prepare(b);
        const std::int64_t before = b.host.nowUs();
        UsbStatus status = -1;
        EXPECT_EQ(b.read(c.want, &status), c.bytes);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(b.host.nowUs() - before, c.waitedUs);
    }
}

TEST(Flush, DiscardsWaitingBytesAndRepliesOnTheirWay)
{
    SimBench b;
    // Pushed bytes are in the queue at once, while the replies to the two commands below are still
    // on their way when the flushes come.
    b.sim.pushRxBytes({9, 9});
    b.send(33, {0xA4, 0x00, 0, 0, 0});
    b.send(32, {2, 138, 0, 0, 1});
    ASSERT_EQ(b.sim.flushBuffers(b.handle, true, false), kUsbSuccess);
    // Just the two pushed bytes: no time has passed, so neither reply has begun to arrive.
    EXPECT_EQ(b.waiting(), 2u) << "flushing transmit only keeps the receive queue";
    ASSERT_EQ(b.sim.flushBuffers(b.handle, false, true), kUsbSuccess);
    // Well past the 23.2 ms the block would need, so an empty queue means that both replies were
    // dropped and not merely late.
    b.host.advanceMs(200);
    EXPECT_EQ(b.waiting(), 0u);
    // The instrument still answers the next command.
    b.send(8, {0, 0, 1, 0, 255});
    EXPECT_EQ(b.read(1), Bytes{0x06});
}

TEST(Write, InvalidPacketsAreIgnoredAndLogged)
{
    auto good = makePacket(9, {1, 1, 0, 0, 0});
    auto badSum = good;
    // Flips the lowest bit: 9 + 1 + 1 is 0x0B, so the packet carries 0x0A.
    badSum[7] ^= 1;
    auto badStart = good;
    // The start byte is not part of the checksum, so the sum stays right and this case tests the
    // start byte alone.
    badStart[0] = 0x05;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"wrong checksum", Bytes(badSum.begin(), badSum.end())},
        {"wrong start byte", Bytes(badStart.begin(), badStart.end())},
        {"seven bytes", Bytes(good.begin(), good.begin() + 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimBench b;
        std::uint32_t written = 0;
        // The link takes the bytes and reports success even though the instrument rejects them. A
        // sender notices the rejection by the missing reply.
        EXPECT_EQ(b.sim.write(b.handle, c.bytes.data(), std::uint32_t(c.bytes.size()), &written),
                  kUsbSuccess);
        b.host.advanceMs(100);
        EXPECT_EQ(b.waiting(), 0u);
        EXPECT_EQ(b.sim.commandCount(9), 0);
        EXPECT_EQ(b.sim.settings().gainCH1, 2);
        const auto ignored = b.sim.events(SimEvent::IgnoredWrite);
        ASSERT_EQ(ignored.size(), 1u);
        EXPECT_EQ(ignored[0].bytes, c.bytes);
        EXPECT_TRUE(b.sim.packets().empty());
    }
}

// ---- devices and handles ----

TEST(Devices, ListProductTextsAndOpenOnlyWhatIsAskedFor)
{
    sim::SimConfig config = quietConfig();
    config.products = {"usb serial", "vorlax TLX2B", "vorlax scope 2"};
    TestHost host;
    // Built without SimBench, whose constructor would open device 0 and spoil the counts of open
    // attempts below.
    sim::SimInstrument s(host, config);
    std::uint32_t n = 0;
    ASSERT_EQ(s.getNumDevices(&n), kUsbSuccess);
    ASSERT_EQ(n, 3u);
    for (std::uint32_t i = 0; i < n; ++i) {
        char text[kProductStringSize];
        ASSERT_EQ(s.getProductString(i, text, 0), kUsbSuccess);
        EXPECT_EQ(std::string(text), config.products[i]);
    }
    char text[kProductStringSize];
    EXPECT_NE(s.getProductString(3, text, 0), kUsbSuccess);
    DeviceHandle h = nullptr;
    // Index 3 is one past the last device. The refused call must not show up in the attempt counts
    // of the three real ones.
    EXPECT_NE(s.open(3, &h), kUsbSuccess);
    ASSERT_EQ(s.open(1, &h), kUsbSuccess);
    EXPECT_EQ(s.openedIndex(), 1);
    const auto& d = s.devices();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].openAttempts, 0);
    EXPECT_EQ(d[1].openAttempts, 1);
    EXPECT_EQ(d[2].openAttempts, 0);
    for (const auto& dev : d) EXPECT_EQ(dev.productQueries, 1) << dev.product;

    // The opened device is the instrument.
    const auto ping = makePacket(8, {0, 0, 1, 0, 255});
    std::uint32_t written = 0, got = 0;
    ASSERT_EQ(s.write(h, ping.data(), 8, &written), kUsbSuccess);
    EXPECT_EQ(written, 8u);
    std::uint8_t ack = 0;
    ASSERT_EQ(s.read(h, &ack, 1, &got), kUsbSuccess);
    EXPECT_EQ(ack, 0x06);

    // Only the open handle works, and only until it is closed.
    int other = 0;
    // A non-null pointer that open did not give out, so a mere null check would not be enough to
    // refuse it.
    EXPECT_NE(s.write(&other, ping.data(), 8, &written), kUsbSuccess);
    ASSERT_EQ(s.close(h), kUsbSuccess);
    EXPECT_FALSE(s.isOpen());
    EXPECT_NE(s.write(h, ping.data(), 8, &written), kUsbSuccess);
    EXPECT_NE(s.read(h, &ack, 1, &got), kUsbSuccess);
    EXPECT_NE(s.close(h), kUsbSuccess);
}

TEST(Devices, ProductTextFillsAtMostTheBuffer)
{
    struct Case {
        std::size_t length;
        bool terminated;
    };
    // The cases fit a buffer of 257 bytes: 256 characters leave room for the terminator, 257 fill
    // it to the end without one, and 300 are cut off.
    for (const Case c : {Case{256, true}, Case{257, false}, Case{300, false}}) {
        SCOPED_TRACE(c.length);
        sim::SimConfig config = quietConfig();
        // The prefix has 6 characters, so the text comes to exactly the wanted length.
        config.products = {"vorlax" + std::string(c.length - 6, 'x')};
        TestHost host;
        sim::SimInstrument s(host, config);
        // Eight spare bytes of '#' lie behind the buffer proper, so a terminator or character
        // written too far shows up.
        std::vector<char> buf(kProductStringSize + 8, '#');
        ASSERT_EQ(s.getProductString(0, buf.data(), 0), kUsbSuccess);
        const std::size_t copied = std::min<std::size_t>(c.length, kProductStringSize);
        // The length is passed explicitly, because a text that fills the buffer has no terminator
        // to stop at.
        EXPECT_EQ(std::string(buf.data(), copied), config.products[0].substr(0, copied));
        if (c.terminated) {
            EXPECT_EQ(buf[copied], '\0');
        }
        EXPECT_EQ(buf[kProductStringSize], '#') << "wrote past the buffer";
    }
}

// ---- log ----

TEST(Log, RecordsPacketsAndLinkSettingsWithTheirTimes)
{
    SimBench b;
    // Times below are sums of the advances since here: 3, then 3 + 2 = 5, then 6, then 10 ms.
    const std::int64_t t0 = b.host.nowUs();
    b.host.advanceMs(3);
    ASSERT_EQ(b.sim.setBaudRate(b.handle, 833000), kUsbSuccess);
    b.host.advanceMs(2);
    ASSERT_EQ(b.sim.setTimeouts(100, 100), kUsbSuccess);
    b.host.advanceMs(1);
    ASSERT_EQ(b.sim.flushBuffers(b.handle, true, true), kUsbSuccess);
    b.host.advanceMs(4);
    b.send(8, {0, 0, 1, 0, 255});

    const auto& log = b.sim.log();
    // Open and the bench's own time-out setting come first.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].event, SimEvent::Open);
    EXPECT_EQ(log[1].event, SimEvent::SetTimeouts);
    EXPECT_EQ(log[2].event, SimEvent::SetBaudRate);
    EXPECT_EQ(log[2].a, 833000u);
    EXPECT_EQ(log[2].timeUs, t0 + 3000);
    EXPECT_EQ(log[3].event, SimEvent::SetTimeouts);
    EXPECT_EQ(log[3].a, 100u);
    EXPECT_EQ(log[3].b, 100u);
    EXPECT_EQ(log[3].timeUs, t0 + 5000);
    EXPECT_EQ(log[4].event, SimEvent::Flush);
    EXPECT_EQ(log[4].a, 1u);
    EXPECT_EQ(log[4].b, 1u);
    EXPECT_EQ(log[4].timeUs, t0 + 6000);
    EXPECT_EQ(log[5].event, SimEvent::Packet);
    // The checksum is 8 + 1 + 255 = 264, which modulo 256 is 8 again.
    EXPECT_EQ(log[5].bytes, (Bytes{0x04, 0x08, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x08}));
    EXPECT_EQ(log[5].timeUs, t0 + 10000);
    ASSERT_EQ(b.sim.packets().size(), 1u);
    EXPECT_EQ(b.sim.packets()[0][7], 0x08);
}

TEST(Log, KeepsTheMostRecentEntriesWhileCommandCountsCoverTheWholeRun)
{
    // Packet i carries i in its first two slots, so every kept entry shows which one it is.
    constexpr std::size_t kCap = sim::SimInstrument::kLogCapacity;
    // More than twice the capacity, so the log turns over repeatedly, and 37 more so that the run
    // does not end on a multiple of it.
    constexpr int kSent = int(2 * kCap + 37);
    const auto slotsOf = [](int i) {
        return Slots{std::uint8_t(i >> 8), std::uint8_t(i), 0, 0, 0};
    };
    static_assert(2 * kCap + 37 < 65536, "packet numbers must fit two slots");
    SimBench b;
    std::int64_t lastSentUs = 0;
    for (int i = 0; i < kSent; ++i) {
        // Must be taken before the command, which moves the clock on while it waits for the
        // acknowledgement.
        lastSentUs = b.host.nowUs();
        b.command(9, slotsOf(i));
        // An ASSERT inside command() leaves just that helper, so the loop has to stop itself or it
        // would go on after a lost reply.
        if (::testing::Test::HasFatalFailure()) return;
    }

    const auto& log = b.sim.log();
    ASSERT_EQ(log.size(), kCap);
    // The open and the bench's time-out setting were the oldest and went first.
    EXPECT_TRUE(b.sim.events(SimEvent::Open).empty());
    EXPECT_TRUE(b.sim.events(SimEvent::SetTimeouts).empty());
    const int firstKept = kSent - int(kCap);
    // kCap means that no entry was wrong. The loop stops at the first mismatch, so a shifted log
    // gives one message instead of one for each entry.
    std::size_t firstWrong = kCap;
    for (std::size_t k = 0; k < kCap && firstWrong == kCap; ++k) {
        const auto want = makePacket(9, slotsOf(firstKept + int(k)));
        if (log[k].event != SimEvent::Packet || log[k].bytes != Bytes(want.begin(), want.end()))
            firstWrong = k;
    }
    EXPECT_EQ(firstWrong, kCap) << "entry " << firstWrong << " is not packet "
                                << firstKept + int(firstWrong);
    EXPECT_EQ(log.back().timeUs, lastSentUs);
    // The whole log consists of packets, so the reads of the acknowledgements leave no entries
    // that would push packets out.
    EXPECT_EQ(b.sim.packets().size(), kCap);
    EXPECT_EQ(b.sim.packets().front(), makePacket(9, slotsOf(firstKept)));
    EXPECT_EQ(b.sim.commandCount(9), kSent);
    // The CH1 gain is the first slot of the last packet, which holds the high byte of its number.
    // This shows that the settings follow the last packet sent.
    EXPECT_EQ(b.sim.settings().gainCH1, std::uint8_t((kSent - 1) >> 8));
}

// ---- linearity calibration ----

struct ErrorClasses {
    // bytes is the total; the other five split it up, so they add up to it.
    int bytes = 0, none = 0, plusMinusOne = 0, small = 0, large = 0, extreme = 0;
};

// Classifies an error byte the way the calibration window counts it: two's complement
// picoseconds, where 1 ps either way is no error and 128 stays 128.
void classify(ErrorClasses& c, std::uint8_t e)
{
    ++c.bytes;
    if (e == 0)
        ++c.none;
    else if (e == 1 || e == 255)
        ++c.plusMinusOne;
    else {
        // Gives the size of the error without its sign: 246 is -10 and counts as small, 245 is -11
        // and counts as large. 128 is left as it is and forms a class of its own.
        const int mag = e > 128 ? 256 - e : e;
        if (mag == 128)
            ++c.extreme;
        else if (mag <= 10)
            ++c.small;
        else
            ++c.large;
    }
}

TEST(LinearityCalibration, SendsEightThousandErrorBytesOverHalfAnHour)
{
    SimBench b;
    ASSERT_EQ(b.sim.setTimeouts(100, 100), kUsbSuccess);
    b.send(29, {0, 0, 0, 0, 0});
    ASSERT_EQ(b.read(1), Bytes{0x06});
    const std::int64_t ackUs = b.host.nowUs();
    // One byte per 100 ms tick, as the program reads them; ticks without a byte are normal.
    ErrorClasses c;
    std::int64_t lastByteUs = 0, shortestGapUs = INT64_MAX;
    // The limit of 9000 lies above the expected number, so surplus bytes would be counted and
    // reported. After the last byte the loop runs on through empty ticks, and the tick limit ends
    // it.
    for (int tick = 0; tick < 30000 && c.bytes < 9000; ++tick) {
        UsbStatus st = -1;
        const Bytes got = b.read(1, &st);
        if (got.size() == 1) {
            // The first byte has no predecessor and lastByteUs is still 0 then, so gaps are
            // measured from the second byte on.
            if (c.bytes > 0) shortestGapUs = std::min(shortestGapUs, b.host.nowUs() - lastByteUs);
            lastByteUs = b.host.nowUs();
            classify(c, got[0]);
        } else {
            // An empty tick must be a plain time-out; another status would mean that the link
            // failed during the run.
            EXPECT_EQ(st, kUsbReadTimedOut);
        }
        b.host.advanceMs(100);
    }
    EXPECT_EQ(c.bytes, sim::SimInstrument::kLinearityPoints);
    EXPECT_FALSE(b.sim.linearityRunning());
    EXPECT_GE(lastByteUs - ackUs, std::int64_t(30) * 60 * 1000000) << "at least 30 minutes";
    EXPECT_LE(lastByteUs - ackUs, std::int64_t(60) * 60 * 1000000);
    // The reader pauses 100 ms after each read, so bytes closer together than that would pile up
    // in the queue.
    EXPECT_GE(shortestGapUs, 100000) << "faster than the program reads them";
    EXPECT_GT(c.none, c.bytes / 2);
    EXPECT_GT(c.plusMinusOne, 0);
    EXPECT_GT(c.small, 0);
    EXPECT_GT(c.large, 0);
    EXPECT_GT(c.extreme, 0);
}

TEST(LinearityCalibration, GoesOnWhenArrivedBytesAreFlushed)
{
    SimBench b;
    b.send(29, {0, 0, 0, 0, 0});
    ASSERT_EQ(b.read(1), Bytes{0x06});
    // The bytes come 250 ms apart, counted from the acknowledgement, so ten are due by now.
    b.host.advanceMs(10 * 250);
    EXPECT_EQ(b.waiting(), 10u);
    // Ordinary replies on their way are dropped by a flush, but a running calibration must lose
    // just the ten bytes that have arrived.
    b.flush();
    EXPECT_TRUE(b.sim.linearityRunning());
    b.host.advanceMs(250);
    EXPECT_EQ(b.waiting(), 1u);
    // Counts what the instrument sent and not what was read: the ten flushed bytes and the one
    // after them.
    EXPECT_EQ(b.sim.linearityBytesSent(), 11);
}

} // namespace
} // namespace kamre::test
