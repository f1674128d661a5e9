// Vertical channel arithmetic: the volts/div table, gain-change decisions, scale captions and
// the conversion of a trace position into the 0 V row, the centre code and the marker's top.
#pragma once

#include "device/CommandSlots.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace kamre::panel {

// One entry of a volts/div selector. rangeFactor is millivolts per sample code, pxPerCode screen
// pixels per sample code; both are the double results of the divisions that define them.
struct VoltsDivEntry {
    const char* text;
    std::int16_t gain; // amplifier gain setting: 2 attenuated (1/2 mV per code), 1 sensitive
    double rangeFactor;
    double pxPerCode;
    std::int32_t codesPerDiv;
};

inline constexpr int kVoltsDivCount = 7;
inline constexpr int kVoltsDivStartIndex = 2; // "0.2V"

// The seven entries in list order, index 0 = "1V" .. 6 = "10mV".
const std::array<VoltsDivEntry, kVoltsDivCount>& voltsDivTable();

// The entry whose text equals `text` exactly, or nullptr.
const VoltsDivEntry* findVoltsDiv(QStringView text);

// Pixels per millivolt: pixels per code divided by the range factor (64 / mV per division).
inline double pxPerMv(const VoltsDivEntry& e)
{
    return e.pxPerCode / e.rangeFactor;
}

// 2.0 while the channel's input runs via the trigger input, else 1.0.
inline double inputFactor(bool viaTrigger)
{
    return viaTrigger ? 2.0 : 1.0;
}

// Caption suffixes: " (VT)" for input via trigger, " (inv)" for an inverted channel.
QString vtSuffix(bool viaTrigger);
QString invSuffix(bool inverted);

// Scale caption under the channel marker: selector text, then the VT suffix, then the inv suffix.
QString vdivCaption(QStringView selectorText, bool viaTrigger, bool inverted);

// The scale values of one channel after a volts/div selection.
struct ChannelScale {
    std::int16_t ampGain = 0;
    double rangeFactor = 0;
    double pxPerCode = 0;
    double pxPerMv = 0;
    double inputFactor = 1.0;
};

// What applying a volts/div selection to one channel does (chNvdiv_Click).
struct VdivApply {
    ChannelScale scale;
    QString vtSuffix;
    // The gain setting differs from the one last applied: command 9 must be sent.
    bool sendGain = false;
    // Acquisition runs and the gain changed: set the state word to "changes" and wait for the
    // instrument to fall quiet, before the gain is sent.
    bool raiseChanges = false;
    // Acquisition runs: the channel's stored data no longer match the range.
    bool clearDataValid = false;
};

// Looks up `selectorText`; nothing when it names no entry (then nothing may change).
// oldGain is the gain setting last applied to this channel (0 before the first selection, so the
// first selection always sends).
std::optional<VdivApply> applyVdiv(QStringView selectorText, bool viaTrigger, std::int16_t oldGain,
                                   bool acqRunning);

// Command 9 with both channels' gain settings in slots 1 and 2 and zeros in slots 3..5. Both
// channels' handlers send the same layout.
CommandSlots ampGainSlots(std::int16_t ampGainCH1, std::int16_t ampGainCH2);

// Label of the gain command for the messages of the sender: channel 1 or 2.
const char* gainCommandLabel(int channel);

// Sample code drawn on the centre row 256 when the 0 V level lies on gndRow:
// 2048 - (256 - gndRow) / (inputFactor * pxPerCode), rounded to 16 bits, halves to even.
// Before any scale is set (a zero denominator) the answer is 2048.
std::int16_t centerCode(std::int16_t gndRow, double inputFactor, double pxPerCode);

// The results of placing a channel at position p (chNposupdate).
struct ChannelPosition {
    double markerTop = 0;      // top of the "CHn>" label, unrounded pixels of the screen picture
    std::int16_t gndRow = 256; // row of the 0 V level, 0..512 for p = 1024..0
    std::int16_t centerCode = 2048;
};

// p on the position scale 0..1024 (512 centre, 2 units per row, larger is higher).
ChannelPosition channelPosition(std::int32_t p, std::int16_t screenTop, double inputFactor,
                                double pxPerCode);

// Vertical offset of the pointer inside a marker label when the left button went down.
std::int32_t markerGrab(double pointerY);

// One pointer move of a channel-marker drag with the left button held.
struct ChannelMarkerDrag {
    double labelTop = 0;       // where the label is moved before the position is applied
    std::int32_t position = 0; // new position, limited to wheelMax and then wheelMin
};

ChannelMarkerDrag channelMarkerDrag(double labelTop, double pointerY, std::int32_t grab,
                                    std::int16_t screenTop, std::int32_t wheelMin,
                                    std::int32_t wheelMax);

// Where the CH2 marker is drawn, as a label top in the screen picture: at its own top, unless
// the CH1 marker is shown and the two labels (height pixels high) would share a row; then right
// above the CH1 marker, or right below it where no room is left above the picture's top row 0,
// so that both read whole. The marker's own top (its position) stays what it was.
std::int32_t ch2MarkerDrawnTop(std::int32_t ch1Top, std::int32_t ch2Top, std::int32_t height,
                               bool ch1Shown);

} // namespace kamre::panel
