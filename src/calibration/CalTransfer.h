// The calibration record's way to and from the instrument's flash, word by word (commands 33
// and 34) over the device link. Everything here blocks the window thread; the caller pauses a
// running acquisition around it, so that no acquisition bytes interleave.
#pragma once

#include "calibration/CalRecord.h"
#include "device/DeviceLink.h"
#include "state/CalibrationState.h"

#include <QString>
#include <array>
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
// status text. writeBroken, when set, runs when a packet of the write could not be sent and the
// program is about to end, before the end's own message: index is the record word that was
// being written, kCalWords for the closing word.
struct CalTransferView {
    std::function<void(float)> progress;
    std::function<void(const QString&)> status;
    std::function<void(std::size_t index)> writeBroken;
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

// One word of a write as its read-back found it.
struct CalWordCheck {
    std::int32_t written = 0;             // the low 16 bits sent
    std::optional<std::int32_t> readBack; // empty when the word did not answer
    // What a flash that took the word answers (calWordAsRead).
    std::int32_t expected() const { return calWordAsRead(written); }
    // Whether the read-back can show the whole word: above 16639 a correct flash and one that
    // differs only in the high byte's upper bits answer alike.
    bool exact() const { return written <= kCalReadMax; }
    bool verified() const { return readBack == expected(); }
    // The word as far as the read-back tells what the flash holds: the written word when it
    // read back as it should, else what was read (the written word when nothing answered).
    std::int32_t held() const { return verified() ? written : readBack.value_or(written); }
};

struct CalWriteResult {
    std::array<CalWordCheck, kCalWords> words{};
    // Every word read back as a flash that took it answers.
    bool ok() const;
    // Every word answered its read-back.
    bool allAnswered() const;
    // The record as the read-back shows the flash now (CalWordCheck::held).
    CalRecord held() const;
};

// The whole write: waits for the instrument to fall quiet, shows "Writing Cal Data", writes the
// eleven words and the closing word 55, then reads every word back and compares it with what a
// flash holding the low 16 bits of words[i] answers. The progress reaches 100 only when every
// word checks.
CalWriteResult writeCalRecord(DeviceLink& link, const CalRecord& words,
                              const CalTransferView& view);

} // namespace kamre
