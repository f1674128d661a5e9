// Vertical channel arithmetic.
#include "panel/Vertical.h"

#include "util/Rounding.h"

namespace kamre::panel {

// Turns a volts/div choice and a trace position into scale factors, captions, gain commands and
// marker places. applyVdiv takes its factors from the static table, and the caller later passes
// pxPerCode and inputFactor back in to place the trace. Placing a channel and dragging its marker
// are inverse formulas around the same 7 pixel offset, so a change to one needs the same change in
// the other. Nothing is stored here; the caller keeps the gain last applied.
const std::array<VoltsDivEntry, kVoltsDivCount>& voltsDivTable()
{
    static const std::array<VoltsDivEntry, kVoltsDivCount> table{{
        {"1V", 2, 1.0 / 2.0, 512.0 / 16000.0, 2000},
        {"0.5V", 2, 1.0 / 2.0, 512.0 / 8000.0, 1000},
        {"0.2V", 2, 1.0 / 2.0, 512.0 / 3200.0, 400},
        {"0.1V", 2, 1.0 / 2.0, 512.0 / 1600.0, 200},
        {"50mV", 1, 1.0 / 6.0, 512.0 / 2400.0, 300},
        {"20mV", 1, 1.0 / 6.0, 512.0 / 960.0, 120},
        {"10mV", 1, 1.0 / 6.0, 512.0 / 480.0, 60},
    }};
    return table;
}

const VoltsDivEntry* findVoltsDiv(QStringView text)
{
    for (const auto& e : voltsDivTable())
        if (text == QLatin1String(e.text)) return &e;
    return nullptr;
}

QString vtSuffix(bool viaTrigger)
{
    return viaTrigger ? QStringLiteral(" (VT)") : QString();
}

QString invSuffix(bool inverted)
{
    return inverted ? QStringLiteral(" (inv)") : QString();
}

QString vdivCaption(QStringView selectorText, bool viaTrigger, bool inverted)
{
    return selectorText.toString() + vtSuffix(viaTrigger) + invSuffix(inverted);
}

std::optional<VdivApply> applyVdiv(QStringView selectorText, bool viaTrigger, std::int16_t oldGain,
                                   bool acqRunning)
{
    const VoltsDivEntry* e = findVoltsDiv(selectorText);
    if (!e) return std::nullopt;
    VdivApply r;
    r.scale.ampGain = e->gain;
    r.scale.rangeFactor = e->rangeFactor;
    r.scale.pxPerCode = e->pxPerCode;
    r.scale.inputFactor = inputFactor(viaTrigger);
    // Leaves inputFactor out, so users of this value must apply it themselves. For "0.2V" it is
    // 0.16 / 0.5 = 0.32.
    r.scale.pxPerMv = pxPerMv(*e);
    r.vtSuffix = vtSuffix(viaTrigger);
    // Several ranges share a gain, so going from "1V" to "0.1V" sends nothing.
    r.sendGain = e->gain != oldGain;
    r.raiseChanges = acqRunning && r.sendGain;
    // Set even when the gain stays the same, because the range factor may still have changed.
    r.clearDataValid = acqRunning;
    return r;
}

CommandSlots ampGainSlots(std::int16_t ampGainCH1, std::int16_t ampGainCH2)
{
    CommandSlots c;
    c.command = kCmdSetAmpGain;
    c.slot[1] = ampGainCH1;
    c.slot[2] = ampGainCH2;
    return c;
}

const char* gainCommandLabel(int channel)
{
    return channel == 2 ? " SET AMP GAIN " : "_SET AMP GAIN_";
}

std::int16_t centerCode(std::int16_t gndRow, double inputFactor, double pxPerCode)
{
    const double pxPerInputCode = inputFactor * pxPerCode;
    // Guards the division. With 0.16 pixels per code, gndRow 272 gives 2048 + 16 / 0.16 = 2148.
    if (pxPerInputCode == 0.0) return 2048;
    return toInt16Even(2048.0 - (256.0 - gndRow) / pxPerInputCode);
}

ChannelPosition channelPosition(std::int32_t p, std::int16_t screenTop, double inputFactor,
                                double pxPerCode)
{
    ChannelPosition r;
    // Position 512 gives row 256 and a marker top of screenTop + 249. Position 511 gives 256.5:
    // the marker keeps the half row, while gndRow, and with it the centre code, uses 256.
    const double rows = (1024.0 - static_cast<double>(p)) / 2.0;
    r.markerTop = screenTop + rows - 7.0;
    r.gndRow = toInt16Even(rows);
    r.centerCode = centerCode(r.gndRow, inputFactor, pxPerCode);
    return r;
}

std::int32_t markerGrab(double pointerY)
{
    return toInt32Even(pointerY);
}

ChannelMarkerDrag channelMarkerDrag(double labelTop, double pointerY, std::int32_t grab,
                                    std::int16_t screenTop, std::int32_t wheelMin,
                                    std::int32_t wheelMax)
{
    ChannelMarkerDrag r;
    r.labelTop = labelTop + pointerY - grab;
    // Solves channelPosition's marker formula for p: a label at screenTop + 249 gives 1024 - 2 *
    // 256 = 512. Only the position is limited afterwards, not labelTop.
    std::int32_t p = toInt16Even(1024.0 - 2.0 * (r.labelTop + 7.0 - screenTop));
    if (p > wheelMax) p = wheelMax;
    if (p < wheelMin) p = wheelMin;
    r.position = p;
    return r;
}

std::int32_t ch2MarkerDrawnTop(std::int32_t ch1Top, std::int32_t ch2Top, std::int32_t height,
                               bool ch1Shown)
{
    const bool overlap = ch1Shown && ch2Top < ch1Top + height && ch1Top < ch2Top + height;
    if (!overlap) return ch2Top;
    return ch1Top - height >= 0 ? ch1Top - height : ch1Top + height;
}

} // namespace kamre::panel
