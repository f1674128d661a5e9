// Time-base arithmetic: the 21 time bases, channel delays in picoseconds, screen points and on
// the position wheel's "Hor. Position" tab, the delay captions and the trigger position mark.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace kamre::panel {

// One entry of the time-base selector.
struct TimeBaseEntry {
    const char* text;
    double stepPs;       // instrument time step between two samples, whole picoseconds
    double stepFactor;   // screen points spanned by one step
    double ptsPerSecond; // 64 / (time per division in seconds)
    bool pointSweep;     // slow time base: acquired and drawn point by point
};

inline constexpr int kTimeBaseCount = 21;
inline constexpr int kTimeBaseStartIndex = 11; // "20ns/div"

// The entries in list order, index 0 = "100us/div" .. 20 = "25ps/div".
const std::array<TimeBaseEntry, kTimeBaseCount>& timeBaseTable();

// The entry whose text equals `text` exactly, or nullptr.
const TimeBaseEntry* findTimeBase(QStringView text);

// Picoseconds per screen point: stepPs / stepFactor; 0 when either is not positive.
double psPerPoint(double stepPs, double stepFactor);

// A delay in picoseconds as screen points, rounded halves to even. The result is 16-bit: delays
// beyond it (long delays at the finest time bases) give 32767 or -32768, never a wrapped value.
// Without a valid time base (psPerPoint 0) the answer is 0.
std::int16_t delayPoints(double delayPs, double stepPs, double stepFactor);

// Delay in picoseconds of a whole-number delay text (leading number, rest ignored, not a number
// counts as 0), rounded halves to even and saturated to 32 bits: the value sent with the set-up.
std::int32_t delayPsFromText(QStringView text);

// Delay in points at start-up from a delay text: the delay is first made even about 2048
// (v' = 2048 - 2 * round((2048 - v) / 2)), then converted as delayPoints does.
std::int16_t startupDelayPoints(QStringView text, double stepPs, double stepFactor);

// "Hor. Position" wheel (-32768..32767) and delay d in ps correspond by d = 32767 - w.
std::int64_t delayFromWheel(std::int32_t wheelValue);

// Wheel value for a delay: (65535 - d) - 32768, rounded halves to even and limited to the wheel's
// range -32768..32767, so a delay beyond 0..65535 puts the wheel on its end.
std::int32_t wheelFromDelay(double delayPs);
std::int32_t wheelFromDelayText(QStringView text);

// What one movement of the wheel on "Hor. Position" writes: for each ticked selection box the
// delay text and the delay in points; unticked channels are left as they are.
struct HposUpdate {
    std::optional<QString> delayText1, delayText2; // psofsetch1, psofsetch2
    std::optional<std::int16_t> delayPtsCH1, delayPtsCH2;
};

HposUpdate hposFromWheel(std::int32_t wheelValue, bool slenps1, bool slenps2, double stepPs,
                         double stepFactor);

// Caption of a delay label: empty for the text "0" exactly, else "Delay:  " + text + "ps" on a
// fast time base; on a slow time base a non-"0" text leaves the caption as it is (nothing).
std::optional<QString> delayCaption(QStringView delayText, bool pointSweep);

// Enter typed into a delay box.
struct DelayEnter {
    bool acted = false; // false: the "Hor. Position" tab is not selected; only the text changed
    std::optional<QString> caption; // new caption of the channel's delay label, if any
    bool setDelayChanged = false;
    // Acquisition runs: state word "changes" and both channels' data invalid (no quiet wait).
    bool raiseChanges = false;
};

DelayEnter delayEnter(bool hposSelected, QStringView delayText, bool pointSweep, bool acqRunning);

// Clicking either selection box: the wheel value to set, when exactly one box is ticked and the
// "Hor. Position" tab is selected; otherwise the wheel stays.
std::optional<std::int32_t> slenpsWheelValue(bool slenps1, bool slenps2, bool hposSelected,
                                             QStringView psofsetch1, QStringView psofsetch2);

// Selecting the "Hor. Position" tab: the wheel is set from the CH1 delay when slenps1 is ticked,
// else from the CH2 delay when slenps2 is ticked, else it stays.
std::optional<std::int32_t> hposTabWheelValue(bool slenps1, bool slenps2, QStringView psofsetch1,
                                              QStringView psofsetch2);

// Left edge of the trigger position mark: 32 - delay / stepPs with the delay text as a 32-bit
// whole number, limited to 32..672. A non-positive stepPs gives 32.
double trigposupdate(QStringView delaytrttdis, double stepPs);

} // namespace kamre::panel
