// Vertical scale, one set per channel: gain, scale factors, position and centre.
#pragma once

#include <cstdint>

namespace kamre {

struct VerticalState {
    std::int16_t ampGainCH1 = 0, ampGainCH2 = 0;
    double rangeFactorCH1 = 0, rangeFactorCH2 = 0; // mV per code
    double pxPerCodeCH1 = 0, pxPerCodeCH2 = 0;
    double pxPerMvCH1 = 0, pxPerMvCH2 = 0;
    double inputFactorCH1 = 0, inputFactorCH2 = 0;
    std::int32_t ch1textTop = 0, ch2textTop = 0; // position scale 0..1024
    std::int16_t gndRowCH1 = 0, gndRowCH2 = 0;
    std::int16_t centerCodeCH1 = 0, centerCodeCH2 = 0;
};

} // namespace kamre
