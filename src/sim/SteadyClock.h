// Real time for the simulated instrument where no host clock exists (the shared-library build).
#pragma once

#include "sim/SimClock.h"

#include <chrono>
#include <thread>

namespace kamre::sim {

class SteadyClock : public Clock {
public:
    std::int64_t nowUs() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepUs(std::int64_t us) override
    {
        if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
};

} // namespace kamre::sim
