// The calibration record's way to and from the instrument's flash, word by word (commands 33
// and 34) over the device link. Everything here blocks the window thread; the caller pauses a
// running acquisition around it, so that no acquisition bytes interleave.
#pragma once

#include "calibration/CalRecord.h"
#include "device/DeviceLink.h"
#include "state/CalibrationState.h"

#include <QString>
#include <functional>

namespace kamre {

// Reads one flash word: flushes both queues, sends command 33, waits 20 ms and reads the two
// reply bytes, the high byte limited to 64 (so at most 16639). Empty when the two bytes did not
// both arrive within the read time-out, or when more bytes came than a word has: then what was
// read is not this word.
std::optional<std::int32_t> readCalWord(DeviceLink& link, std::int32_t address);

// Writes one flash word: flushes both queues, waits 20 ms and sends command 34 with the low 16
// bits of value. The instrument does not answer it.
void writeCalWord(DeviceLink& link, std::int32_t address, std::int32_t value);

// How a transfer shows itself: the progress bar's value (0..100, in steps of 100/14) and the
// status text.
struct CalTransferView {
    std::function<void(float)> progress;
    std::function<void(const QString&)> status;
};
inline constexpr float kCalProgressStep = 100.0f / 14.0f;

struct CalFlashContents {
    CalRecord words{};
    InstrumentIds ids;
};

struct CalReadResult {
    bool ok = false;
    CalFlashContents contents;      // when ok
    std::int32_t failedAddress = 0; // otherwise: the first word that did not come
};

// The whole read: waits for the instrument to fall quiet, discards up to 1400 waiting bytes,
// then reads the eleven words, the hardware ID and the firmware ID; stops at the first word
// that does not come. The progress reaches 100 only when everything was read.
CalReadResult readCalRecord(DeviceLink& link, const CalTransferView& view);

struct CalWriteResult {
    bool ok = false;
    CalRecord readBack{}; // when ok: the words as the instrument now gives them
    // Otherwise: the first word that does not read back as written, and what it read back as
    // (empty when it did not answer).
    std::size_t failedIndex = 0;
    std::optional<std::int32_t> failedValue;
};

// The whole write: waits for the instrument to fall quiet, shows "Writing Cal Data", writes the
// eleven words and the closing word 55, then reads every word back and compares it with what
// was written (the low 16 bits of words[i]). The progress reaches 100 only when every word
// reads back as written.
CalWriteResult writeCalRecord(DeviceLink& link, const CalRecord& words,
                              const CalTransferView& view);

} // namespace kamre
