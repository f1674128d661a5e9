// The fast composition: whole pictures when anything but the traces changed, otherwise only
// the columns that changed, with the plain composition's layers and raster rules.
#include "display/ColumnComposer.h"

#include "display/ColorValue.h"

#include <algorithm>
#include <cstring>

namespace kamre {

namespace {

constexpr int lastDrawnPoint = 639;

// Column spans [begin, end) of the graticule area, sorted and apart.
struct ColumnSpans {
    static constexpr int capacity = ChangedAreas::capacity; // a span becomes one area
    int count = 0;
    std::array<std::array<int, 2>, capacity> spans{};

    // Adds columns [begin, end), limited to the graticule; spans that meet are joined.
    void add(std::int64_t begin, std::int64_t end);
    int width() const;
};

// Beyond this many changed columns one whole composition costs less than the spans.
constexpr int spanWidthLimit = 96;

// More changed points than this (a block, a full refresh) compose everything.
constexpr int changedPointsLimit = 32;

const QRect graticuleArea(0, 0, graticuleWidth, graticuleHeight);

QRgb rgbOf(const QPen& pen)
{
    return pen.color().rgb();
}
QRgb rgbOf(const QBrush& brush)
{
    return brush.color().rgb();
}

// Recomputes blocks b0..b1 of a point array's column index.
void indexColumns(const TracePoint* points, ColumnComposer::ColumnIndex& index, int b0, int b1)
{
    for (int b = std::max(b0, 0); b <= std::min(b1, ColumnComposer::indexBlocks - 1); ++b) {
        const int first = 1 + ColumnComposer::indexBlock * b;
        const int last = std::min(first + ColumnComposer::indexBlock, lastDrawnPoint);
        std::int32_t lo = points[first].x, hi = points[first].x;
        for (int i = first + 1; i <= last; ++i) {
            lo = std::min(lo, points[i].x);
            hi = std::max(hi, points[i].x);
        }
        index.lo[static_cast<std::size_t>(b)] = lo;
        index.hi[static_cast<std::size_t>(b)] = hi;
    }
}

// The whole index, with the rows: those are read only by a whole composition, which indexes
// everything anew, so a point's update leaves them.
ColumnComposer::ColumnIndex indexOf(const TracePoint* points)
{
    ColumnComposer::ColumnIndex index;
    indexColumns(points, index, 0, ColumnComposer::indexBlocks - 1);
    const auto [top, bottom] =
        std::minmax_element(points + 1, points + lastDrawnPoint + 1,
                            [](const TracePoint& a, const TracePoint& b) { return a.y < b.y; });
    index.top = top->y;
    index.bottom = bottom->y;
    return index;
}

bool blockReaches(const ColumnComposer::ColumnIndex& index, int b, int c0, int c1)
{
    const auto k = static_cast<std::size_t>(b);
    return index.hi[k] >= c0 && index.lo[k] < c1;
}

// The polyline through points 1..639, only its segments that reach columns [c0, c1).
void polylineIn(raster::Surface& out, const TracePoint* points,
                const ColumnComposer::ColumnIndex& index, int c0, int c1, QRgb color)
{
    for (int b = 0; b < ColumnComposer::indexBlocks; ++b) {
        if (!blockReaches(index, b, c0, c1)) continue;
        const int first = 1 + ColumnComposer::indexBlock * b;
        const int last = std::min(first + ColumnComposer::indexBlock - 1, lastDrawnPoint - 1);
        for (int j = first; j <= last; ++j) {
            const TracePoint a = points[j], e = points[j + 1];
            if (std::max(a.x, e.x) < c0 || std::min(a.x, e.x) >= c1) continue;
            out.line(a, e, color);
        }
    }
}

ColumnComposer::Key keyOf(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask,
                          const TraceBuffers& traces, std::uint64_t sceneGeneration)
{
    ColumnComposer::Key k;
    k.sceneGeneration = sceneGeneration;
    k.historyGeneration = traces.historyGeneration();
    k.parts = composedParts(st, in, mask);
    k.persist = in.persist;
    k.eyeon = in.eyeon;
    k.pointSweep = st.pointSweep;
    k.colorbgnd = st.colorbgnd;
    k.colorch1 = st.colorch1;
    k.colorch2 = st.colorch2;
    k.colorcursor = st.colorcursor;
    k.cursorChannel = st.cursorChannel;
    k.cursorMode = st.cursorMode;
    k.intcr1vpos = st.intcr1vpos;
    k.intcr2vpos = st.intcr2vpos;
    k.intcr1hpos = st.intcr1hpos;
    k.intcr2hpos = st.intcr2hpos;
    k.Check1 = in.Check1;
    k.waiting = waitingForTrigger(in);
    k.dataValidCH2 = st.dataValidCH2;
    k.ch1enable = in.ch1enable;
    k.ch2enable = in.ch2enable;
    k.chkMeasAnno = in.chkMeasAnno;
    k.cmbMeas = in.cmbMeas;
    k.annoTextCH1 = in.annoTextCH1;
    k.annoTextCH2 = in.annoTextCH2;
    k.markCH1A = in.markCH1A;
    k.markCH1B = in.markCH1B;
    k.markCH2A = in.markCH2A;
    k.markCH2B = in.markCH2B;
    if (in.showTrigLine) k.trigLine = trigLineRow(st, in.trigsource);
    return k;
}

// The blanked columns [x + 1, x + 20) of an eraser at column x.
void addEraserChange(ColumnSpans& changed, const std::optional<std::int64_t>& before,
                     const std::optional<std::int64_t>& now)
{
    if (before == now) return;
    if (before && now && std::max(*before, *now) < std::min(*before, *now) + 19) {
        // Overlapping bands: the columns blanked in both stay blank.
        changed.add(std::min(*before, *now) + 1, std::max(*before, *now) + 1);
        changed.add(std::min(*before, *now) + 20, std::max(*before, *now) + 20);
        return;
    }
    if (before) changed.add(*before + 1, *before + 20);
    if (now) changed.add(*now + 1, *now + 20);
}

void ColumnSpans::add(std::int64_t begin, std::int64_t end)
{
    begin = std::max<std::int64_t>(begin, 0);
    end = std::min<std::int64_t>(end, graticuleWidth);
    if (begin >= end) return;
    const std::array<int, 2> span{static_cast<int>(begin), static_cast<int>(end)};
    if (count == capacity) {
        // Too many apart: one span over all of them.
        spans[0] = {std::min(spans[0][0], span[0]),
                    std::max(spans[static_cast<std::size_t>(count - 1)][1], span[1])};
        count = 1;
        return;
    }
    // Insert in order of the beginnings, then join the spans that meet.
    int i = count++;
    for (; i > 0 && spans[static_cast<std::size_t>(i - 1)][0] > span[0]; --i)
        spans[static_cast<std::size_t>(i)] = spans[static_cast<std::size_t>(i - 1)];
    spans[static_cast<std::size_t>(i)] = span;
    int n = 0;
    for (int k = 1; k < count; ++k) {
        auto& last = spans[static_cast<std::size_t>(n)];
        const auto& next = spans[static_cast<std::size_t>(k)];
        if (next[0] <= last[1])
            last[1] = std::max(last[1], next[1]);
        else
            spans[static_cast<std::size_t>(++n)] = next;
    }
    count = n + 1;
}

int ColumnSpans::width() const
{
    int w = 0;
    for (int i = 0; i < count; ++i)
        w += spans[static_cast<std::size_t>(i)][1] - spans[static_cast<std::size_t>(i)][0];
    return w;
}

// Widens rows [y0, y1] to the segments through points 1..639 (or with dots the points) that
// reach columns [c0, c1).
void widenRows(const TracePoint* points, const ColumnComposer::ColumnIndex& index, int c0, int c1,
               bool dots, std::int64_t& y0, std::int64_t& y1)
{
    for (int b = 0; b < ColumnComposer::indexBlocks; ++b) {
        if (!blockReaches(index, b, c0, c1)) continue;
        const int first = 1 + ColumnComposer::indexBlock * b;
        const int last = std::min(first + ColumnComposer::indexBlock - 1,
                                  dots ? lastDrawnPoint : lastDrawnPoint - 1);
        for (int j = first; j <= last; ++j) {
            const TracePoint a = points[j];
            const TracePoint e = dots ? a : points[j + 1];
            if (std::max(a.x, e.x) < c0 || std::min(a.x, e.x) >= c1) continue;
            y0 = std::min<std::int64_t>(y0, std::min(a.y, e.y));
            y1 = std::max<std::int64_t>(y1, std::max(a.y, e.y));
        }
    }
}

// The first history row (counted from the oldest, 8) that a polyline composition draws: the
// oldest rows come first onto a surface that is still all background, and those in the
// background colour change no pixel until a row of another colour has been drawn. (With the
// default persistence time six of the nine rows are such.)
int firstDrawnRow(const std::array<QPen, persistRows>& pens, QRgb bgnd)
{
    int row = persistRows - 1;
    while (row >= 0 && rgbOf(pens[static_cast<std::size_t>(row)]) == bgnd) --row;
    return row;
}

// Adds r to the areas, joined with those whose columns meet its own; all when they are full.
void addArea(ChangedAreas& areas, QRect r)
{
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < areas.count; ++i) {
            QRect& q = areas.rects[static_cast<std::size_t>(i)];
            if (q.left() > r.right() + 1 || r.left() > q.right() + 1) continue;
            r |= q;
            q = areas.rects[static_cast<std::size_t>(--areas.count)];
            joined = true;
            break;
        }
    }
    if (areas.count == ChangedAreas::capacity) {
        areas.all = true;
        return;
    }
    areas.rects[static_cast<std::size_t>(areas.count++)] = r;
}

// The rows [y0, y1] that areas covering any of columns [c0, c1) reach.
void widenRows(const ChangedAreas& areas, int c0, int c1, std::int64_t& y0, std::int64_t& y1)
{
    for (int i = 0; i < areas.count; ++i) {
        const QRect& r = areas.rects[static_cast<std::size_t>(i)];
        if (r.right() < c0 || r.left() >= c1) continue;
        y0 = std::min<std::int64_t>(y0, r.top());
        y1 = std::max<std::int64_t>(y1, r.bottom());
    }
}

} // namespace

ChangedAreas overlayTraceChanges(const std::vector<OverlayTrace>& before,
                                 const std::vector<OverlayTrace>& now)
{
    ChangedAreas areas;
    areas.all = before.size() != now.size();
    int movedPoints = 0;
    for (std::size_t t = 0; t < now.size() && !areas.all; ++t) {
        const std::vector<ScreenPoint>& b = before[t].points;
        const std::vector<ScreenPoint>& n = now[t].points;
        if (before[t].rgb != now[t].rgb || b.size() != n.size()) {
            areas.all = true;
            break;
        }
        // A trace of fewer than two points draws nothing, whatever its points.
        if (n.size() < 2) continue;
        for (std::size_t k = 0; k < n.size(); ++k) {
            if (b[k] == n[k]) continue;
            if (++movedPoints > changedPointsLimit) {
                areas.all = true;
                break;
            }
            // A segment covers only pixels inside the box of its two ends.
            std::int64_t x0 = n[k].x, x1 = x0, y0 = n[k].y, y1 = y0;
            for (std::size_t j = k == 0 ? 0 : k - 1; j <= std::min(k + 1, n.size() - 1); ++j) {
                for (const ScreenPoint& p : {b[j], n[j]}) {
                    x0 = std::min<std::int64_t>(x0, p.x);
                    x1 = std::max<std::int64_t>(x1, p.x);
                    y0 = std::min<std::int64_t>(y0, p.y);
                    y1 = std::max<std::int64_t>(y1, p.y);
                }
            }
            x0 = std::max<std::int64_t>(x0, 0);
            y0 = std::max<std::int64_t>(y0, 0);
            x1 = std::min<std::int64_t>(x1, graticuleWidth - 1);
            y1 = std::min<std::int64_t>(y1, graticuleHeight - 1);
            if (x0 > x1 || y0 > y1) continue; // outside the graticule area
            addArea(areas, QRect(QPoint(int(x0), int(y0)), QPoint(int(x1), int(y1))));
        }
    }
    if (areas.all) return ChangedAreas{true};
    int width = 0;
    for (int i = 0; i < areas.count; ++i) width += areas.rects[static_cast<std::size_t>(i)].width();
    if (width > spanWidthLimit) return ChangedAreas{true};
    return areas;
}

void ColumnComposer::indexTraces(const Key& key, const TraceBuffers& traces,
                                 const std::array<std::array<int, 2>, 2>* moved)
{
    if (m_rowIndexGeneration != key.historyGeneration) {
        for (int ch = 1; ch <= 2; ++ch)
            for (std::size_t r = 0; r < persistRows; ++r)
                m_rowIndex[static_cast<std::size_t>(ch - 1)][r] =
                    indexOf(traces.persist(ch)[r].data());
        m_rowIndexGeneration = key.historyGeneration;
    }
    const std::array<bool, 2> composed{key.parts.ch1, key.parts.ch2};
    for (std::size_t c = 0; c < 2; ++c) {
        if (!composed[c]) continue;
        const TracePoint* points = traces.trace(int(c) + 1).data();
        if (!moved) {
            m_traceIndex[c] = indexOf(points);
        } else if ((*moved)[c][0] >= 0) {
            // Block b holds points 16 b + 1 .. 16 b + 17.
            indexColumns(points, m_traceIndex[c], ((*moved)[c][0] - 17) / indexBlock,
                         ((*moved)[c][1] - 1) / indexBlock);
        }
    }
}

// One channel's surface inside clip, in the plain composition's order. Only the segments and
// dots that reach the clip's columns are visited.
void ColumnComposer::renderChannel(int channel, const QRect& clip, bool part,
                                   const InstrumentState& st, const ScreenInputs& in,
                                   const TraceBuffers& traces, const DrawingObjects& objects,
                                   Surfaces& s)
{
    const auto c = static_cast<std::size_t>(channel == 1 ? 0 : 1);
    QImage& traceDC = s.traceDC[c];
    raster::Surface out(traceDC, clip);
    const QRgb bgnd = rgbOf(objects.brushBgnd);
    // A part of a picture with lines and history takes the history from its layer.
    const bool layered = part && in.persist && !in.eyeon;
    if (layered) {
        const HistoryLayer& layer = history(c, in, traces, objects, traceDC.size());
        raster::copyRect(layer.surface, clip, traceDC, clip.topLeft());
    } else if (part) {
        out.fillRect(0, 0, traceDC.width(), traceDC.height(), bgnd);
    } else {
        // Only the rows that held anything or will: the others are background already.
        const std::array<int, 2> now = rowsOf(c, in);
        const auto& before = m_drawnRows[c];
        out.fillRect(0, std::min(now[0], before[0]), traceDC.width(),
                     std::int64_t{std::max(now[1], before[1])} + 1, bgnd);
        m_drawnRows[c] = now;
    }

    const int c0 = clip.left(), c1 = clip.right() + 1;
    const Trace& trace = traces.trace(channel);
    const PersistHistory& rows = traces.persist(channel);
    const auto& rowIndex = m_rowIndex[c];
    const ColumnIndex& traceIndex = m_traceIndex[c];

    if (in.eyeon) {
        // Dots are set point by point, each point's history rows before its trace dot, so a
        // block of points is visited whole or not at all.
        const QRgb traceRgb = toQRgb(channel == 1 ? st.colorch1 : st.colorch2);
        for (int b = 0; b < indexBlocks; ++b) {
            bool reaches = blockReaches(traceIndex, b, c0, c1);
            for (std::size_t r = 0; in.persist && !reaches && r < persistRows; ++r)
                reaches = blockReaches(rowIndex[r], b, c0, c1);
            if (!reaches) continue;
            const int first = 1 + indexBlock * b;
            const int last = std::min(first + indexBlock - 1, lastDrawnPoint);
            for (int i = first; i <= last; ++i)
                drawDots(out, traces, channel, i, in.persist, traceRgb);
        }
    } else {
        if (in.persist && !layered) {
            const auto& pens = traces.persistPen(channel);
            for (int row = firstDrawnRow(pens, bgnd); row >= 0; --row) {
                const auto r = static_cast<std::size_t>(row);
                polylineIn(out, rows[r].data(), rowIndex[r], c0, c1, rgbOf(pens[r]));
            }
        }
        polylineIn(out, trace.data(), traceIndex, c0, c1,
                   rgbOf(channel == 1 ? objects.penCH1 : objects.penCH2));
    }

    if (st.pointSweep && in.currentPoint >= 0 && in.currentPoint < tracePoints) {
        const std::int64_t x = trace[static_cast<std::size_t>(in.currentPoint)].x;
        out.fillRect(x + 1, 0, x + 20, traceDC.height(), bgnd);
    }
}

std::array<int, 2> ColumnComposer::rowsOf(std::size_t c, const ScreenInputs& in) const
{
    std::array<int, 2> rows{m_traceIndex[c].top, m_traceIndex[c].bottom};
    if (in.persist) {
        for (const ColumnIndex& row : m_rowIndex[c]) {
            rows[0] = std::min(rows[0], row.top);
            rows[1] = std::max(rows[1], row.bottom);
        }
    }
    return {std::clamp(rows[0], 0, graticuleHeight - 1),
            std::clamp(rows[1], 0, graticuleHeight - 1)};
}

const ColumnComposer::HistoryLayer& ColumnComposer::history(std::size_t c, const ScreenInputs& in,
                                                            const TraceBuffers& traces,
                                                            const DrawingObjects& objects,
                                                            const QSize& size)
{
    HistoryLayer& layer = m_history[c];
    const std::array<std::uint64_t, 3> tag{m_key.historyGeneration, m_key.sceneGeneration,
                                           in.eyeon ? 1u : 0u};
    if (layer.madeFor == tag && layer.surface.size() == size) return layer;
    layer.madeFor = tag;
    const int channel = int(c) + 1;
    const PersistHistory& rows = traces.persist(channel);
    const QRgb bgnd = rgbOf(objects.brushBgnd);
    for (auto& r : layer.rows) r = {graticuleHeight, -1};
    const auto reach = [&layer](std::int64_t x0, std::int64_t x1, std::int32_t ya,
                                std::int32_t yb) {
        for (std::int64_t x = std::max<std::int64_t>(x0, 0);
             x <= std::min<std::int64_t>(x1, graticuleWidth - 1); ++x) {
            auto& r = layer.rows[static_cast<std::size_t>(x)];
            r = {std::min({r[0], ya, yb}), std::max({r[1], ya, yb})};
        }
    };
    if (in.eyeon) {
        for (const Trace& row : rows)
            for (int i = 1; i <= lastDrawnPoint; ++i) {
                const TracePoint p = row[static_cast<std::size_t>(i)];
                reach(p.x, p.x, p.y, p.y);
            }
        return layer;
    }
    if (layer.surface.size() != size)
        layer.surface = pagedSurface(size.width(), size.height(), c == 0 ? 512 : 1536);
    raster::Surface out(layer.surface, graticuleArea);
    out.fillRect(0, 0, size.width(), size.height(), bgnd);
    const auto& pens = traces.persistPen(channel);
    for (int row = firstDrawnRow(pens, bgnd); row >= 0; --row) {
        const Trace& points = rows[static_cast<std::size_t>(row)];
        out.polyline(points.data() + 1, lastDrawnPoint, rgbOf(pens[static_cast<std::size_t>(row)]));
        for (int j = 1; j < lastDrawnPoint; ++j) {
            const TracePoint a = points[static_cast<std::size_t>(j)];
            const TracePoint e = points[static_cast<std::size_t>(j + 1)];
            reach(std::min(a.x, e.x), std::max(a.x, e.x), a.y, e.y);
        }
    }
    return layer;
}

// Columns [c0, c1) between the highest and the lowest row that the composed channels' trace
// segments (as before and as now) and history segments reach there: outside them neither
// trace surface holds anything but the background in either picture, whatever the eraser did.
QRect ColumnComposer::changedRows(int c0, int c1, const std::array<ColumnIndex, 2>& before,
                                  const ScreenInputs& in, const TraceBuffers& traces,
                                  const DrawingObjects& objects, const QSize& size)
{
    std::int64_t y0 = graticuleHeight, y1 = -1;
    const std::array<bool, 2> composed{m_key.parts.ch1, m_key.parts.ch2};
    for (std::size_t c = 0; c < 2; ++c) {
        if (!composed[c]) continue;
        const int channel = int(c) + 1;
        widenRows(traces.trace(channel).data(), m_traceIndex[c], c0, c1, in.eyeon, y0, y1);
        widenRows(m_trace[c].data(), before[c], c0, c1, in.eyeon, y0, y1);
        if (!in.persist) continue;
        const HistoryLayer& layer = history(c, in, traces, objects, size);
        for (int x = c0; x < c1; ++x) {
            y0 = std::min<std::int64_t>(y0, layer.rows[static_cast<std::size_t>(x)][0]);
            y1 = std::max<std::int64_t>(y1, layer.rows[static_cast<std::size_t>(x)][1]);
        }
    }
    y0 = std::max<std::int64_t>(y0, 0);
    y1 = std::min<std::int64_t>(y1, graticuleHeight - 1);
    if (y0 > y1) return {};
    return {c0, static_cast<int>(y0), c1 - c0, static_cast<int>(y1 - y0 + 1)};
}

void ColumnComposer::composeArea(const QRect& area, bool part, const InstrumentState& st,
                                 const ScreenInputs& in, const TraceBuffers& traces,
                                 const DrawingObjects& objects, Surfaces& s)
{
    const QRect band = area.intersected(graticuleArea);
    if (band.isEmpty()) return;
    if (m_key.parts.ch2) renderChannel(2, band, part, st, in, traces, objects, s);
    if (m_key.parts.ch1) renderChannel(1, band, part, st, in, traces, objects, s);
    if (part) {
        // A part can only have drawn inside its own rows.
        for (std::size_t c = 0; c < 2; ++c) {
            if (!(c == 0 ? m_key.parts.ch1 : m_key.parts.ch2)) continue;
            m_drawnRows[c] = {std::min(m_drawnRows[c][0], band.top()),
                              std::max(m_drawnRows[c][1], band.bottom())};
        }
    }
    // The graticule with CH2 and then CH1 over it, leaving out the background colour, in one
    // pass; CH1 lies on top. Rows where a surface holds only background leave it out.
    const std::array<bool, 2> on{m_key.parts.ch1, m_key.parts.ch2};
    const bool brushIsKey = ((rgbOf(objects.brushBgnd) ^ toQRgb(st.colorbgnd)) & 0x00FFFFFFu) == 0;
    std::array<int, 6> cuts{band.top(), band.bottom() + 1};
    int n = 2;
    for (std::size_t c = 0; c < 2; ++c) {
        if (!on[c]) continue;
        cuts[static_cast<std::size_t>(n++)] =
            std::clamp(m_drawnRows[c][0], band.top(), band.bottom() + 1);
        cuts[static_cast<std::size_t>(n++)] =
            std::clamp(m_drawnRows[c][1] + 1, band.top(), band.bottom() + 1);
    }
    for (int i = 1; i < n; ++i) // at most six: insertion
        for (int j = i; j > 0 && cuts[std::size_t(j - 1)] > cuts[std::size_t(j)]; --j)
            std::swap(cuts[std::size_t(j - 1)], cuts[std::size_t(j)]);
    for (int i = 0; i + 1 < n; ++i) {
        const int y0 = cuts[static_cast<std::size_t>(i)],
                  y1 = cuts[static_cast<std::size_t>(i + 1)];
        if (y0 >= y1) continue;
        // (The background brush is what the copy leaves out only while colorbgnd has not
        // changed since the brush was made.)
        const auto holds = [&](std::size_t c) {
            return on[c] &&
                   (!brushIsKey || (m_drawnRows[c][0] <= y0 && y1 - 1 <= m_drawnRows[c][1]));
        };
        raster::layerKeyed(
            s.gridDC, {holds(1) ? &s.traceDC[1] : nullptr, holds(0) ? &s.traceDC[0] : nullptr},
            s.compDC, QRect(band.left(), y0, band.width(), y1 - y0), toQRgb(st.colorbgnd));
    }
    if (!m_key.parts.overlays) return;
    raster::Surface out(s.compDC, band);
    drawOverlays(out, st, in, objects);
}

ChangedAreas ColumnComposer::compose(const InstrumentState& st, const ScreenInputs& in,
                                     std::uint8_t mask, const TraceBuffers& traces,
                                     const DrawingObjects& objects, Surfaces& s,
                                     std::uint64_t sceneGeneration, const ChangedAreas& alsoChanged)
{
    ChangedAreas result;
    if (s.compDC.isNull() || s.gridDC.size() != s.compDC.size()) return result;
    ColumnSpans changed;

    const Key key = keyOf(st, in, mask, traces, sceneGeneration);
    std::array<std::optional<std::int64_t>, 2> eraser{};
    std::array<std::array<int, 2>, 2> moved{}; // first and last changed point, per channel
    std::array<bool, 2> composed{key.parts.ch1, key.parts.ch2};
    for (std::size_t c = 0; c < 2; ++c) {
        moved[c] = {-1, -1};
        if (composed[c] && st.pointSweep && in.currentPoint >= 0 && in.currentPoint < tracePoints)
            eraser[c] = traces.trace(int(c) + 1)[static_cast<std::size_t>(in.currentPoint)].x;
    }

    bool full = !m_valid || !(key == m_key) || alsoChanged.all;
    for (std::size_t c = 0; c < 2 && !full; ++c) {
        if (!composed[c]) continue;
        const Trace& now = traces.trace(int(c) + 1);
        const Trace& before = m_trace[c];
        int lo = 0, hi = tracePoints - 1;
        while (lo < tracePoints && now[std::size_t(lo)] == before[std::size_t(lo)]) ++lo;
        if (lo < tracePoints) {
            while (now[std::size_t(hi)] == before[std::size_t(hi)]) --hi;
            if (hi - lo >= changedPointsLimit) {
                full = true;
                break;
            }
            moved[c] = {lo, hi};
            // Every segment that ends at a moved point, as it was and as it is now.
            std::int64_t x0 = now[std::size_t(lo)].x, x1 = x0;
            for (int i = std::max(lo - 1, 0); i <= std::min(hi + 1, tracePoints - 1); ++i) {
                for (const Trace* t : {&now, &before}) {
                    x0 = std::min<std::int64_t>(x0, (*t)[std::size_t(i)].x);
                    x1 = std::max<std::int64_t>(x1, (*t)[std::size_t(i)].x);
                }
            }
            // Columns that the eraser blanks in both pictures stay blank, whatever the
            // segments under it do (the segment after the newest point lies there).
            std::int64_t e0 = 0, e1 = 0;
            if (m_eraser[c] && eraser[c]) {
                e0 = std::max(*m_eraser[c], *eraser[c]) + 1;
                e1 = std::min(*m_eraser[c], *eraser[c]) + 20;
            }
            if (e0 < e1 && e0 <= x1 + 1 && e1 >= x0) {
                changed.add(x0, e0);
                changed.add(e1, x1 + 1);
            } else {
                changed.add(x0, x1 + 1);
            }
        }
        addEraserChange(changed, m_eraser[c], eraser[c]);
    }
    for (int i = 0; i < alsoChanged.count && !full; ++i) {
        const QRect& r = alsoChanged.rects[static_cast<std::size_t>(i)];
        changed.add(r.left(), std::int64_t{r.right()} + 1);
    }
    if (!full && changed.width() > spanWidthLimit) full = true;

    m_key = key;
    const std::array<ColumnIndex, 2> before = m_traceIndex;
    indexTraces(key, traces, full ? nullptr : &moved);
    if (full) {
        result.all = true;
        // Outside the graticule area compDC is gridDC; it is copied there only when the
        // graticule is new.
        if (m_outsideGeneration != sceneGeneration) {
            std::memcpy(s.compDC.bits(), s.gridDC.constBits(),
                        static_cast<std::size_t>(s.gridDC.sizeInBytes()));
            m_outsideGeneration = sceneGeneration;
        }
        composeArea(graticuleArea, false, st, in, traces, objects, s);
        for (std::size_t c = 0; c < 2; ++c)
            if (composed[c]) m_trace[c] = traces.trace(int(c) + 1);
    } else {
        for (int i = 0; i < changed.count; ++i) {
            const auto& span = changed.spans[static_cast<std::size_t>(i)];
            QRect area =
                changedRows(span[0], span[1], before, in, traces, objects, s.traceDC[0].size());
            if (alsoChanged.count > 0) {
                std::int64_t y0 = area.isEmpty() ? graticuleHeight : area.top();
                std::int64_t y1 = area.isEmpty() ? -1 : area.bottom();
                widenRows(alsoChanged, span[0], span[1], y0, y1);
                if (y0 <= y1) area = QRect(span[0], int(y0), span[1] - span[0], int(y1 - y0 + 1));
            }
            if (area.isEmpty()) continue;
            composeArea(area, true, st, in, traces, objects, s);
            result.rects[static_cast<std::size_t>(result.count++)] = area;
        }
        for (std::size_t c = 0; c < 2; ++c) {
            if (moved[c][0] < 0) continue;
            const Trace& now = traces.trace(int(c) + 1);
            std::copy(now.begin() + moved[c][0], now.begin() + moved[c][1] + 1,
                      m_trace[c].begin() + moved[c][0]);
        }
    }
    m_eraser = eraser;
    m_valid = true;
    return result;
}

} // namespace kamre
