// The oscilloscope screen without its window: trace buffers, the off-screen surfaces, pens and
// brushes, the graticule, the composition and the marker label positions. The main window
// owns one Screen and shows compDC's graticule area in its screen picture.
#pragma once

#include "display/ColumnComposer.h"
#include "display/Composition.h"
#include "display/ScreenGeometry.h"
#include "display/TraceBuffers.h"
#include "state/InstrumentState.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace kamre {

// Positions and captions of the labels around the graticule, in pixels of the screen picture.
struct MarkerLabels {
    double ofsetch1 = 0.0; // height of the CH1 marker above the screen centre, volts
    double ofsetch2 = 0.0; // the same for CH2; shown as engFormat(v, 3) + "V"
    // The trigger marker, present when the trigger source is "TRIG1" or "TRIG2".
    bool trigMarker = false;
    std::int32_t trigertextTop = 0;  // limited to screenTop - 6 .. screenTop + 506
    std::int32_t trigertextLeft = 0; // picW - screenLeft + 1
    QString trlevelmv;               // trigger level, "<n>mV"
    std::int32_t ch1textLeft = 0;    // screenLeft - label width - 1
    std::int32_t ch2textLeft = 0;
};

// The marker labels for the present state. A zero pixels-per-millivolt scale gives 0 V.
MarkerLabels markerLabels(const InstrumentState& st, const ScreenInputs& in, int picW);

struct DrawResult {
    bool drawn = false;                       // false: suppressed, the picture is unchanged
    std::optional<MarkerLabels> markerLabels; // set when the mask asked for the labels
    ChangedAreas changed;                     // the parts of compDC that changed
};

// How draw composes: the fast composition that recomposes only what changed, or the plain
// one that composes everything every time (kept as the reference the fast one is held to).
enum class Composer { Fast, Plain };

class Screen {
public:
    explicit Screen(int picW = defaultPicW, int picH = defaultPicH,
                    Composer composer = Composer::Fast);

    int picW() const { return m_picW; }
    int picH() const { return m_picH; }

    // Trace buffers.
    void refreshCH1(const InstrumentState& st, std::int16_t index)
    {
        m_traces.refreshCH1(st, index);
    }
    void refreshCH2(const InstrumentState& st, std::int16_t index)
    {
        m_traces.refreshCH2(st, index);
    }
    void movepersistance() { m_traces.movepersistance(); }
    void calcPersistColors(const InstrumentState& st) { m_traces.calcPersistColors(st); }
    const TraceBuffers& traces() const { return m_traces; }

    // Fills the trace surface of Channel (1 or 2; other values do nothing) with brushBgnd.
    void ClearTrace(std::int16_t Channel);

    // The colour update without the window's controls: new pens and brushes, full refresh
    // of both traces, new history colours, cleared trace surfaces and a new graticule. The
    // window then sets its controls' colours, repaints the measurement panel and calls draw.
    void colorupdate(const InstrumentState& st, const ScreenInputs& in);

    // Redraws gridDC; the grid dots and ticks follow in.gridenable.
    void makegrid(const InstrumentState& st, const ScreenInputs& in);

    // Composes compDC from the graticule and the parts in mask (DrawPart bits). Does nothing
    // while drawing is suppressed (displayReady False, scopeState "changes", "changes1" or
    // "startscope"). The window then copies the picture with copyToPicture and applies the
    // marker labels.
    DrawResult draw(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask);

    // The traces drawn over the channels from the next draw on (none: the picture is the
    // channels' alone). A draw composes only what changed, and the traces over it: where the
    // traces moved at a few points, the columns of those points' segments, old and new; the
    // whole picture when a trace came, went, or changed its colour or many points.
    void setOverlayTraces(std::vector<OverlayTrace> traces) { m_overlayTraces = std::move(traces); }
    const std::vector<OverlayTrace>& overlayTraces() const { return m_overlayTraces; }

    // Copies the graticule area (641 x 513 from (0, 0) of compDC) to (screenLeft, screenTop)
    // of the screen picture, clipped to it.
    void copyToPicture(QImage& picture, const InstrumentState& st) const;
    void copyToPicture(QPainter& painter, const InstrumentState& st) const;
    // The same for the changed parts alone (all of the area when changed.all); returns the
    // rectangle of the picture that changed. A picture that held the graticule area as of the
    // previous draw then holds it as of this one.
    QRect copyToPicture(QImage& picture, const InstrumentState& st,
                        const ChangedAreas& changed) const;

    // A blank picture of the given size whose rows lie in memory so that copying compDC to
    // 'at' in it does not stall on addresses that alias compDC's (see Surfaces).
    QImage makePicture(int width, int height, QPoint at) const;

    const QImage& gridDC() const { return m_surfaces.gridDC; }
    // channel 1 or 2 (anything else is taken as 2).
    const QImage& traceDC(int channel) const { return m_surfaces.traceDC[channel == 1 ? 0 : 1]; }
    const QImage& compDC() const { return m_surfaces.compDC; }

    const DrawingObjects& drawingObjects() const { return m_objects; }
    const QPen& penCH1() const { return m_objects.penCH1; }
    const QPen& penCH2() const { return m_objects.penCH2; }
    const QPen& penAnnoDot() const { return m_objects.penAnnoDot; }
    const QPen& penAnno() const { return m_objects.penAnno; }
    const QBrush& brushAnno() const { return m_objects.brushAnno; }
    const QBrush& brushBgnd() const { return m_objects.brushBgnd; }

private:
    int m_picW;
    int m_picH;
    Composer m_composerKind;
    ColumnComposer m_composer;
    // Changes whenever the graticule, the drawing objects or a trace surface change outside
    // draw, so that the fast composition starts anew.
    std::uint64_t m_sceneGeneration = 0;
    Surfaces m_surfaces;
    DrawingObjects m_objects;
    TraceBuffers m_traces;
    std::vector<OverlayTrace> m_overlayTraces;
    // The overlay traces compDC holds, as the last draw drew them.
    std::vector<OverlayTrace> m_overlaysDrawn;
};

} // namespace kamre
