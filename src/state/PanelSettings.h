// The front panel's settings: what the controls of the main window show, kept apart from the
// controls so that the acquisition, a remote client and a script read and change the same
// values. Texts are kept where the instrument's set-up works on the control's text.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

namespace kamre {

// One input channel's settings; a channel is reached by index (0 for CH1, 1 for CH2).
struct ChannelSettings {
    QString vdivText;        // the selected volts/div entry ("200mV"), empty before one is set
    bool enabled = true;     // acquired and shown
    bool invert = false;     // samples mirrored about 2048
    bool viaTrigger = false; // fed through the trigger input (half sensitivity)
    QString delayText = QStringLiteral("0"); // the additional delay in ps, as typed
};

struct PanelSettings {
    std::array<ChannelSettings, 2> channels;
    QString timeBaseText;                             // the selected time/div entry
    QString triggerSource = QStringLiteral("TRIG1");  // "TRIG1" or "TRIG2"
    QString triggerEdge = QStringLiteral("Positive"); // "Positive" or "Negative"
    int hysteresis = 0;                               // the hysteresis slider, 0..200
    QString triggerTimeout = QStringLiteral("65000"); // ms, as typed
    QString triggerPosition = QStringLiteral("0");    // ps, as typed
    bool filterAverage = false;  // "Filter Avg.": averaging inside the instrument's block
    bool fastConversion = false; // "Speed opt."

    // Channel 1 or 2 (any other number gives CH2, as the state's channel accessor does).
    ChannelSettings& channel(int ch) { return channels[ch == 1 ? 0 : 1]; }
    const ChannelSettings& channel(int ch) const { return channels[ch == 1 ? 0 : 1]; }
};

} // namespace kamre
