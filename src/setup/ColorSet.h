// The seven colour settings in the order the settings dialog lists them, their captions and
// defaults, and reading or applying a set of them in the instrument state.
#pragma once

#include "state/DisplaySettings.h"

#include <array>
#include <cstdint>

namespace kamre {

// Order: CH1 trace, CH2 trace, Background, Normal Text, Grid, Text Background, Annotations.
using ColorSet = std::array<std::uint32_t, 7>;

inline constexpr ColorSet kDefaultColors = {
    65535,    // 255, 255, 0
    16768128, // 128, 220, 255
    0,        // 0, 0, 0
    16777215, // 255, 255, 255
    6052956,  // 92, 92, 92
    0,        // 0, 0, 0
    8421631,  // 255, 128, 128
};

// The captions of the seven entries, as the settings dialog shows them.
inline constexpr std::array<const char*, 7> kColorCaptions = {
    "CH1 trace", "CH2 trace", "Background", "Normal Text", "Grid", "Text Background", "Annotations",
};

inline void applyColorSet(DisplaySettings& s, const ColorSet& c)
{
    s.colorch1 = c[0];
    s.colorch2 = c[1];
    s.colorbgnd = c[2];
    s.colorcursor = c[3];
    s.colorgrid = c[4];
    s.colordivbgnd = c[5];
    s.colorannos = c[6];
}

inline ColorSet colorSetOf(const DisplaySettings& s)
{
    return {s.colorch1,  s.colorch2,     s.colorbgnd, s.colorcursor,
            s.colorgrid, s.colordivbgnd, s.colorannos};
}

// The seven colours' defaults, as the start-up gives them before the set-up file is read.
inline void setColDefault(DisplaySettings& s)
{
    applyColorSet(s, kDefaultColors);
}

} // namespace kamre
