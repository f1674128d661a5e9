// Acquisition control: the state word, the run flag, the mode of the time base, the delays and
// time step last sent, and whether each channel's stored data are valid.
#pragma once

#include <QString>
#include <cstdint>

namespace kamre {

struct AcquisitionState {
    QString scopeState; // one of the words of state/ScopeState.h
    bool acqRunning = false;
    bool pointSweep = false;
    bool displayReady = false;
    std::int32_t tbOffsetCH1 = 0, tbOffsetCH2 = 0; // ps
    std::int32_t tbResolution = 0;
    bool dataValidCH1 = false, dataValidCH2 = false;
};

} // namespace kamre
