// The fast composition of the screen: the same pixels as the plain composition (composeScreen),
// but after a point of a sweep only the columns that the point changed are composed again.
#pragma once

#include "display/Composition.h"

#include <array>
#include <cstdint>
#include <optional>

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
    // segment reaches there, every layer in order and clipped to them.
    ChangedAreas compose(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask,
                         const TraceBuffers& traces, const DrawingObjects& objects, Surfaces& s,
                         std::uint64_t sceneGeneration);

    // The next composition composes everything.
    void invalidate() { m_valid = false; }

    // Blocks of trace points for finding the segments that reach a column span: block b holds
    // points 1 + 16 b .. 16 b + 17 (at most 639), the ends of its segments.
    static constexpr int indexBlock = 16;
    static constexpr int indexBlocks = (638 + indexBlock - 1) / indexBlock;
    struct ColumnIndex {
        std::array<std::int32_t, indexBlocks> lo{}, hi{}; // least and greatest x of a block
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
    void composeArea(const QRect& area, bool copyGrid, const InstrumentState& st,
                     const ScreenInputs& in, const TraceBuffers& traces,
                     const DrawingObjects& objects, Surfaces& s);
    void renderChannel(int channel, const QRect& clip, const InstrumentState& st,
                       const ScreenInputs& in, const TraceBuffers& traces,
                       const DrawingObjects& objects, Surfaces& s);
    void indexTraces(const Key& key, const TraceBuffers& traces);
    QRect changedRows(int c0, int c1, const std::array<ColumnIndex, 2>& before,
                      const ScreenInputs& in, const TraceBuffers& traces,
                      const DrawingObjects& objects) const;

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
};

} // namespace kamre
