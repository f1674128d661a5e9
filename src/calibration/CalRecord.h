// The instrument's calibration record: eleven 16-bit flash words at 0xA400..0xA40A, their
// names, defaults and the rule for an entry, and the ID words beside them.
#pragma once

#include "state/Sizes.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kamre {

inline constexpr std::int32_t kCalFirstAddress = 0xA400; // word 0; word i at 0xA400 + i
inline constexpr std::int32_t kHardwareIdAddress = 0xA43D;
inline constexpr std::int32_t kFirmwareIdAddress = 0xA43E;
// Written with kClosingWordValue after every write of the record; never read.
inline constexpr std::int32_t kClosingWordAddress = 0xA43F;
inline constexpr std::int32_t kClosingWordValue = 55;
inline constexpr std::int32_t kCalWordMax = 0xFFFF;
// The largest word a read gives: the reply's high byte is limited to 64.
inline constexpr std::int32_t kCalReadMax = 0x40FF; // 16639

// Record fields in flash order.
enum CalField : int {
    CalOffsetCH1Low = 0,  // CH1 offset at 200 mV/div
    CalOffsetCH1High = 1, // CH1 offset at 50 mV/div
    CalOffsetCH2Low = 2,
    CalOffsetCH2High = 3,
    CalGainCH1Low = 4, // CH1 gain at 200 mV/div
    CalGainCH1High = 5,
    CalGainCH2Low = 6,
    CalGainCH2High = 7,
    CalTimebaseScale = 8,
    CalBridgeOffset = 9, // at 8 ns
    CalAdcDelay = 10,
};

inline constexpr std::int32_t calWordAddress(std::size_t index)
{
    return kCalFirstAddress + static_cast<std::int32_t>(index);
}

// What a read of a flash cell holding the low 16 bits of word answers: the high byte limited to
// 64. Words up to 16639 read as themselves; a larger one reads as 64 x 256 plus its low byte.
inline constexpr std::int32_t calWordAsRead(std::int32_t word)
{
    const std::uint32_t w = static_cast<std::uint32_t>(word) & 0xFFFFu;
    const std::uint32_t high = w >> 8 > 64u ? 64u : w >> 8;
    return static_cast<std::int32_t>(high * 256u + (w & 0xFFu));
}

// The values of an instrument that was never calibrated: offsets 2048, gains and time-base
// scale 10000, bridge offset 100, ADC delay 70.
CalRecord calDefaults();

// What a field is, in words a person reads: "Offset CH1 200mV", "Gain CH2 50mV", "ADC delay".
QString calFieldName(std::size_t index);
// The key of a field in a backup file: "offsetCH1Low", ..., "adcDelay".
QString calFieldKey(std::size_t index);

// An entry as a flash word: a whole decimal number 0..65535, blanks around it allowed; anything
// else (empty, a sign, a fraction, too large) is no word.
std::optional<std::int32_t> calWordFromText(QStringView text);
inline bool isCalWord(std::int64_t v)
{
    return v >= 0 && v <= kCalWordMax;
}

} // namespace kamre
