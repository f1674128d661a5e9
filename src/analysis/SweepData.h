// The channels' millivolts that every trace above the single sweep is made from: the math
// trace, the references, their measurements. One function, so that whatever the sweeps are
// combined into (an average) reaches all of them at once.
#pragma once

#include "state/InstrumentState.h"

namespace kamre {

// Channel 1 or 2 (any other number gives CH2): millivolts per point 0..650 of the channel's
// last sweep or block (points 1..640 are shown), inversion and input factor applied; while
// averaging over sweeps is on, the engine keeps the average there.
inline const MvArray& sweepMillivolts(const InstrumentState& st, int channel)
{
    return channel == 1 ? st.mvCH1 : st.mvCH2;
}

} // namespace kamre
