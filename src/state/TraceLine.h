// A trace drawn over the channels (the math trace, a reference) as the screen draws it.
#pragma once

#include "state/TraceId.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kamre {

// Its screen points (column, row of the graticule area) in drawing order.
struct TraceLine {
    TraceId trace = TraceId::MATH;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
};

} // namespace kamre
