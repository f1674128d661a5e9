// Calibration: the record as stored in and as pending for the instrument's flash, and the
// counters of a linearity run.
#pragma once

#include "state/Sizes.h"

#include <cstdint>

namespace kamre {

struct CalibrationState {
    CalRecord calStored{};
    CalRecord calPending{};
    bool linCalActive = false;
    std::int16_t linCalPoint = 0;
    std::int16_t linCalErrors = 0;
    std::int16_t linCalMaxError = 0;
};

} // namespace kamre
