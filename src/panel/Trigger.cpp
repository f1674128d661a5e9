// Trigger arithmetic.
#include "panel/Trigger.h"

#include "panel/TextNumber.h"
#include "util/Rounding.h"

#include <algorithm>

namespace kamre::panel {

// Keeps the trigger level consistent between its stored code, the wheel, the caption, the screen
// marker and the command slots. A level code is four times a wheel position and 2048 is zero, so
// the conversions run through those two numbers. The functions that change TriggerValues write the
// current level first and then the copy of the selected input, so switching inputs can bring back
// each one's own level. Marker placement and marker drag are inverse formulas and need the same
// scale values to agree.
TriggerSource triggerSourceFromText(QStringView text)
{
    if (text == QLatin1String("TRIG1")) return TriggerSource::TRIG1;
    if (text == QLatin1String("TRIG2")) return TriggerSource::TRIG2;
    return TriggerSource::Other;
}

std::int16_t trigLevelFromWheel(std::int32_t position)
{
    // Multiplied as double so that a large position saturates instead of overflowing: 8192 would
    // be 32768 and gives 32767.
    return saturateTo<std::int16_t>(4.0 * static_cast<double>(position));
}

std::int32_t trigWheelFromLevel(std::int16_t level)
{
    // Dividing by 4.0 keeps the fraction for the rounding: 2050 gives 512.5 and so 512, 2054 gives
    // 513.5 and so 514. Only levels divisible by four survive the way to the wheel and back.
    return toInt32Even(level / 4.0);
}

QString levelCaption(std::int16_t level, double inputFactor)
{
    // Level 2148 with factor 2.0 is 100 codes above zero and reads "200mV".
    const double mv = (static_cast<double>(level) - 2048.0) * inputFactor;
    return QString::number(mv, 'g', 15) + QStringLiteral("mV");
}

SourceSelection selectTriggerSource(TriggerSource source, const TriggerValues& v,
                                    double inputFactorCH1, double inputFactorCH2)
{
    SourceSelection r;
    r.trigLevel = v.trigLevel;
    if (source == TriggerSource::TRIG1) {
        r.known = true;
        r.trigLevel = v.trigpos1;
        r.sliderValue = v.hyst1;
        r.caption = levelCaption(r.trigLevel, inputFactorCH1);
    } else if (source == TriggerSource::TRIG2) {
        r.known = true;
        r.trigLevel = v.trigpos2;
        r.sliderValue = v.hyst2;
        r.caption = levelCaption(r.trigLevel, inputFactorCH2);
    }
    // Computed after the branches, so it follows the level of the chosen input, or the unchanged
    // level for Other.
    r.trigWheelPos = trigWheelFromLevel(r.trigLevel);
    return r;
}

void triglevelupdate(TriggerValues& v, TriggerSource source)
{
    // Reads trigWheelPos, so the caller must store the new wheel position before calling.
    v.trigLevel = trigLevelFromWheel(v.trigWheelPos);
    if (source == TriggerSource::TRIG1) v.trigpos1 = v.trigLevel;
    if (source == TriggerSource::TRIG2) v.trigpos2 = v.trigLevel;
}

void storeHysteresis(TriggerValues& v, TriggerSource source, std::int16_t sliderValue)
{
    if (source == TriggerSource::TRIG1) v.hyst1 = sliderValue;
    if (source == TriggerSource::TRIG2) v.hyst2 = sliderValue;
}

void setLevelToZero(TriggerValues& v, TriggerSource source)
{
    v.trigLevel = 2048;
    if (source == TriggerSource::TRIG1) v.trigpos1 = 2048;
    if (source == TriggerSource::TRIG2) v.trigpos2 = 2048;
    v.trigWheelPos = v.trigLevel / 4; // remainder dropped
}

namespace {

std::int32_t limitMarkerTop(std::int32_t t, std::int16_t screenTop)
{
    // The int16 screenTop is promoted to int in both bounds, so they cannot wrap.
    return std::clamp<std::int32_t>(t, screenTop - 6, screenTop + 506);
}

} // namespace

std::int32_t trigMarkerTop(std::int16_t level, double pxPerCode, double inputFactor,
                           double channelMarkerTop, std::int16_t screenTop)
{
    // Higher levels lie further up, hence the subtraction. Level 1848 with pxPerCode 0.16 and
    // factor 1.0 is 200 * 0.32 = 64 pixels below the channel marker.
    const double t = (2048.0 - level) * 2.0 * pxPerCode * inputFactor + channelMarkerTop;
    return limitMarkerTop(toInt16Even(t), screenTop);
}

TrigMarkerDrag trigMarkerDrag(TriggerSource source, double labelTop, double pointerY,
                              std::int32_t grab, std::int16_t screenTop, double channelMarkerTop,
                              double pxPerCode, double inputFactor, std::int32_t wheelMin,
                              std::int32_t wheelMax)
{
    TrigMarkerDrag r;
    // The top is limited before the level is derived from it, so the level matches the place where
    // the label is shown.
    r.top = limitMarkerTop(toInt16Even(labelTop + pointerY - grab), screenTop);
    if (source == TriggerSource::Other) return r;
    const double pxPerLevel = 2.0 * pxPerCode * inputFactor;
    // Inverse of trigMarkerTop: 64 pixels below the channel marker at 0.32 pixels per level gives
    // 1848. A zero scale would divide by zero, so it gives the zero level instead.
    const std::int16_t level = pxPerLevel == 0.0
                                   ? std::int16_t{2048}
                                   : toInt16Even(2048.0 - (r.top - channelMarkerTop) / pxPerLevel);
    // Only the wheel value is limited to the wheel's range; r.level keeps the unlimited result.
    std::int32_t p = toInt32Even(level / 4.0);
    if (p > wheelMax) p = wheelMax;
    if (p < wheelMin) p = wheelMin;
    r.level = level;
    r.wheelValue = p;
    return r;
}

std::int32_t triggerTimeout(QStringView trtout)
{
    // A text without a leading number counts as 0 and therefore gives the lower limit 10.
    return std::clamp<std::int32_t>(toInt32Even(leadingNumber(trtout)), 10, 65535);
}

CommandSlots setTriggerSlots(std::int16_t trigLevel, QStringView sourceText, QStringView edgeText,
                             std::int16_t hysteresis)
{
    const bool positive = edgeText == QLatin1String("Positive");
    CommandSlots c;
    c.command = kCmdSetTrigger;
    splitWord(trigLevel, c.slot[1], c.slot[2]);
    if (sourceText == QLatin1String("TRIG1")) {
        c.slot[3] = positive ? 1 : 2;
        c.slot[4] = hysteresis;
        c.slot[5] = 255;
    } else {
        c.slot[3] = positive ? 21 : 22;
        c.slot[4] = 255;
        c.slot[5] = hysteresis;
    }
    return c;
}

CommandSlots triggerTimeoutSlots(QStringView trtout, const CommandSlots& setTrigger)
{
    // The copy must come first: the command and slots 1-2 are then overwritten, while input, edge
    // and hysteresis stay as in setTrigger.
    CommandSlots c = setTrigger;
    c.command = kCmdSetTriggerTimeout;
    splitWord(triggerTimeout(trtout), c.slot[1], c.slot[2]);
    return c;
}

} // namespace kamre::panel
