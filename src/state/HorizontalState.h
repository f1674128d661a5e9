// Horizontal scale: the time step of the selected time base and the channels' delays in points.
#pragma once

#include <cstdint>

namespace kamre {

struct HorizontalState {
    double stepPs = 0;
    double stepFactor = 0;
    double ptsPerSecond = 0;
    std::int16_t delayPtsCH1 = 0, delayPtsCH2 = 0;
    std::int16_t acqDelayPtsCH1 = 0, acqDelayPtsCH2 = 0;
    // A delay changed: the traces are placed anew by the delays at the next complete picture.
    bool delayChanged = false;
};

} // namespace kamre
