// Fuzz target: the acknowledged send (DeviceLink::sendCommand) against replies from the input.
// The input begins with the command: a byte of flags (bit i: field i is a raw 16-bit number,
// else one byte; fields are the command and slots 1..5), the fields, the count of slots the
// command sets, the tries count (a signed byte) and the time-out in ms (a signed 16-bit
// number); the rest is the transport's script.
#include "FuzzCheck.h"
#include "FuzzLink.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzLink& f = fuzz::FuzzLink::instance();
    auto& [host, transport, state, link] = f;
    f.begin();

    fuzz::FuzzInput in(data, size);
    const std::uint8_t raw = in.byte();
    auto field = [&](int i) {
        return (raw >> i & 1) ? static_cast<std::int16_t>(in.word())
                              : static_cast<std::int16_t>(in.byte());
    };
    CommandSlots c;
    c.command = field(0);
    for (int i = 1; i <= 5; ++i) c.slot[std::size_t(i)] = field(i);
    c.written = int(in.choice(6));
    const std::int16_t triesGiven = static_cast<std::int8_t>(in.byte());
    const std::int32_t timeoutMs = static_cast<std::int16_t>(in.word());
    std::int16_t tries = triesGiven;

    const std::int64_t start = host.monotonicUs();
    transport.play(in);
    bool ok = false;
    try {
        ok = link.sendCommand(c, tries, timeoutMs, QStringLiteral(" FUZZ "));
    } catch (const test::ProgramEnded&) {
        transport.stop();
        return 0; // a failed write ends the program
    }
    const fuzz::TransportRecord r = transport.record();
    transport.stop();

    // One read per attempt; at least one attempt, and no more than the tries allow.
    const int attempts = r.reads;
    FUZZ_CHECK(attempts >= 1 && attempts <= std::max<int>(1, triesGiven));
    FUZZ_CHECK(tries == triesGiven - attempts);
    if (!ok) FUZZ_CHECK(attempts == std::max<int>(1, triesGiven));
    // True exactly for an acknowledgement read.
    const bool acked =
        r.lastReadStatus == kUsbSuccess && r.lastReadCount >= 1 && r.lastReadFirst == kAck;
    FUZZ_CHECK(ok == acked);
    // A packet that cannot be built is reported at each attempt and never written.
    const bool packable = buildPacket(c.command, state.cmdParams).has_value();
    FUZZ_CHECK(r.writes == (packable ? attempts : 0));
    const std::size_t shown = std::size_t(packable ? 0 : attempts) + (ok ? 0 : 2);
    FUZZ_CHECK(host.messages().size() == shown);
    // No waiting beyond the tries: per attempt 20 ms, a read and a write of at most the time-out
    // and a flush; the time-outs are set once.
    const std::int64_t t = std::max<std::int32_t>(timeoutMs, 0);
    const std::int64_t perAttemptUs = 20'000 + 2 * t * 1000 + 3'100;
    FUZZ_CHECK(host.monotonicUs() - start <= 3'100 + attempts * perAttemptUs);
    return 0;
}
