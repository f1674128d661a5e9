// Names, defaults and the entry rule of the calibration record.
#include "calibration/CalRecord.h"

#include <array>

namespace kamre {

namespace {

struct FieldText {
    const char* name;
    const char* key;
};

// The row number is the word's place in flash, so the rows must follow CalField. The keys are also
// the ones in saved backup files: renaming one makes earlier backups fail to load.
constexpr std::array<FieldText, kCalWords> kFields = {{
    {"Offset CH1 200mV", "offsetCH1Low"},
    {"Offset CH1 50mV", "offsetCH1High"},
    {"Offset CH2 200mV", "offsetCH2Low"},
    {"Offset CH2 50mV", "offsetCH2High"},
    {"Gain CH1 200mV", "gainCH1Low"},
    {"Gain CH1 50mV", "gainCH1High"},
    {"Gain CH2 200mV", "gainCH2Low"},
    {"Gain CH2 50mV", "gainCH2High"},
    {"Time base scale", "timebaseScale"},
    {"Bridge offset at 8ns", "bridgeOffset"},
    {"ADC delay", "adcDelay"},
}};

} // namespace

CalRecord calDefaults()
{
    // Filled by position in CalField order: four offsets, four gains, time-base scale, bridge
    // offset, ADC delay.
    return {2048, 2048, 2048, 2048, 10000, 10000, 10000, 10000, 10000, 100, 70};
}

QString calFieldName(std::size_t index)
{
    // An index past the last field gives an empty text.
    return index < kFields.size() ? QString::fromLatin1(kFields[index].name) : QString();
}

QString calFieldKey(std::size_t index)
{
    return index < kFields.size() ? QString::fromLatin1(kFields[index].key) : QString();
}

std::optional<std::int32_t> calWordFromText(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    std::int32_t v = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        // "65535" grows as 6, 65, 655, 6553, 65535 and passes; "65536" is refused at its last
        // digit. Leading zeros do no harm: "0070" is 70.
        v = v * 10 + (c.unicode() - '0');
        if (!isCalWord(v)) return std::nullopt; // stops long before the sum could overflow
    }
    return v;
}

} // namespace kamre
