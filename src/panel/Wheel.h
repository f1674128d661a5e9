// The position wheel and its two tab strips: which quantity each position tab moves, the
// wheel's range and step per tab, the value put on the wheel when a tab is chosen, the tab set as
// the time base and the cursor type change, and which wheel movements ask for a re-send.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace kamre::panel {

// Keys of the position tabs.
enum class TabKey { CH1, CH2, TRIG, HPOS, C1, C2, Other };

TabKey tabKeyFromText(QStringView key);
QString tabKeyText(TabKey key); // empty for Other

// Tabs of the cursor strip, 1-based as the strip numbers them.
inline constexpr int kCursorTabVertical = 1;
inline constexpr int kCursorTabHorizontal = 2;
inline constexpr int kCursorTabOff = 3;

// Wheel limits (16-bit, as the wheel holds them) and the step per dragged pixel.
struct WheelRange {
    std::int16_t min = 0;
    std::int16_t max = 0;
    std::int32_t step = 1;
    friend bool operator==(const WheelRange&, const WheelRange&) = default;
};

// Step of the "Hor. Position" tab: by the time per division n = 64 / (1e-12 * ptsPerSecond) ps
// (rounded to 32 bits): 4 below 100, 8 below 1000, 16 below 10000, 64 below 100000, else 256.
std::int32_t hposSlideStep(double ptsPerSecond);

// wheelrange: the limits and step of a tab; nothing for an unknown key (the wheel stays).
std::optional<WheelRange> wheelrange(TabKey key, double ptsPerSecond);

// A value limited to the range (above max becomes max, then below min becomes min). The wheel
// does not limit written values itself, so every value written to it goes through here.
std::int32_t limitToRange(std::int64_t value, const WheelRange& range);

// --- Tab strip of the position wheel ------------------------------------------------------------

struct TabInfo {
    QString caption;
    QString key;
    friend bool operator==(const TabInfo&, const TabInfo&) = default;
};
using TabList = std::vector<TabInfo>;

TabInfo positionTab(TabKey key); // caption and key of a known tab

// The three tabs every position strip has: "CH1 Position", "CH2 Position", "Trig. Position".
TabList basePositionTabs();

// findtab: 1-based index of the first tab whose key equals `key`, or -1.
int findtab(const TabList& tabs, QStringView key);

// One change of the strip, positions 1-based at the time the edit is applied (edits apply in
// order). Insert puts the tab at `position`, moving the tabs from there one place on.
struct TabEdit {
    enum Kind { Insert, Remove };
    Kind kind = Insert;
    int position = 0;
    TabInfo tab; // Insert only
    friend bool operator==(const TabEdit&, const TabEdit&) = default;
};
using TabEdits = std::vector<TabEdit>;

void applyTabEdits(TabList& tabs, const TabEdits& edits);

// After a time-base selection: on a slow time base the "Hor. Position" tab is removed, on a fast
// one it is inserted as tab 4 when missing.
TabEdits timeBaseTabEdits(const TabList& tabs, bool pointSweep);

// Click on the cursor strip (TabStrip3).
struct CursorTypeClick {
    TabEdits edits;
    std::optional<std::int16_t> cursorMode;
    // Key of the position tab to select after the edits (its click handling then runs).
    std::optional<QString> selectKey;
    // Cursor read-outs (centerfr, lblC1, lblC2) shown or hidden.
    std::optional<bool> readoutsVisible;
    bool runCalccursors = false;
    // Always: the position strip's click handling runs last.
};

// cursorTab: the selected cursor tab (1..3); selectedKey: key of the selected position tab.
CursorTypeClick cursorTypeClick(int cursorTab, const TabList& tabs, QStringView selectedKey);

// --- Values put on the wheel
// ----------------------------------------------------------------------

// The quantities a position tab can put on the wheel.
struct WheelSources {
    std::int32_t ch1textTop = 512, ch2textTop = 512;
    std::int32_t trigWheelPos = 0;
    bool slenps1 = false, slenps2 = false;
    QString psofsetch1 = QStringLiteral("0");
    QString psofsetch2 = QStringLiteral("0");
    std::int16_t intcr1vpos = 400, intcr2vpos = 100, intcr1hpos = 100, intcr2hpos = 300;
    double ptsPerSecond = 0;
};

// Click on the position strip (TabStrip2): the new cursorMode, the wheel's range, the value to
// write to the wheel (already limited to the range) and whether delayChanged is set.
struct PositionTabClick {
    std::int16_t cursorMode = 0;
    std::optional<WheelRange> range;
    std::optional<std::int32_t> wheelValue;
    bool setDelayChanged = false;
};

PositionTabClick positionTabClick(TabKey key, int cursorTab, std::int16_t cursorMode,
                                  const WheelSources& s);

// Cursor rows and columns of the instrument state.
struct CursorPositions {
    std::int16_t intcr1vpos = 400, intcr2vpos = 100;
    std::int16_t intcr1hpos = 100, intcr2hpos = 300;
    friend bool operator==(const CursorPositions&, const CursorPositions&) = default;
};

// Wheel value of a voltage cursor's row: (512 - row) * 2; and back: (1024 - v) / 2 rounded,
// halves to even.
std::int32_t wheelFromCursorRow(std::int16_t row);
std::int16_t cursorRowFromWheel(std::int32_t v);

// sliderupdate for the cursor tabs: "C1" moves cursor 1 (mode 1 its row, mode 3 its column,
// at most 640), "C2" cursor 2 (modes 2 and 4). Other keys and modes change nothing.
CursorPositions cursorFromWheel(CursorPositions c, TabKey key, std::int16_t cursorMode,
                                std::int32_t v);

// What a wheel event asks for besides sliderupdate.
struct WheelEventActions {
    bool showTrigLine = false; // showTrigLine = True, trigLineMs = 1000
    // "Hor. Position" final value: delay captions rewritten and delayChanged set.
    bool hposFinal = false;
    // State word "changes", both channels' data invalid, wait for the instrument to fall quiet.
    bool raiseChanges = false;
};

// Slide (Slider1_Scroll): only the level line; never a re-send.
WheelEventActions wheelSlide(TabKey key);

// Change: on "Trig. Position" the level line, and a re-send while acquisition runs and no marker
// drag is in progress; on "Hor. Position" the final delay handling, and a re-send while
// acquisition runs. Positions and cursors never ask for a re-send.
WheelEventActions wheelChange(TabKey key, bool trigDragging, bool acqRunning);

} // namespace kamre::panel
