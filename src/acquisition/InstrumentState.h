// The one program-wide record of values shared between the window's subsystems.
// Plain data, touched only from the window thread; grouped by what the values describe.
#pragma once

#include "device/LinkState.h"
#include "measure/MeasTypes.h"

#include <QString>
#include <array>
#include <cstdint>

namespace kamre {

struct AcquisitionState {
    QString scopeState;
    bool acqRunning = false;
    bool pointSweep = false;
    bool displayReady = false;
    std::int32_t tbOffsetCH1 = 0, tbOffsetCH2 = 0; // ps
    std::int32_t tbResolution = 0;
    bool dataValidCH1 = false, dataValidCH2 = false;
};

struct SampleState {
    std::array<std::int16_t, 7501> samplesCH1{}, samplesCH2{}; // codes, 2048 = 0 V
    std::array<double, 651> mvCH1{}, mvCH2{};                  // millivolts
    std::int16_t softOffsetCH1 = 0, softOffsetCH2 = 0;
};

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

struct HorizontalState {
    double stepPs = 0;
    double stepFactor = 0;
    double ptsPerSecond = 0;
    std::int16_t delayPtsCH1 = 0, delayPtsCH2 = 0;
    std::int16_t acqDelayPtsCH1 = 0, acqDelayPtsCH2 = 0;
};

struct TriggerState {
    std::int16_t trigLevel = 0;
    std::int16_t trigpos1 = 0, trigpos2 = 0;
    std::int16_t hyst1 = 0, hyst2 = 0;
    std::int32_t trigWheelPos = 0;
};

struct ScreenState {
    std::int16_t screenLeft = 0, screenTop = 0;
    std::int16_t traceWidth = 0;
    std::int16_t cursorMode = 0;
    std::int16_t cursorChannel = 0;
    std::int16_t intcr1vpos = 0, intcr2vpos = 0;
    std::int16_t intcr1hpos = 0, intcr2hpos = 0;
};

// Colour values: red in the lowest byte, then green, then blue, then zero.
struct DisplaySettings {
    std::uint32_t colorch1 = 0, colorch2 = 0, colorbgnd = 0, colorcursor = 0, colordivbgnd = 0,
                  colorgrid = 0, colorannos = 0;
    std::int16_t persisttime = 0;
    QString snapshotpath;
    std::int32_t snapshotdialog = 0;
    std::int32_t snapshotinvert = 0;
    QString appDataDir;
    QString autoSetupFile;
};

struct CalibrationState {
    std::array<std::int32_t, 11> calStored{};
    std::array<std::int32_t, 11> calPending{};
    bool linCalActive = false;
    std::int16_t linCalPoint = 0;
    std::int16_t linCalErrors = 0;
    std::int16_t linCalMaxError = 0;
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
                         MeasurementState {};

} // namespace kamre
