// Sample data: per channel the codes and millivolts of the points of the last sweep or block,
// and the software offset added to every received code.
#pragma once

#include "state/Sizes.h"

#include <cstdint>

namespace kamre {

struct SampleState {
    SampleArray samplesCH1{}, samplesCH2{}; // codes, 2048 = 0 V
    MvArray mvCH1{}, mvCH2{};               // millivolts
    std::int16_t softOffsetCH1 = 0, softOffsetCH2 = 0;
};

} // namespace kamre
