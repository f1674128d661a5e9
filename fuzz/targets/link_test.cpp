// Fuzz target: the start-up link test (DeviceLink::pingDevice) against replies from the input.
// The first byte says whether an instrument was opened; the rest is the transport's script.
#include "FuzzCheck.h"
#include "FuzzLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzLink& f = fuzz::FuzzLink::instance();
    auto& [host, transport, state, link] = f;

    fuzz::FuzzInput in(data, size);
    f.begin(in.byte() != 0xFF);
    transport.play(in);
    bool ok = false;
    bool ended = false;
    try {
        ok = link.pingDevice();
    } catch (const test::ProgramEnded&) {
        ended = true; // a failed write
    }
    const fuzz::TransportRecord r = transport.record();
    transport.stop();

    if (!state.deviceFound) {
        FUZZ_CHECK(!ok && r.writes == 0 && r.reads == 0);
        return 0;
    }
    // At most three tries, each one packet and one read; only time-outs try again.
    FUZZ_CHECK(r.reads <= 3 && r.writes <= 3);
    if (ended) return 0;
    // True only for an acknowledgement that was read.
    if (ok)
        FUZZ_CHECK(r.lastReadStatus == kUsbSuccess && r.lastReadCount >= 1 &&
                   r.lastReadFirst == kAck);
    // After three time-outs the device is closed and nothing is said; a wrong answer is said.
    const bool threeTimeOuts = r.reads == 3 && r.lastReadStatus == kUsbReadTimedOut;
    if (threeTimeOuts) FUZZ_CHECK(!ok && r.closes == 1 && state.deviceHandle == nullptr);
    if (!ok && !threeTimeOuts) FUZZ_CHECK(host.messages().size() == 1);
    if (ok) FUZZ_CHECK(host.messages().empty());
    return 0;
}
