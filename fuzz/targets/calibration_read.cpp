// Fuzz target: the calibration window's read of the flash record (readCalRecord over
// readCalWord) against replies from the input. The input is the transport's script.
#include "FuzzCheck.h"
#include "FuzzLink.h"
#include "calibration/CalTransfer.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kamre;
    fuzz::FuzzLink& f = fuzz::FuzzLink::instance();
    auto& [host, transport, state, link] = f;
    f.begin();
    fuzz::FuzzInput in(data, size);
    transport.play(in);

    float last = -1.0f;
    bool rising = true;
    const CalTransferView view{[&](float p) {
                                   rising = rising && p >= last;
                                   last = p;
                               },
                               [](const QString&) {},
                               {}};
    CalReadResult r;
    try {
        r = readCalRecord(link, view);
    } catch (const test::ProgramEnded&) {
        transport.stop();
        return 0; // a failed write ends the program
    }
    const fuzz::TransportRecord rec = transport.record();
    transport.stop();

    FUZZ_CHECK(rising);
    // One read command per word at most: eleven words and two IDs.
    FUZZ_CHECK(rec.writes <= 13);
    const auto isWord = [](std::int32_t w) { return w >= 0 && w <= 16639; };
    if (r.ok) {
        FUZZ_CHECK(last == 100.0f);
        for (std::int32_t w : r.contents.words) FUZZ_CHECK(isWord(w));
        FUZZ_CHECK(isWord(r.contents.ids.hardwareId) && isWord(r.contents.ids.firmwareId));
    } else {
        FUZZ_CHECK(last < 100.0f);
        bool known = r.failedAddress == kHardwareIdAddress || r.failedAddress == kFirmwareIdAddress;
        for (std::size_t i = 0; i < kCalWords; ++i)
            known = known || r.failedAddress == calWordAddress(i);
        FUZZ_CHECK(known);
    }
    return 0;
}
