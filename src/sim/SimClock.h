// The time base the simulated instrument runs on: the host's clock in the program and in tests
// (virtual there), a steady clock inside the shared-library build.
#pragma once

#include <cstdint>

namespace kamre::sim {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowUs() = 0;
    // Blocks for us microseconds of this clock's time.
    virtual void sleepUs(std::int64_t us) = 0;
};

} // namespace kamre::sim
