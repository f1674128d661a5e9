// The plain composition of the screen picture.
#include "display/Composition.h"

#include "display/ColorValue.h"
#include "display/Raster.h"
#include "state/ScopeState.h"
#include "util/Rounding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kamre {

namespace {

// Clips the trace surfaces, the keyed copy and the overlays, whereas drawGrid and clearTrace work
// on the whole image.
const QRect graticuleArea(0, 0, graticuleWidth, graticuleHeight);

QRgb rgbOf(const QPen& pen)
{
    return pen.color().rgb();
}
QRgb rgbOf(const QBrush& brush)
{
    return brush.color().rgb();
}

// x = 12.8 k rounded, the minor tick spacing of five per division.
std::int32_t minorTick(int k)
{
    // Rounded from k each time, so errors do not add up: k = 1, 2, 3 give 13, 26, 38, and each
    // fifth tick meets a division line (k = 5 gives 64, k = 50 gives 640).
    return toInt32Even(12.8 * k);
}

constexpr std::size_t pageBytes = 4096;

} // namespace

QImage pagedSurface(int picW, int picH, std::size_t offset)
{
    if (picW <= 0 || picH <= 0) return {};
    const auto bytesPerLine = static_cast<qsizetype>(picW) * 4;
    const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * std::size_t(picH);
    // Room for the shift and the pixels, rounded up to whole pages because aligned_alloc wants a
    // multiple of the alignment. For 640 x 512 at offset 1024, 1024 + 1310720 bytes become 321
    // pages.
    const std::size_t total = (offset % pageBytes + bytes + pageBytes - 1) / pageBytes * pageBytes;
    void* base = std::aligned_alloc(pageBytes, total);
    QImage image;
    if (base) {
        // QImage does not own memory handed to it, so the cleanup function frees it with the last
        // copy of the image. It is given base, not the shifted pixel address, since free accepts
        // only what aligned_alloc returned.
        image = QImage(
            static_cast<uchar*>(base) + offset % pageBytes, picW, picH, bytesPerLine,
            QImage::Format_RGB32, [](void* memory) { std::free(memory); }, base);
    } else {
        // Without the aligned block the picture still works; only the chosen place within the page
        // is lost.
        image = QImage(picW, picH, QImage::Format_RGB32);
    }
    // Neither way of allocating initialises the pixels.
    image.fill(QColor(Qt::black));
    return image;
}

namespace {

// Where in its page each surface starts: a quarter of a page apart (see Surfaces).
constexpr std::size_t gridOffset = 0, trace1Offset = 1024, trace2Offset = 2048, compOffset = 3072;

// One channel's surface (steps of draw for CH1 or CH2), then its keyed copy onto compDC.
void composeChannel(int channel, const InstrumentState& st, const ScreenInputs& in,
                    const TraceBuffers& traces, const DrawingObjects& objects, Surfaces& s)
{
    QImage& traceDC = s.traceDC[channel == 1 ? 0 : 1];
    // Nothing is ever drawn outside the graticule area of a trace surface, and the whole
    // surface is cleared whenever the background brush changes, so clearing the area alone
    // leaves the same surface as clearing all of it.
    raster::Surface out(traceDC, graticuleArea);
    out.fillRect(0, 0, traceDC.width(), traceDC.height(), rgbOf(objects.brushBgnd));

    const Trace& trace = traces.trace(channel);
    const PersistHistory& rows = traces.persist(channel);
    const QRgb traceRgb = toQRgb(channel == 1 ? st.colorch1 : st.colorch2);

    if (in.eyeon) {
        // Dots go point by point, so a history dot of point i + 1 may cover the trace dot of point
        // i. Drawing all the history first would give a different picture.
        for (int i = 1; i <= 639; ++i) drawDots(out, traces, channel, i, in.persist, traceRgb);
    } else {
        if (in.persist) {
            const auto& pens = traces.persistPen(channel);
            for (int row = persistRows - 1; row >= 0; --row) {
                const auto r = static_cast<std::size_t>(row);
                // Starts at element 1: 639 points make 638 segments. A segment leaves out its end
                // pixel, which the next segment draws as its start.
                out.polyline(rows[r].data() + 1, 639, rgbOf(pens[r]));
            }
        }
        out.polyline(trace.data() + 1, 639, rgbOf(channel == 1 ? objects.penCH1 : objects.penCH2));
    }

    // The sweep eraser: blank the 19 columns just right of the newest point, so that the old
    // trace ahead of the sweep does not join the new one. A point index outside the trace
    // (641 after a full single-channel sweep) has no column and erases nothing.
    if (st.pointSweep && in.currentPoint >= 0 && in.currentPoint < tracePoints) {
        const std::int64_t x = trace[static_cast<std::size_t>(in.currentPoint)].x;
        // The right edge is exclusive: with the newest point at x = 100, columns 101 to 119 are
        // blanked and 100 stays. This must follow the history and the trace, as it wipes both; the
        // graticule shows through there after the keyed copy.
        out.fillRect(x + 1, 0, x + 20, traceDC.height(), rgbOf(objects.brushBgnd));
    }

    // The key comes from st but the surface was filled from objects.brushBgnd, so both must hold
    // the same colour. Otherwise the fill would count as trace and cover the graticule. For the
    // same reason a trace in the background colour is invisible.
    raster::keyedCopy(traceDC, s.compDC, graticuleArea, toQRgb(st.colorbgnd));
}

// Compares the whole text including its trailing space; any other text, even an empty one, counts
// as markable.
bool isMarkable(const QString& text)
{
    return text != QLatin1String("-inf- ") && text != QLatin1String("--- ");
}

void drawMarks(raster::Surface& out, const Mark& a, const Mark& b, bool timeMarks,
               const DrawingObjects& objects)
{
    for (const Mark* m : {&a, &b}) {
        if (timeMarks) {
            // Pen and brush share colorannos, so the mark is the filled ellipse.
            out.fillEllipse(m->x1, m->y1, m->x2, m->y2, rgbOf(objects.brushAnno));
        } else {
            // Every other pixel counted from the first end, the second end left out: from x = 0 to
            // 10 the pixels 0, 2, 4, 6 and 8 are set.
            out.dottedLine({m->x1, m->y1}, {m->x2, m->y2}, rgbOf(objects.penAnnoDot));
        }
    }
}

// Modes 1, 2 and 5 show the two horizontal lines, 3, 4 and 6 the two vertical ones. In 1 to 4 one
// line of the pair is solid; in 5 and 6 both are dotted. Any other mode draws nothing.
void drawCursors(raster::Surface& out, const InstrumentState& st)
{
    const QRgb color = cursorColor(st);
    const std::int16_t mode = st.cursorMode;
    const auto lineOf = [&](ScreenPoint a, ScreenPoint b, bool solid) {
        if (solid)
            out.line(a, b, color);
        else
            out.dottedLine(a, b, color);
    };
    if (mode == 1 || mode == 2 || mode == 5) {
        lineOf({0, st.intcr1vpos}, {640, st.intcr1vpos}, mode == 1);
        lineOf({0, st.intcr2vpos}, {640, st.intcr2vpos}, mode == 2);
    }
    if (mode == 3 || mode == 4 || mode == 6) {
        lineOf({st.intcr1hpos, 0}, {st.intcr1hpos, 512}, mode == 3);
        lineOf({st.intcr2hpos, 0}, {st.intcr2hpos, 512}, mode == 4);
    }
}

} // namespace

Surfaces makeSurfaces(int picW, int picH)
{
    Surfaces s;
    s.gridDC = pagedSurface(picW, picH, gridOffset);
    s.traceDC[0] = pagedSurface(picW, picH, trace1Offset);
    s.traceDC[1] = pagedSurface(picW, picH, trace2Offset);
    s.compDC = pagedSurface(picW, picH, compOffset);
    return s;
}

QImage pictureFor(const Surfaces& s, int width, int height, QPoint at)
{
    // The pixel of compDC's (0, 0) and its place in the picture half a page apart, on a
    // 64-byte boundary.
    const auto comp = reinterpret_cast<std::uintptr_t>(s.compDC.constBits());
    // Byte distance of 'at' from the picture's first pixel, with rows of width * 4 bytes as
    // pagedSurface lays them out.
    const auto place = static_cast<std::size_t>(std::max(at.y(), 0)) * std::size_t(width) * 4 +
                       static_cast<std::size_t>(std::max(at.x(), 0)) * 4;
    // Solves (offset + place) = comp + half a page, modulo the page; the extra pageBytes keeps the
    // unsigned difference from wrapping. With comp at 3072 and place at 1752 in their pages this
    // is 3368, cut to 3328 for the 64-byte boundary, so the distance misses half a page by less
    // than 64 bytes.
    const std::size_t offset =
        (comp % pageBytes + pageBytes / 2 + pageBytes - place % pageBytes) % pageBytes / 64 * 64;
    return pagedSurface(width, height, offset);
}

// The colours are copied at this moment, so the objects must be made again after a colour in st
// changes. The composition reads only their colours through rgbOf; the dots of a dotted line come
// from dottedLine, not from the pen style.
DrawingObjects makeDrawingObjects(const InstrumentState& st)
{
    DrawingObjects o;
    o.penCH1 = solidPen(st.colorch1, st.traceWidth);
    o.penCH2 = solidPen(st.colorch2, st.traceWidth);
    o.penAnnoDot = QPen(toQColor(st.colorannos), 1, Qt::DotLine, Qt::FlatCap);
    o.penAnnoDot.setCosmetic(true);
    o.penAnno = solidPen(st.colorannos);
    o.brushAnno = QBrush(toQColor(st.colorannos));
    o.brushBgnd = QBrush(toQColor(st.colorbgnd));
    return o;
}

void drawGrid(QImage& gridDC, const InstrumentState& st, bool gridOn)
{
    raster::Surface out(gridDC, gridDC.rect());
    out.fillRect(0, 0, gridDC.width(), gridDC.height(), toQRgb(st.colorbgnd));
    const QRgb grid = toQRgb(st.colorgrid);

    // Five points close the rectangle; each corner is drawn as the start of the next side, since a
    // line omits its end. The right and bottom sides lie on column 640 and row 512, so they appear
    // only if the image is larger than that.
    const ScreenPoint border[] = {{0, 0}, {640, 0}, {640, 512}, {0, 512}, {0, 0}};
    out.polyline(border, std::size(border), grid);
    if (!gridOn) return;

    // Division lines as single dots five per division.
    for (int y = 64; y <= 448; y += 64)
        for (int k = 0; k <= 50; ++k) out.setPixel(minorTick(k), y, grid);
    for (int x = 64; x <= 576; x += 64)
        for (int k = 0; k <= 40; ++k) out.setPixel(x, minorTick(k), grid);

    // Minor ticks of seven pixels across the border and the centre axes.
    for (int y : {0, 256, 512}) {
        for (int k = 0; k <= 50; ++k) {
            const std::int32_t x = minorTick(k);
            // The end is exclusive, so the tick covers y - 3 to y + 3. At y = 0 the clip leaves
            // only rows 0 to 3.
            out.line({x, y - 3}, {x, y + 4}, grid);
        }
    }
    for (int x : {0, 320, 640}) {
        for (int k = 0; k <= 40; ++k) {
            const std::int32_t y = minorTick(k);
            out.line({x - 3, y}, {x + 4, y}, grid);
        }
    }
}

// Covers the whole image, unlike the clearing in composeChannel, which relies on the outside
// already holding the background.
void clearTrace(QImage& traceDC, const QBrush& brushBgnd)
{
    raster::Surface out(traceDC, traceDC.rect());
    out.fillRect(0, 0, traceDC.width(), traceDC.height(), rgbOf(brushBgnd));
}

// Only reports the state: composeScreen does not ask, so a caller has to check before composing.
bool drawSuppressed(const InstrumentState& st)
{
    return !st.displayReady || st.scopeState == scopestate::changes1 ||
           st.scopeState == scopestate::changes || st.scopeState == scopestate::startscope;
}

QRgb cursorColor(const InstrumentState& st)
{
    std::array<std::uint8_t, 4> trace{}, cursor{};
    splitColor(st.cursorChannel == 2 ? st.colorch2 : st.colorch1, trace);
    splitColor(st.colorcursor, cursor);
    std::array<int, 3> mean{};
    // The sum is formed in int, so two bytes cannot overflow. Components 200 and 101 give 150.5
    // and thus 150; 1 and 2 give 1.5 and thus 2.
    for (std::size_t i = 0; i < 3; ++i) mean[i] = toInt32Even((trace[i] + cursor[i]) / 2.0);
    return qRgb(mean[0], mean[1], mean[2]);
}

// Code 2048 lies on the channel's ground row, and with positive factors smaller codes lie lower on
// the screen. For code 1948, 0.5 pixels per code, input factor 1 and ground row 256 the result is
// 100 * 2 * 0.5 + 256 = 356. The row may fall outside the graticule; drawing clips it.
std::optional<std::int32_t> trigLineRow(const InstrumentState& st, const QString& trigsource)
{
    if (trigsource == QLatin1String("TRIG1"))
        return toInt32Even((2048 - st.trigpos1) * 2 * st.pxPerCodeCH1 * st.inputFactorCH1 +
                           st.gndRowCH1);
    if (trigsource == QLatin1String("TRIG2"))
        return toInt32Even((2048 - st.trigpos2) * 2 * st.pxPerCodeCH2 * st.inputFactorCH2 +
                           st.gndRowCH2);
    return std::nullopt;
}

void drawDots(raster::Surface& out, const TraceBuffers& traces, int channel, int i, bool persist,
              QRgb traceRgb)
{
    // The index is not checked, so i must be a valid trace point; the coordinates may lie
    // anywhere, as setPixel drops what is outside the clip.
    const auto p = static_cast<std::size_t>(i);
    if (persist) {
        const PersistHistory& rows = traces.persist(channel);
        const auto& colors = traces.persistColor(channel);
        for (int row = persistRows - 1; row >= 0; --row) {
            const auto r = static_cast<std::size_t>(row);
            out.setPixel(rows[r][p].x, rows[r][p].y, toQRgb(colors[r]));
        }
    }
    const Trace& trace = traces.trace(channel);
    out.setPixel(trace[p].x, trace[p].y, traceRgb);
}

bool waitingForTrigger(const ScreenInputs& in)
{
    return in.waitingForTrigger;
}

// CH2 also needs valid data, CH1 does not. Waiting for a trigger removes both channels but leaves
// the overlays on, and drawOverlays then drops the marks itself.
ComposedParts composedParts(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask)
{
    const bool waiting = waitingForTrigger(in);
    ComposedParts p;
    p.ch2 = (mask & DrawCH2) && in.ch2enable && !waiting && st.dataValidCH2;
    p.ch1 = (mask & DrawCH1) && in.ch1enable && !waiting;
    p.overlays = (mask & DrawOverlays) != 0;
    return p;
}

void composeScreen(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask,
                   const TraceBuffers& traces, const DrawingObjects& objects, Surfaces& s)
{
    // The graticule in one block copy.
    if (s.compDC.isNull() || s.gridDC.size() != s.compDC.size()) return;
    // One copy is enough only because both surfaces have the same size, format and row length, as
    // makeSurfaces creates them. bits() detaches a shared image, so a copy of compDC held
    // elsewhere would move its pixels to new memory.
    std::memcpy(s.compDC.bits(), s.gridDC.constBits(),
                static_cast<std::size_t>(s.gridDC.sizeInBytes()));

    const ComposedParts parts = composedParts(st, in, mask);
    // CH2 first, so that CH1 lies on top of it.
    if (parts.ch2) composeChannel(2, st, in, traces, objects, s);
    if (parts.ch1) composeChannel(1, st, in, traces, objects, s);
    if (!parts.overlays) return;
    // Drawn straight onto compDC after the keyed copies, so overlays lie above both traces and
    // stay visible even in the background colour.
    raster::Surface out(s.compDC, graticuleArea);
    drawOverlays(out, st, in, objects);
}

void drawOverlays(raster::Surface& out, const InstrumentState& st, const ScreenInputs& in,
                  const DrawingObjects& objects)
{
    const bool waiting = waitingForTrigger(in);
    drawCursors(out, st);

    if (in.Check1 && !waiting) {
        // The search stops at the first ticked slot: {false, true, true} gives slot 1, and slot 2
        // is ignored. With none ticked it stays -1 and no marks are drawn.
        int slot = -1;
        for (int i = 0; i < 3 && slot < 0; ++i)
            if (in.chkMeasAnno[static_cast<std::size_t>(i)]) slot = i;
        if (slot >= 0) {
            // One slot decides the kind of mark for both channels, so all four marks must hold
            // coordinates of that same kind.
            const bool timeMarks = in.cmbMeas[static_cast<std::size_t>(slot)] >= 9;
            if (isMarkable(in.annoTextCH1) && in.ch1enable)
                drawMarks(out, in.markCH1A, in.markCH1B, timeMarks, objects);
            if (isMarkable(in.annoTextCH2) && in.ch2enable && st.dataValidCH2)
                drawMarks(out, in.markCH2A, in.markCH2B, timeMarks, objects);
        }
    }

    // Not tied to the waiting state, so the level line stays visible while no trigger arrives.
    // Being last, it covers cursors and marks where they cross.
    if (in.showTrigLine) {
        if (const auto y = trigLineRow(st, in.trigsource))
            out.dottedLine({0, *y}, {640, *y}, toQRgb(st.colorcursor));
    }
}

std::vector<OverlayTrace> overlayTraces(const std::vector<TraceLine>& lines,
                                        const std::function<std::uint32_t(TraceId)>& colourOf)
{
    std::vector<OverlayTrace> out;
    out.reserve(lines.size());
    for (const TraceLine& l : lines) {
        OverlayTrace t;
        t.rgb = toQRgb(colourOf(l.trace));
        t.points.reserve(l.points.size());
        for (const auto& [x, y] : l.points) t.points.push_back({x, y});
        out.push_back(std::move(t));
    }
    return out;
}

void drawOverlayTraces(QImage& compDC, const std::vector<OverlayTrace>& traces, const QRect& clip)
{
    raster::Surface out(compDC, clip.intersected(graticuleArea));
    const QRect c = out.clip();
    if (c.isEmpty()) return;
    for (const OverlayTrace& t : traces) {
        // The polyline's segments in turn; one whose box misses the clip covers nothing there.
        for (std::size_t i = 1; i < t.points.size(); ++i) {
            const ScreenPoint a = t.points[i - 1], b = t.points[i];
            if (std::max(a.x, b.x) < c.left() || std::min(a.x, b.x) > c.right() ||
                std::max(a.y, b.y) < c.top() || std::min(a.y, b.y) > c.bottom())
                continue;
            out.line(a, b, t.rgb);
        }
    }
}

} // namespace kamre
