// Screen and cursors: where the graticule lies in the picture, the trace pen width, the cursors'
// mode, channel and positions, and the trigger level line's countdown.
#pragma once

#include <cstdint>

namespace kamre {

struct ScreenState {
    std::int16_t screenLeft = 0, screenTop = 0;
    std::int16_t traceWidth = 0;
    std::int16_t cursorMode = 0;
    std::int16_t cursorChannel = 0;
    std::int16_t intcr1vpos = 0, intcr2vpos = 0;
    std::int16_t intcr1hpos = 0, intcr2hpos = 0;
    // The trigger level line: shown for about a second (trigLineMs, counted down by the tick)
    // after the last wheel or button action on the level.
    bool showTrigLine = false;
    std::int32_t trigLineMs = 0;
};

} // namespace kamre
