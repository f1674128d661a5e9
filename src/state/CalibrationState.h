// Calibration: the record as stored in and as pending for the instrument's flash, the record and
// IDs as last read from the instrument, and the counters of a linearity run.
#pragma once

#include "state/Sizes.h"

#include <cstdint>
#include <optional>

namespace kamre {

// The instrument's own identification words, kept beside its calibration record.
struct InstrumentIds {
    std::int32_t hardwareId = 0;
    std::int32_t firmwareId = 0;
};

struct CalibrationState {
    CalRecord calStored{};
    CalRecord calPending{};
    // The words as the instrument last gave them (a read, or the read-back of a write; a word
    // that did not answer a read-back keeps what it gave before); empty until the first
    // complete read. A backup saves these.
    std::optional<CalRecord> calRead;
    // The instrument's hardware and firmware IDs; empty until the first successful read.
    std::optional<InstrumentIds> instrumentIds;
    bool linCalActive = false;
    std::int16_t linCalPoint = 0;
    std::int16_t linCalErrors = 0;
    std::int16_t linCalMaxError = 0;
};

} // namespace kamre
