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
    bool wheelMovesDelay = false; // the wheel's "Hor. Position" moves this channel's delay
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
    bool softwareOffset = false; // the channels' zero corrected in the program

    // Display.
    bool persistence = false; // the previous sweeps fading
    bool dots = false;        // traces drawn as dots
    bool grid = true;         // the graticule shown

    // Measurements: the analysis runs while the panel is shown.
    bool displayMeasurements = false;
    std::array<int, 3> measurement{}; // each slot's entry of the measurement list
    std::array<bool, 3> annotated{};  // the slot marked on the screen (at most one)

    // Cursors and the position wheel.
    int cursorChannelIndex = 0; // the channel the voltage cursors measure: 0 CH1, 1 CH2
    int cursorTab = 3;          // the cursor type strip's tab, 1..3 (3: no cursors)
    QString positionTab;        // the key of the quantity the wheel moves ("CH1", "HPOS", ...)

    // Channel 1 or 2 (any other number gives CH2, as the state's channel accessor does).
    ChannelSettings& channel(int ch) { return channels[ch == 1 ? 0 : 1]; }
    const ChannelSettings& channel(int ch) const { return channels[ch == 1 ? 0 : 1]; }
};

} // namespace kamre
