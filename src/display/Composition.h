// The plain composition of the screen: graticule, channel surfaces with their history, the
// sweep eraser, the colour-keyed overlay of the channels, cursors, measurement marks and the
// trigger level line. Everything is drawn with the raster rules of display/Raster.h.
#pragma once

#include "display/Raster.h"
#include "display/ScreenGeometry.h"
#include "display/TraceBuffers.h"
#include "state/InstrumentState.h"
#include "state/TraceLine.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kamre {

// Parts of the picture for draw(mask).
enum DrawPart : std::uint8_t {
    DrawCH1 = 1,
    DrawCH2 = 2,
    DrawOverlays = 4,     // cursors, measurement marks, trigger level line
    DrawMarkerLabels = 8, // positions and captions of the labels around the graticule
    DrawAll = 255,
};

// A measurement mark: for a level measurement the line (x1, y1)-(x2, y2), for a time
// measurement the box (left, top, right, bottom) of a small filled ellipse.
struct Mark {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
};

// What the screen reads from the window's controls and own variables.
struct ScreenInputs {
    bool ch1enable = false;
    bool ch2enable = false;
    bool persist = false;    // "Persistence"
    bool eyeon = false;      // "Draw Dot"
    bool gridenable = false; // "Grid On", read by makegrid
    bool Check1 = false;     // measurement display box
    std::array<bool, 3> chkMeasAnno{};
    std::array<int, 3> cmbMeas{}; // list index of each slot's measurement (0 "---", 9.. time)
    // Result texts, each ending in a space, of the panel row that shows the annotated slot.
    QString annoTextCH1;
    QString annoTextCH2;
    bool waitingForTrigger = false; // the instrument answered that no trigger arrived
    QString trigsource;             // "TRIG1" or "TRIG2"
    Mark markCH1A, markCH1B, markCH2A, markCH2B;
    std::int16_t currentPoint = 0; // newest acquired point, for the sweep eraser
    bool showTrigLine = false;
    // Marker labels: pixel tops of ch1text and ch2text inside the screen picture, and their
    // common width.
    std::int32_t ch1textPixelTop = 0;
    std::int32_t ch2textPixelTop = 0;
    std::int32_t chTextWidth = 26;
};

// A trace drawn over the channels (the math trace, a reference): its points joined in order in
// one colour, in graticule coordinates.
struct OverlayTrace {
    std::vector<ScreenPoint> points;
    QRgb rgb = 0;
    friend bool operator==(const OverlayTrace&, const OverlayTrace&) = default;
};

// The overlay traces of the lines the model gives, each in the colour colourOf gives its trace.
std::vector<OverlayTrace> overlayTraces(const std::vector<TraceLine>& lines,
                                        const std::function<std::uint32_t(TraceId)>& colourOf);

// The overlay traces onto compDC, in order, clipped to clip (within the graticule area): the
// pixels inside clip are those of the traces drawn whole.
void drawOverlayTraces(QImage& compDC, const std::vector<OverlayTrace>& traces, const QRect& clip);

// Pens and brushes of the screen, replaced whenever the colours change.
struct DrawingObjects {
    QPen penCH1, penCH2;
    QPen penAnnoDot; // dotted; drawn as every other pixel (see display/Raster.h)
    QPen penAnno;
    QBrush brushAnno;
    QBrush brushBgnd;
};

// The off-screen surfaces, each picW x picH, Format_RGB32. Their pixels start at different
// quarters of a memory page: a copy between two surfaces whose addresses differ by a small
// amount modulo the 4096-byte page stalls on every row (the processor takes the loads for
// reloads of the stores just made), many times slower than one between surfaces that do not.
struct Surfaces {
    QImage gridDC;
    std::array<QImage, 2> traceDC; // [0] is traceDC(1), CH1; [1] is traceDC(2), CH2
    QImage compDC;
};

Surfaces makeSurfaces(int picW, int picH);

// A black RGB32 image whose pixels start `offset` bytes (modulo 4096) into a memory page.
QImage pagedSurface(int width, int height, std::size_t offset);

// A black RGB32 picture of width x height into which compDC's graticule area is copied to 'at';
// its rows lie half a page away from compDC's modulo the page.
QImage pictureFor(const Surfaces& s, int width, int height, QPoint at);

// penCH1, penCH2 (width traceWidth), penAnnoDot, penAnno, brushAnno and brushBgnd in the
// current colours.
DrawingObjects makeDrawingObjects(const InstrumentState& st);

// Background and graticule onto gridDC: the border, and with gridOn the division dots and the
// minor ticks on the border and the centre axes.
void drawGrid(QImage& gridDC, const InstrumentState& st, bool gridOn);

// Fills a channel's trace surface with the background brush.
void clearTrace(QImage& traceDC, const QBrush& brushBgnd);

// True while the picture must stay as it is: before start-up has finished and while the
// acquisition is being set up anew.
bool drawSuppressed(const InstrumentState& st);

// Colour of the cursor lines: per component the mean of the cursor channel's trace colour
// (colorch2 for cursorChannel 2, colorch1 otherwise) and colorcursor, halves to even.
QRgb cursorColor(const InstrumentState& st);

// Row of the trigger level line for the selected trigger input, halves to even; none when
// the source is neither "TRIG1" nor "TRIG2".
std::optional<std::int32_t> trigLineRow(const InstrumentState& st, const QString& trigsource);

// Whether the status text says that the instrument waits for a trigger: then no trace and no
// mark is drawn.
bool waitingForTrigger(const ScreenInputs& in);

// The parts of the picture that draw(mask) composes for the present state.
struct ComposedParts {
    bool ch1 = false, ch2 = false, overlays = false;
    friend bool operator==(const ComposedParts&, const ComposedParts&) = default;
};
ComposedParts composedParts(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask);

// The dots of point i (1..639) of a channel with "Draw Dot": with persist its history rows,
// the oldest first, in their colours, then the trace's dot in traceRgb.
void drawDots(raster::Surface& out, const TraceBuffers& traces, int channel, int i, bool persist,
              QRgb traceRgb);

// The overlays onto compDC (out): cursors, the measurement marks of the lowest annotated slot
// and the trigger level line, each clipped to out's clip rectangle.
void drawOverlays(raster::Surface& out, const InstrumentState& st, const ScreenInputs& in,
                  const DrawingObjects& objects);

// The plain composition: copies gridDC onto compDC, renders the enabled channels into their
// trace surfaces and lays them over compDC leaving out the background colour, then draws the
// overlays. Only the graticule area of compDC is composed; outside it compDC equals gridDC.
// The trace surfaces outside the graticule area must hold objects.brushBgnd, as clearTrace
// leaves them; only their graticule area is cleared and drawn here.
void composeScreen(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask,
                   const TraceBuffers& traces, const DrawingObjects& objects, Surfaces& s);

} // namespace kamre
