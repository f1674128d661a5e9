// The one program-wide record of values shared between the window's subsystems, assembled from
// one record per concern. Plain data, touched only from the window thread.
#pragma once

#include "state/AcquisitionState.h"
#include "state/AverageState.h"
#include "state/CalibrationState.h"
#include "state/DisplaySettings.h"
#include "state/HorizontalState.h"
#include "state/LinkState.h"
#include "state/MeasurementState.h"
#include "state/PanelSettings.h"
#include "state/SampleState.h"
#include "state/ScreenState.h"
#include "state/TriggerState.h"
#include "state/VerticalState.h"

namespace kamre {

// The fields of one channel (the CH1 or the CH2 twin of each), reached by reference.
struct ChannelFields {
    std::int16_t& ampGain;
    double& rangeFactor;
    double& pxPerCode;
    double& pxPerMv;
    double& inputFactor;
    std::int32_t& textTop;
    std::int16_t& gndRow;
    std::int16_t& centerCode;
    bool& dataValid;
    SampleArray& samples;
    MvArray& mv;
    std::int16_t& softOffset;
    std::int32_t& tbOffset;
    std::int16_t& delayPts;
    std::int16_t& acqDelayPts;
};

// Created once, zero, before the main window loads; the window's start-up gives the start
// values.
struct InstrumentState : LinkState,
                         AcquisitionState,
                         SampleState,
                         VerticalState,
                         HorizontalState,
                         TriggerState,
                         ScreenState,
                         DisplaySettings,
                         CalibrationState,
                         MeasurementState {
    // What the front panel's controls show; the acquisition reads its set-up from here.
    PanelSettings settings;
    // Averaging over sweeps, while it is on.
    AverageState average;

    // Channel 1 gives the CH1 fields; any other number the CH2 fields.
    ChannelFields channel(int ch)
    {
        if (ch == 1)
            return {ampGainCH1, rangeFactorCH1, pxPerCodeCH1,  pxPerMvCH1,   inputFactorCH1,
                    ch1textTop, gndRowCH1,      centerCodeCH1, dataValidCH1, samplesCH1,
                    mvCH1,      softOffsetCH1,  tbOffsetCH1,   delayPtsCH1,  acqDelayPtsCH1};
        return {ampGainCH2, rangeFactorCH2, pxPerCodeCH2,  pxPerMvCH2,   inputFactorCH2,
                ch2textTop, gndRowCH2,      centerCodeCH2, dataValidCH2, samplesCH2,
                mvCH2,      softOffsetCH2,  tbOffsetCH2,   delayPtsCH2,  acqDelayPtsCH2};
    }
};

} // namespace kamre
