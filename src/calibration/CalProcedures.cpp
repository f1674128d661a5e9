// The tables and texts of the guided calibrations.
#include "calibration/CalProcedures.h"

namespace kamre {

namespace {

// The signal lines end in "and " because setupMessage puts the channel line after them, as the
// rest of the sentence.
constexpr const char* kOneVolt = "Connect 1Vpp, 10 MHz Sine Wave to selected trigger input and ";
constexpr const char* kTwoHundredMv =
    "Connect 200mVpp, 10 MHz Sine Wave to selected trigger input and ";
constexpr const char* kQuietInputs =
    "Make sure that trigger is present and  sampler inputs are disconnectand or 0V! ";
constexpr const char* kConnectCH1 = "connect sampler input CH1 to trigger output!";
constexpr const char* kConnectCH2 = "connect sampler input CH2 to trigger output!";
// The ready texts are cut around the button's caption: the first part ends with "<", and these
// begin with the closing ">".
constexpr const char* kAfterCH1 = ">  after CH1 display is visible";
constexpr const char* kAfterCH2 = ">  after CH2 display is visible";
constexpr const char* kAfterBoth = ">  after CH1 AND CH2 display is visible";
constexpr const char* kCH1Line = "Sampler input CH1 is connected to trigger out";
constexpr const char* kCH2Line = "Sampler input CH2 is connected to trigger out";

// clang-format off
constexpr std::array<SetupProcedure, kSetupCount> kSetups = {{
    {"Calibrate Low Gain CH1", kOneVolt, kConnectCH1, false, "20ns/div", true, "0.2V", false,
     "Ready for CH1 gain calibration @200mV/div, Press  <", kAfterCH1},
    {"Calibrate Low Gain CH2", kOneVolt, kConnectCH2, false, "20ns/div", false, "0.2V", false,
     "Ready for CH2 gain calibration @200mV/div, Press  <", kAfterCH2},
    {"Calibrate High Gain CH1", kTwoHundredMv, kConnectCH1, false, "20ns/div", true, "50mV", false,
     "Ready for CH1 high gain calibration @50mV/div, Press  <", kAfterCH1},
    {"Calibrate High Gain CH2", kTwoHundredMv, kConnectCH2, false, "20ns/div", true, "50mV", false,
     "Ready for CH2 high gain calibration @50mV/div, Press  <", kAfterCH2},
    {"Calibrate Offset - Low Gain", kQuietInputs, nullptr, true, "20ns/div", true, "0.2V", false,
     "Ready for CH1 AND CH2 offset calibration @200mV/div, Press  <", kAfterBoth},
    {"Calibrate Offset - High Gain", kQuietInputs, nullptr, true, "20ns/div", false, "50mV", false,
     "Ready for CH1 AND CH2 offset calibration @50mV/div, Press  <", kAfterBoth},
    {"Calibrate Horizontal Scale", kOneVolt, kConnectCH1, false, kTimeBaseScaleSetting, true,
     "0.2V", true, "Ready for time base scale calibration, Press  <", kAfterCH1},
    {"Calibrate Linearity Scale", kOneVolt, kConnectCH1, false, "20ns/div", true, "0.2V", true,
     "Ready for time base linearity calibration, Press  <", ">"},
}};

// The rows must follow the order of GainId, which takes both channels at low gain first; CalField
// instead keeps each channel's two gains together, so the word is named in each row and not
// derived from the index. The targets match the set-ups' signals: 1000 mV for 1Vpp, 200 mV for
// 200mVpp.
constexpr std::array<GainProcedure, kGainCount> kGains = {{
    {1, kVdivLowGain, 1000.0, CalGainCH1Low, "Calibrate Low Gain", kCH1Line, SetupGainCH1Low,
     "CH1 low gain calibration complete! Press  <"},
    {2, kVdivLowGain, 1000.0, CalGainCH2Low, "Calibrate Low Gain", kCH2Line, SetupGainCH2Low,
     "CH2 low gain calibration complete! Press  <"},
    {1, kVdivHighGain, 200.0, CalGainCH1High, "Calibrate High Gain", kCH1Line, SetupGainCH1High,
     "CH1 high gain calibration complete! Press  <"},
    {2, kVdivHighGain, 200.0, CalGainCH2High, "Calibrate High Gain", kCH2Line, SetupGainCH2High,
     "CH2 high gain calibration complete! Press  <"},
}};

// One run covers both channels, hence two fields. The leading flag must agree with the choice made
// in offsetProcedure.
constexpr OffsetProcedure kOffsetLow = {false, CalOffsetCH1Low, CalOffsetCH2Low,
    "Calibrate Offset - Low Gain", SetupOffsetLow,
    "Calculate offset calibration values for low gain complete! Press  <"};
constexpr OffsetProcedure kOffsetHigh = {true, CalOffsetCH1High, CalOffsetCH2High,
    "Calibrate Offset - High Gain", SetupOffsetHigh,
    "Calculate offset calibration values for high gain comlete! Press  <"};
// clang-format on

const QString kCr = QStringLiteral("\r");

} // namespace

// The id is used as an index without a check, so it must be below kSetupCount, and the table rows
// must stay in the order of SetupId. The reference stays valid for the whole run.
const SetupProcedure& setupProcedure(SetupId id)
{
    return kSetups[std::size_t(id)];
}

// For SetupGainCH1Low and a caption "Calibrate" the lines are "Connect 1Vpp, 10 MHz Sine Wave to
// selected trigger input and ", "connect sampler input CH1 to trigger output!" and "Then press
// <Calibrate>", parted by carriage returns.
QString setupMessage(const SetupProcedure& p, const QString& calibrateCaption)
{
    QString text = QString::fromLatin1(p.connectLine) + kCr;
    // The two offset set-ups have no channel line, as their inputs are to be left without a
    // signal; building a line from the null pointer would leave an empty one in the message.
    if (p.channelLine) text += QString::fromLatin1(p.channelLine) + kCr;
    return text + QStringLiteral("Then press  <") + calibrateCaption + QStringLiteral(">");
}

// SetupGainCH1Low with the caption "Calibrate" gives "Ready for CH1 gain calibration @200mV/div,
// Press  <Calibrate>  after CH1 display is visible". For SetupLinearity the text ends right after
// the ">".
QString readyText(const SetupProcedure& p, const QString& calibrateCaption)
{
    return QString::fromLatin1(p.readyBefore) + calibrateCaption +
           QString::fromLatin1(p.readyAfter);
}

// Not checked either: kGainCount is the number of rows and no valid id.
const GainProcedure& gainProcedure(GainId id)
{
    return kGains[std::size_t(id)];
}

const OffsetProcedure& offsetProcedure(bool highGain)
{
    return highGain ? kOffsetHigh : kOffsetLow;
}

// The caption passed here is that of the set-up button, not of the calibrate button that found the
// wrong settings.
QString settingsIncorrectMessage(const QString& setupCaption)
{
    return QStringLiteral("Scope settings are incorrect!") + kCr +
           QStringLiteral("Please press  <") + setupCaption + QStringLiteral(">-Button first");
}

// The last line comes from the caller because the inputs to check differ: a gain row's
// channelLine, or kOffsetInputLine for the offsets.
QString outOfRangeMessage(const char* inputLine)
{
    return QStringLiteral("Sampled data out of range!") + kCr +
           QStringLiteral("Make sure that trigger signal is present and") + kCr +
           QString::fromLatin1(inputLine);
}

// Takes no input line: the horizontal scale set-up connects CH1 alone, so the CH1 line is fixed.
QString frequencyOutOfRangeMessage()
{
    return QStringLiteral("Frequency out of range!") + kCr +
           QStringLiteral("Make sure that 10MHz trigger signal is present and") + kCr +
           QString::fromLatin1(kCH1Line);
}

// The result is taken as 32 bits so that the very number that does not fit can be shown, such as
// -5 or 70000.
QString notAWordMessage(std::size_t field, std::int32_t result, std::int32_t stored)
{
    // Each arg call fills the lowest-numbered marker still left, so the calls must stay in the
    // order result, field name, stored value.
    return QStringLiteral("The new value %1 for %2 does not fit a calibration word (0 to 65535) "
                          "and was not stored.\rIt was computed from %3, the value read from the "
                          "instrument: read the calibration data again, or set them to default.")
        .arg(result)
        .arg(calFieldName(field))
        .arg(stored);
}

} // namespace kamre
