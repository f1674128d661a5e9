// Trigger arithmetic: per-input levels and hystereses, the level on the position wheel, the
// "<TR" marker drag, the level caption and the slots of the trigger commands 8 and 27.
#pragma once

#include "device/CommandSlots.h"
#include "state/InstrumentState.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace kamre::panel {

enum class TriggerSource { TRIG1, TRIG2, Other };

// "TRIG1" and "TRIG2" exactly; anything else is Other.
TriggerSource triggerSourceFromText(QStringView text);

// The trigger values of the instrument state: trigLevel (level of the selected input, code,
// 2048 = 0 V), trigpos1/trigpos2, hyst1/hyst2 and trigWheelPos (0..1024, level = 4 * position).
using TriggerValues = TriggerState;

// Level from a wheel position: 4 * position, saturated to 16 bits.
std::int16_t trigLevelFromWheel(std::int32_t position);

// Wheel position of a level: level / 4 rounded, halves to even.
std::int32_t trigWheelFromLevel(std::int16_t level);

// Caption of the level read-out: (level - 2048) * inputFactor in plain decimal digits (minus
// sign when negative, no decimals for a whole number), followed by "mV".
QString levelCaption(std::int16_t level, double inputFactor);

// What choosing a source makes current (trigsource_Click). known is false for a source text
// that is neither input: then level, slider and caption stay and only the wheel position is
// recomputed from the unchanged level.
struct SourceSelection {
    bool known = false;
    std::int16_t trigLevel = 0;
    std::int16_t sliderValue = 0; // the input's own hysteresis, for the slider
    QString caption;              // of the level read-out
    std::int32_t trigWheelPos = 0;
};

SourceSelection selectTriggerSource(TriggerSource source, const TriggerValues& v,
                                    double inputFactorCH1, double inputFactorCH2);

// Wheel position applied to the level of the selected input (triglevelupdate): trigLevel =
// 4 * trigWheelPos, copied into the selected input's level; Other copies into neither.
void triglevelupdate(TriggerValues& v, TriggerSource source);

// The hysteresis slider moved: stored for the selected input (Other: nowhere).
void storeHysteresis(TriggerValues& v, TriggerSource source, std::int16_t sliderValue);

// "set to zero": level 2048 for the selected input, wheel position 512.
void setLevelToZero(TriggerValues& v, TriggerSource source);

// Marker geometry: the rendering places the "<TR" label at
// (2048 - level) * 2 * pxPerCode * inputFactor + top of the channel's marker, rounded, then
// limited to screenTop - 6 .. screenTop + 506.
std::int32_t trigMarkerTop(std::int16_t level, double pxPerCode, double inputFactor,
                           double channelMarkerTop, std::int16_t screenTop);

// One pointer move of a "<TR" drag with the left button held. For a known source, level is the
// input's level computed from the pointer (stored into trigpos1/trigpos2 before the wheel is
// moved) and wheelValue the wheel value, limited to wheelMax and then wheelMin. Other sources
// give neither. top is the limited label top the level was computed from.
struct TrigMarkerDrag {
    std::int32_t top = 0;
    std::optional<std::int16_t> level;
    std::optional<std::int32_t> wheelValue;
};

// channelMarkerTop, pxPerCode and inputFactor are those of the channel that belongs to the
// source (TRIG1 to CH1, TRIG2 to CH2).
TrigMarkerDrag trigMarkerDrag(TriggerSource source, double labelTop, double pointerY,
                              std::int32_t grab, std::int16_t screenTop, double channelMarkerTop,
                              double pxPerCode, double inputFactor, std::int32_t wheelMin,
                              std::int32_t wheelMax);

// Trigger time-out of a text: leading number as a 32-bit whole number, limited to 10..65535.
std::int32_t triggerTimeout(QStringView trtout);

// Command 8: trigger level hi/lo in slots 1-2, input and edge in slot 3 (1/2 TRIG1 rising/
// falling, 21/22 TRIG2), the hysteresis in slot 4 for TRIG1 or in slot 5 for TRIG2 with 255 in
// the other. sourceText: the source selector's text; anything but "TRIG1" selects TRIG2.
// edgeText: "Positive" is the rising edge, anything else the falling one. hysteresis: the
// slider value. Label " SETTRIG ".
CommandSlots setTriggerSlots(std::int16_t trigLevel, QStringView sourceText, QStringView edgeText,
                             std::int16_t hysteresis);

// Command 27: the time-out of trtout (triggerTimeout) hi/lo in slots 1-2; slots 3..5 repeat
// those of the command 8 sent before it, as the instrument expects them unchanged.
// Label " SETTTO ".
CommandSlots triggerTimeoutSlots(QStringView trtout, const CommandSlots& setTrigger);

} // namespace kamre::panel
