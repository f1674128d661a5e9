// Flash word transfers and the read and write of the whole calibration record.
#include "calibration/CalTransfer.h"

#include "device/CommandSlots.h"
#include "host/Host.h"

#include <algorithm>
#include <array>

namespace kamre {

namespace {
constexpr std::uint32_t kDiscardBytes = 1400; // more than an acquisition leaves behind

// Tells view which word a failed packet write ends the program in, while it lives.
class BrokenWriteNotice {
public:
    BrokenWriteNotice(DeviceLink& link, const CalTransferView& view, const std::size_t& index)
        : m_link(link)
    {
        if (view.writeBroken)
            m_link.setFatalWriteNotice([&view, &index] { view.writeBroken(index); });
    }
    ~BrokenWriteNotice() { m_link.setFatalWriteNotice({}); }
    BrokenWriteNotice(const BrokenWriteNotice&) = delete;
    BrokenWriteNotice& operator=(const BrokenWriteNotice&) = delete;

private:
    DeviceLink& m_link;
};

} // namespace

bool CalWriteResult::ok() const
{
    return std::all_of(words.begin(), words.end(),
                       [](const CalWordCheck& w) { return w.verified(); });
}

bool CalWriteResult::allAnswered() const
{
    return std::all_of(words.begin(), words.end(),
                       [](const CalWordCheck& w) { return w.readBack.has_value(); });
}

CalRecord CalWriteResult::held() const
{
    CalRecord r{};
    for (std::size_t i = 0; i < kCalWords; ++i) r[i] = words[i].held();
    return r;
}

std::optional<std::int32_t> readCalWord(DeviceLink& link, std::int32_t address)
{
    link.flushBoth();
    link.sendPacket(flashReadSlots(address));
    link.host().sleepMs(20);
    std::array<std::uint8_t, 2> reply{};
    if (link.readBytes(reply.data(), 2) != 2) return std::nullopt;
    // The instrument answers a word with exactly two bytes: anything more waiting means these
    // two were not the word (stray bytes before it, error bytes of a linearity run).
    if (link.bytesWaiting() != 0) return std::nullopt;
    return calWordAsRead(reply[0] * 256 + reply[1]);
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
    {
        std::size_t writing = 0;
        const BrokenWriteNotice notice(link, view, writing);
        for (; writing < kCalWords; ++writing) {
            writeCalWord(link, calWordAddress(writing), words[writing]);
            step();
        }
        writeCalWord(link, kClosingWordAddress, kClosingWordValue);
        step();
    }
    link.host().sleepMs(200);

    // Every word is read back, also after one that failed: the caller learns all the flash
    // now holds.
    for (std::size_t i = 0; i < kCalWords; ++i) {
        CalWordCheck& w = r.words[i];
        w.written = words[i] & 0xFFFF;
        w.readBack = readCalWord(link, calWordAddress(i));
    }
    if (r.ok()) view.progress(100.0f);
    return r;
}

} // namespace kamre
