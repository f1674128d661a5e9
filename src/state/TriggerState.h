// Trigger: the level sent, each input's level and hysteresis, the level's wheel position.
#pragma once

#include <cstdint>

namespace kamre {

struct TriggerState {
    std::int16_t trigLevel = 0;
    std::int16_t trigpos1 = 0, trigpos2 = 0;
    std::int16_t hyst1 = 0, hyst2 = 0;
    std::int32_t trigWheelPos = 0;
};

} // namespace kamre
