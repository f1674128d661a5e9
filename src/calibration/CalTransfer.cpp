// Flash word transfers and the read and write of the whole calibration record.
#include "calibration/CalTransfer.h"

#include "device/CommandSlots.h"
#include "host/Host.h"

#include <array>

namespace kamre {

namespace {
constexpr std::uint32_t kDiscardBytes = 1400; // more than an acquisition leaves behind
// Limit on a word's high byte: a reply of 70, 5 is taken as 64, 5 and gives 64 * 256 + 5 = 16389.
constexpr std::uint8_t kReadHighLimit = 64;
} // namespace

std::optional<std::int32_t> readCalWord(DeviceLink& link, std::int32_t address)
{
    // Flushing first keeps bytes of earlier traffic from being taken for the reply or from
    // tripping the check for extra bytes below.
    link.flushBoth();
    link.sendPacket(flashReadSlots(address));
    link.host().sleepMs(20);
    std::array<std::uint8_t, 2> reply{};
    if (link.readBytes(reply.data(), 2) != 2) return std::nullopt;
    // The instrument answers a word with exactly two bytes: anything more waiting means these
    // two were not the word (stray bytes before it, error bytes of a linearity run).
    if (link.bytesWaiting() != 0) return std::nullopt;
    const std::int32_t high = reply[0] > kReadHighLimit ? kReadHighLimit : reply[0];
    return high * 256 + reply[1];
}

void writeCalWord(DeviceLink& link, std::int32_t address, std::int32_t value)
{
    link.flushBoth();
    // The pause comes before the send, so in a run of writes it separates each command from the
    // one before it.
    link.host().sleepMs(20);
    link.sendPacket(flashWriteSlots(address, value & 0xFFFF));
}

CalReadResult readCalRecord(DeviceLink& link, const CalTransferView& view)
{
    CalReadResult r;
    float bar = 0.0f;
    // One step for the settling wait, eleven for the words and one for the hardware ID make 13 of
    // 14; the last is set as exactly 100, so float rounding in the sum never shows.
    const auto step = [&] { view.progress(bar += kCalProgressStep); };
    view.progress(bar);
    link.waitRxSettle();
    step();
    // Must follow the settling wait, or bytes still arriving would land after the discard. A short
    // or empty read is fine here, so the count is ignored.
    std::array<std::uint8_t, kDiscardBytes> leftover{};
    link.readBytes(leftover.data(), kDiscardBytes);

    // Reads one word into its place. On failure it notes the address and stores 0, and the caller
    // returns at once with ok still false.
    const auto word = [&](std::int32_t address, std::int32_t& into) {
        const std::optional<std::int32_t> w = readCalWord(link, address);
        if (!w) r.failedAddress = address;
        into = w.value_or(0);
        return w.has_value();
    };
    for (std::size_t i = 0; i < kCalWords; ++i) {
        if (!word(calWordAddress(i), r.contents.words[i])) return r;
        step();
    }
    if (!word(kHardwareIdAddress, r.contents.ids.hardwareId)) return r;
    step();
    if (!word(kFirmwareIdAddress, r.contents.ids.firmwareId)) return r;
    view.progress(100.0f);
    r.ok = true;
    return r;
}

CalWriteResult writeCalRecord(DeviceLink& link, const CalRecord& words, const CalTransferView& view)
{
    CalWriteResult r;
    float bar = 0.0f;
    const auto step = [&] { view.progress(bar += kCalProgressStep); };
    view.progress(bar);
    link.waitRxSettle();
    view.status(QStringLiteral("Writing Cal Data"));
    link.flushBoth();
    step();
    link.host().sleepMs(500);
    for (std::size_t i = 0; i < kCalWords; ++i) {
        writeCalWord(link, calWordAddress(i), words[i]);
        step();
    }
    // Goes out after the last record word; the loop below reads back only the record words.
    writeCalWord(link, kClosingWordAddress, kClosingWordValue);
    step();
    link.host().sleepMs(200);

    for (std::size_t i = 0; i < kCalWords; ++i) {
        const std::optional<std::int32_t> back = readCalWord(link, calWordAddress(i));
        // Only 16 bits are sent, so the comparison masks too: 65541 goes out as 5 and must read
        // back as 5.
        if (!back || *back != (words[i] & 0xFFFF)) {
            r.failedIndex = i;
            r.failedValue = back;
            return r;
        }
        r.readBack[i] = *back;
    }
    view.progress(100.0f);
    r.ok = true;
    return r;
}

} // namespace kamre
