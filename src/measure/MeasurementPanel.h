// The results panel without its widgets: the measurement table behind the three selectors, the
// rows the panel shows, its placement, the frames it paints, the screen marks of the annotated
// measurement and the annotation boxes' mutual exclusion. The main window renders the model.
#pragma once

#include "state/MeasurementState.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kamre {

struct InstrumentState;

enum class MarkKind { None, Level, Time };

// One entry of the selectors cmbMeas(0..2), in list order.
struct MeasTableEntry {
    const char* entry;     // text of the list entry
    const char* shortName; // shown in the panel's row
    int resultField;       // field of measText / measRec
    int markField;         // field of markPosA / markPosB
    MarkKind marks;
};

inline constexpr int measTableSize = 15;
inline constexpr int firstTimeEntry = 9; // list indexes from here on are time measurements

// Index 0 is "---" (slot empty, fields -1, no marks).
const std::array<MeasTableEntry, measTableSize>& measurementTable();
// The 15 entry texts in list order, to fill a selector.
QStringList cmbMeasEntries();
// List index of an entry text, -1 if the text is none of the entries.
int measTableIndex(const QString& entry);
// The widest texts a result box can show in the given locale: four significant digits with a
// sign, the widest prefixes and every unit, and the placeholders, each with its trailing blank.
QStringList widestResultTexts(const QLocale& locale);

// Two points in 32-bit screen coordinates of the graticule: a level mark is the line
// (x1, y1)-(x2, y2); a time mark is the bounding box (left, top, right, bottom) of an ellipse.
struct MeasMark {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const MeasMark&, const MeasMark&) = default;
};

// The window's mark variables.
struct MeasMarks {
    MeasMark markCH1A, markCH1B, markCH2A, markCH2B;
    friend bool operator==(const MeasMarks&, const MeasMarks&) = default;
};

// Horizontal line across columns 1..639 at the row of `value` mV of the channel (its 0 V row
// gndRowCHn and pxPerMvCHn), rounded half to even.
MeasMark levelmarkCH1(const InstrumentState& state, double value);
MeasMark levelmarkCH2(const InstrumentState& state, double value);

// 8 x 8 box centred on the trace at `position` points: the sample code interpolated between
// the two neighbouring samples, placed like the trace (shifted by the channel's acquisition
// delay against its present delay, centred on centerCodeCHn) and not limited to the graticule.
// A position outside the sample array interpolates from its first or last two samples.
MeasMark timemarkCH1(const InstrumentState& state, double position);
MeasMark timemarkCH2(const InstrumentState& state, double position);

// What the window reads from its controls for one refresh of the panel.
struct PanelControls {
    std::array<QString, 3> cmbMeas;    // selector texts of slots 0..2
    std::array<bool, 3> chkMeasAnno{}; // annotation boxes
    bool Check1 = false;               // the "Display" box
    bool ch1enable = false, ch2enable = false;
    int picH = 0; // drawing-area height of the screen picture
};

// One row of the panel (rows compact: the k-th used slot is shown in row k).
struct PanelRow {
    bool visible = false; // lblMeas, txtMeasCH1, txtMeasCH2 shown; their frames drawn
    int slot = -1;        // slot whose results the row shows, -1 for a row not in use
    QString lblMeas;      // short name
    QString lblAnnoMark;  // "*" on the row of the annotated slot
    QString txtMeasCH1;   // result text and one space; " " for a disabled channel
    QString txtMeasCH2;
};

struct MeasurementPanelModel {
    // False when Check1 is cleared: hide the panel and change nothing else (rows below are
    // then not meaningful, and the marks are returned unchanged).
    bool visible = false;
    int rows = 0; // rows in use, 0..3
    int top = 0;  // top of the panel inside the screen picture, pixels
    std::array<PanelRow, 3> row;

    // The annotated slot is the lowest slot whose box is checked (-1: none).
    int annotatedSlot = -1;
    // The row whose texts belong to the marks: the annotated slot's own row, or for an
    // annotated slot that shows "---", the row of the last used slot before it whose marks it
    // passes on; -1 if there is none.
    int annotatedRow = -1;
    // The marks are ellipses (selector index 9 or more), otherwise level lines.
    bool annotatedTime = false;
    // markCH1A..markCH2B: rebuilt from the annotated slot, otherwise as they were.
    MeasMarks marks;

    // Whether the annotated row's result text of the channel lets its marks be drawn: there
    // is such a row and its text is neither "--- " nor "-inf- ". The screen also requires the
    // channel to be switched on and, for CH2, valid data.
    bool marksAllowedCH1() const;
    bool marksAllowedCH2() const;
};

// Text test of the screen: a panel text that stands for an undetermined result has no marks.
bool panelTextHasMarks(const QString& panelText);

// The panel after one refresh from the results in `state` (measText, markPosA, markPosB and the
// channel scales for the marks); `current` are the marks as they stand.
MeasurementPanelModel buildPanel(const InstrumentState& state, const PanelControls& controls,
                                 const MeasMarks& current);

// Geometry of the panel picMeasure, pixels.
namespace measpanel {
inline constexpr int left = 256;
inline constexpr int width = 180;
inline constexpr int height = 77;
inline constexpr std::array<int, 3> rowTop{12, 32, 52};
inline constexpr int lblMeasLeft = 8, lblMeasWidth = 33;
inline constexpr int lblAnnoMarkLeft = 44, lblAnnoMarkWidth = 5;
inline constexpr int txtMeasCH1Left = 52, txtMeasCH2Left = 112, txtMeasWidth = 55;
} // namespace measpanel

// Top of the panel in the screen picture for `rows` rows in use: one row pitch lower per
// missing row, so that only the rows in use stay inside; just below the picture for none.
int panelTop(int rows, int picH);

struct PanelLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const PanelLine&, const PanelLine&) = default;
};

// The double border of the panel, open at the bottom, for its inner width W and height H:
// left outer and inner, top outer and inner, right outer and inner.
std::array<PanelLine, 6> panelBorder(int W, int H);

// The outline drawframe draws around a result label: (left - 2, top - 2) to
// (left + width, top + height).
PanelLine drawframeRect(int left, int top, int width, int height);

// Mouse-down on annotation box `index` (0..2): every other box is cleared at once; the pressed
// box keeps its state (it toggles only when the click completes). An index outside 0..2
// changes nothing.
std::array<bool, 3> uncheckOtherAnnotations(int index, std::array<bool, 3> checked);

} // namespace kamre
