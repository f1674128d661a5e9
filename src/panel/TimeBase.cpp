// Time-base arithmetic.
#include "panel/TimeBase.h"

#include "panel/TextNumber.h"
#include "util/Rounding.h"

#include <algorithm>

namespace kamre::panel {

// Converts between time-base texts, picosecond delays, screen points and wheel positions for two
// channels. One static table holds the time bases, and the caller passes its step and factor into
// the conversions. Delay texts go through leadingNumber, then either through psPerPoint to become
// points or through the mirrored wheel formula to become a wheel value. The functions keep no
// state of their own: results come back as values or as structs whose unset optionals mean that
// the caller's value stays.
const std::array<TimeBaseEntry, kTimeBaseCount>& timeBaseTable()
{
    // Points per second as a power of ten times a factor: 64 points per division.
    static const std::array<TimeBaseEntry, kTimeBaseCount> table{{
        {"100us/div", 1562500, 1.0, 1e6 * 0.64, true},
        {"50us/div", 781250, 1.0, 1e6 * 1.28, true},
        {"20us/div", 312500, 1.0, 1e6 * 3.2, true},
        {"10us/div", 156250, 1.0, 1e6 * 6.4, true},
        {"5us/div", 78125, 1.0, 1e6 * 12.8, true},
        {"2us/div", 31250, 1.0, 1e6 * 32, true},
        {"1us/div", 15625, 1.0, 1e6 * 64, true},
        {"500ns/div", 7812, 1.0, 1e6 * 128, true},
        {"200ns/div", 3125, 1.0, 1e9 * 0.32, false},
        {"100ns/div", 1562, 1.0, 1e9 * 0.64, false},
        {"50ns/div", 781, 1.00032010243278, 1e9 * 1.28, false},
        {"20ns/div", 313, 1.0016, 1e9 * 3.2, false},
        {"10ns/div", 157, 1.0048, 1e9 * 6.4, false},
        {"5ns/div", 79, 1.0112, 1e9 * 12.8, false},
        {"2ns/div", 32, 1.024, 1e9 * 32, false},
        {"1ns/div", 16, 1.024, 1e9 * 64, false},
        {"500ps/div", 8, 1.024, 1e9 * 128, false},
        {"200ps/div", 4, 1.28, 1e9 * 320, false},
        {"100ps/div", 2, 1.28, 1e9 * 640, false},
        {"50ps/div", 1, 1.28, 1e9 * 1280, false},
        {"25ps/div", 1, 2.56, 1e9 * 2560, false},
    }};
    return table;
}

const TimeBaseEntry* findTimeBase(QStringView text)
{
    // The loop binds by reference, so the returned pointer leads into the static table and stays
    // valid until the program ends.
    for (const auto& e : timeBaseTable())
        if (text == QLatin1String(e.text)) return &e;
    return nullptr;
}

double psPerPoint(double stepPs, double stepFactor)
{
    // Written as negated comparisons so that a NaN also gives 0. At "20ns/div" the result is 313 /
    // 1.0016 = 312.5 ps per point.
    if (!(stepPs > 0.0) || !(stepFactor > 0.0)) return 0.0;
    return stepPs / stepFactor;
}

std::int16_t delayPoints(double delayPs, double stepPs, double stepFactor)
{
    const double ps = psPerPoint(stepPs, stepFactor);
    // Zero is the mark for no valid time base and must be caught before the division. With 312.5
    // ps per point, 1000 ps is 3.2 and gives 3 points.
    if (ps == 0.0) return 0;
    return toInt16Even(delayPs / ps);
}

std::int32_t delayPsFromText(QStringView text)
{
    return toInt32Even(leadingNumber(text));
}

std::int16_t startupDelayPoints(QStringView text, double stepPs, double stepFactor)
{
    const double v = leadingNumber(text);
    // Halves go to even here, so odd delays land on multiples of four: 101 gives 973.5, rounded to
    // 974, hence 100, while 103 gives 972.5, rounded to 972, hence 104.
    const double even = 2048.0 - 2.0 * roundHalfEven((2048.0 - v) / 2.0);
    return delayPoints(even, stepPs, stepFactor);
}

std::int64_t delayFromWheel(std::int32_t wheelValue)
{
    // The sum is 64 bits wide, so no wheel value can overflow it. Wheel 32767 gives delay 0 and
    // wheel -32768 gives 65535.
    const std::int64_t u = static_cast<std::int64_t>(wheelValue) + 32768;
    return 65535 - u;
}

std::int32_t wheelFromDelay(double delayPs)
{
    return toInt16Even((65535.0 - delayPs) - 32768.0);
}

std::int32_t wheelFromDelayText(QStringView text)
{
    return wheelFromDelay(leadingNumber(text));
}

HposUpdate hposFromWheel(std::int32_t wheelValue, bool slenps1, bool slenps2, double stepPs,
                         double stepFactor)
{
    HposUpdate r;
    // Text and points come from the same whole picosecond value, so the two always describe one
    // delay.
    const std::int64_t d = delayFromWheel(wheelValue);
    const QString text = QString::number(d);
    const std::int16_t pts = delayPoints(static_cast<double>(d), stepPs, stepFactor);
    if (slenps1) {
        r.delayText1 = text;
        r.delayPtsCH1 = pts;
    }
    if (slenps2) {
        r.delayText2 = text;
        r.delayPtsCH2 = pts;
    }
    return r;
}

std::optional<QString> delayCaption(QStringView delayText, bool pointSweep)
{
    // Tested before the sweep kind, so "0" clears the caption on slow time bases too. The empty
    // string is a new caption, unlike nullopt, which keeps the old one.
    if (delayText == QLatin1String("0")) return QString();
    if (pointSweep) return std::nullopt;
    return QStringLiteral("Delay:  ") + delayText.toString() + QStringLiteral("ps");
}

DelayEnter delayEnter(bool hposSelected, QStringView delayText, bool pointSweep, bool acqRunning)
{
    DelayEnter r;
    if (!hposSelected) return r;
    r.acted = true;
    r.caption = delayCaption(delayText, pointSweep);
    r.setDelayChanged = true;
    r.raiseChanges = acqRunning;
    return r;
}

std::optional<std::int32_t> slenpsWheelValue(bool slenps1, bool slenps2, bool hposSelected,
                                             QStringView psofsetch1, QStringView psofsetch2)
{
    // Equal flags mean none or both ticked. Past this line exactly one is, so slenps1 alone
    // decides which text is used.
    if (!hposSelected || slenps1 == slenps2) return std::nullopt;
    return wheelFromDelayText(slenps1 ? psofsetch1 : psofsetch2);
}

std::optional<std::int32_t> hposTabWheelValue(bool slenps1, bool slenps2, QStringView psofsetch1,
                                              QStringView psofsetch2)
{
    if (slenps1) return wheelFromDelayText(psofsetch1);
    if (slenps2) return wheelFromDelayText(psofsetch2);
    return std::nullopt;
}

double trigposupdate(QStringView delaytrttdis, double stepPs)
{
    if (!(stepPs > 0.0)) return 32.0;
    // Counts instrument steps, not screen points: at 313 ps per step a delay of -31300 puts the
    // mark at 132. Positive delays fall below 32 and stay at the left limit.
    const double x = 32.0 - static_cast<double>(delayPsFromText(delaytrttdis)) / stepPs;
    return std::clamp(x, 32.0, 672.0);
}

} // namespace kamre::panel
