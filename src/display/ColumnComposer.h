// The fast composition of the screen: the same pixels as the plain composition (composeScreen),
// but after a point of a sweep only the columns that the point changed are composed again.
#pragma once

#include "display/Composition.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kamre {

// The rectangles of the graticule area that a composition changed, apart from each other;
// `all` when the whole graticule area (and possibly more) was composed.
struct ChangedAreas {
    static constexpr int capacity = 8;
    bool all = false;
    int count = 0;
    std::array<QRect, capacity> rects{};

    bool empty() const { return !all && count == 0; }
};

// Where overlay traces (drawn over a composition, in order) now differ from those drawn last:
// for every moved point the area of its segments to its neighbours, as they were and as they
// are, joined where their columns meet; `all` when the traces differ otherwise (a trace more or
// less, another colour or number of points) or at more points than a part of a picture is
// worth. Outside these areas the traces cover the same pixels in the same colours as before.
ChangedAreas overlayTraceChanges(const std::vector<OverlayTrace>& before,
                                 const std::vector<OverlayTrace>& now);

class ColumnComposer {
public:
    // Composes compDC (and the trace surfaces of the channels drawn) exactly as composeScreen
    // would, and says which parts of the graticule area changed. Everything that the picture
    // depends on besides the two traces and the newest point is compared with the previous
    // composition, together with sceneGeneration (to be changed by the owner whenever the
    // graticule, the drawing objects or a trace surface change) and the history's generation;
    // any difference composes everything. Otherwise only what changed is composed: the columns
    // of the trace segments whose points moved and the columns that the sweep eraser newly
    // covers or uncovers, each between the highest and the lowest row that a trace or history
    // segment reaches there, every layer in order and clipped to them. alsoChanged are areas
    // to compose again besides (where the owner's overlay traces moved; all: everything); the
    // areas returned cover them.
    ChangedAreas compose(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask,
                         const TraceBuffers& traces, const DrawingObjects& objects, Surfaces& s,
                         std::uint64_t sceneGeneration, const ChangedAreas& alsoChanged = {});

    // Blocks of trace points for finding the segments that reach a column span: block b holds
    // points 1 + 16 b .. 16 b + 17 (at most 639), the ends of its segments.
    static constexpr int indexBlock = 16;
    static constexpr int indexBlocks = (638 + indexBlock - 1) / indexBlock;
    struct ColumnIndex {
        std::array<std::int32_t, indexBlocks> lo{}, hi{}; // least and greatest x of a block
        std::int32_t top = 0, bottom = 0; // least and greatest y of all, as last indexed whole
    };

    // Everything besides the traces and the newest point that changes the picture.
    struct Key {
        std::uint64_t sceneGeneration = 0, historyGeneration = 0;
        ComposedParts parts;
        bool persist = false, eyeon = false, pointSweep = false;
        std::uint32_t colorbgnd = 0, colorch1 = 0, colorch2 = 0, colorcursor = 0;
        std::int16_t cursorChannel = 0, cursorMode = 0;
        std::int32_t intcr1vpos = 0, intcr2vpos = 0, intcr1hpos = 0, intcr2hpos = 0;
        bool Check1 = false, waiting = false, dataValidCH2 = false;
        bool ch1enable = false, ch2enable = false;
        std::array<bool, 3> chkMeasAnno{};
        std::array<int, 3> cmbMeas{};
        QString annoTextCH1, annoTextCH2;
        Mark markCH1A, markCH1B, markCH2A, markCH2B;
        std::optional<std::int32_t> trigLine;
        friend bool operator==(const Key&, const Key&) = default;
    };

private:
    void composeArea(const QRect& area, bool part, const InstrumentState& st,
                     const ScreenInputs& in, const TraceBuffers& traces,
                     const DrawingObjects& objects, Surfaces& s);
    void renderChannel(int channel, const QRect& clip, bool part, const InstrumentState& st,
                       const ScreenInputs& in, const TraceBuffers& traces,
                       const DrawingObjects& objects, Surfaces& s);
    // The column indexes of the history rows when the history is new, and of the composed
    // traces: whole, or (moved given) the blocks of the moved points.
    void indexTraces(const Key& key, const TraceBuffers& traces,
                     const std::array<std::array<int, 2>, 2>* moved);
    QRect changedRows(int c0, int c1, const std::array<ColumnIndex, 2>& before,
                      const ScreenInputs& in, const TraceBuffers& traces,
                      const DrawingObjects& objects, const QSize& size);

    // A channel's history rows drawn alone onto the background, as a trace surface holds them
    // before the trace is drawn (lines only: dots interleave rows and trace point by point),
    // and for every column the least and the greatest row that the history's segments (or
    // dots) reach there. Made when a part of a picture first needs it after the history, its
    // colours or the scene changed; the whole pictures draw the rows themselves.
    struct HistoryLayer {
        QImage surface;
        std::array<std::array<std::int32_t, 2>, graticuleWidth> rows{};
        std::optional<std::array<std::uint64_t, 3>> madeFor;
    };
    const HistoryLayer& history(std::size_t c, const ScreenInputs& in, const TraceBuffers& traces,
                                const DrawingObjects& objects, const QSize& size);

    bool m_valid = false;
    // compDC outside the graticule area holds gridDC of this scene generation.
    std::optional<std::uint64_t> m_outsideGeneration;
    Key m_key;
    std::array<Trace, 2> m_trace{}; // the traces as last composed
    // Column of the newest point where the sweep eraser was last drawn, per channel.
    std::array<std::optional<std::int64_t>, 2> m_eraser{};
    std::optional<std::uint64_t> m_rowIndexGeneration;
    std::array<std::array<ColumnIndex, persistRows>, 2> m_rowIndex{};
    std::array<ColumnIndex, 2> m_traceIndex{};
    std::array<HistoryLayer, 2> m_history{};
    // Rows of each trace surface that may hold anything but the background, [first, last];
    // unknown (all) until a whole picture has been composed.
    std::array<std::array<int, 2>, 2> m_drawnRows{
        {{0, graticuleHeight - 1}, {0, graticuleHeight - 1}}};
    // The rows a whole picture draws into a channel's surface (trace, history, dots).
    std::array<int, 2> rowsOf(std::size_t c, const ScreenInputs& in) const;
};

} // namespace kamre
