// The screen: surfaces, colour update, graticule, composition and marker labels.
#include "display/Screen.h"

#include "display/Raster.h"
#include "util/Rounding.h"

#include <QPainter>
#include <algorithm>
#include <optional>

namespace kamre {

namespace {

// Keeps the surfaces, drawing objects and trace buffers of one screen, composes them into compDC
// and moves the graticule area from there into the window's picture. colorupdate rebuilds colours,
// traces and graticule; draw then composes, and the changed areas it returns tell copyToPicture
// what to move. Changes to surfaces or drawing objects outside draw raise m_sceneGeneration, which
// draw hands to the fast composer. The helper here turns a label position into volts: screenTop
// 20, labelTop 169 and 0.5 pixels per mV put the arrow 100 pixels above the centre, which gives
// 0.2 V.
double markerVolts(std::int32_t screenTop, std::int32_t labelTop, double pxPerMv)
{
    if (pxPerMv == 0.0) return 0.0;
    // The label's arrow lies 7 pixels below its top.
    return static_cast<double>((screenTop + centreRow) - (labelTop + 7)) / pxPerMv / 1000.0;
}

} // namespace

MarkerLabels markerLabels(const InstrumentState& st, const ScreenInputs& in, int picW)
{
    MarkerLabels m;
    m.ofsetch1 = markerVolts(st.screenTop, in.ch1textPixelTop, st.pxPerMvCH1);
    m.ofsetch2 = markerVolts(st.screenTop, in.ch2textPixelTop, st.pxPerMvCH2);

    const bool trig1 = in.trigsource == QLatin1String("TRIG1");
    const bool trig2 = in.trigsource == QLatin1String("TRIG2");
    if (trig1 || trig2) {
        const std::int16_t level = trig1 ? st.trigpos1 : st.trigpos2;
        const double pxPerCode = trig1 ? st.pxPerCodeCH1 : st.pxPerCodeCH2;
        const double inputFactor = trig1 ? st.inputFactorCH1 : st.inputFactorCH2;
        const std::int32_t labelTop = trig1 ? in.ch1textPixelTop : in.ch2textPixelTop;
        // A level above 2048 makes the first term negative and so moves the marker up from the
        // channel's own label: level 2148 at 0.25 pixels per code and factor 1 lies 50 pixels
        // higher.
        const std::int32_t top =
            toInt32Even((2048 - level) * 2 * pxPerCode * inputFactor + labelTop);
        m.trigMarker = true;
        m.trigertextTop = std::clamp(top, st.screenTop - 6, st.screenTop + 506);
        m.trigertextLeft = picW - st.screenLeft + 1;
        m.trlevelmv =
            QString::number(toInt32Even((level - 2048) * inputFactor)) + QStringLiteral("mV");
    }

    m.ch1textLeft = st.screenLeft - in.chTextWidth - 1;
    m.ch2textLeft = m.ch1textLeft;
    return m;
}

Screen::Screen(int picW, int picH, Composer composer)
    : m_picW(picW), m_picH(picH), m_composerKind(composer), m_surfaces(makeSurfaces(picW, picH))
{}

void Screen::ClearTrace(std::int16_t Channel)
{
    // Leaves before the generation is raised, so an ignored channel number does not make the fast
    // composer start anew.
    if (Channel != 1 && Channel != 2) return;
    ++m_sceneGeneration;
    clearTrace(m_surfaces.traceDC[Channel == 1 ? 0 : 1], m_objects.brushBgnd);
}

void Screen::colorupdate(const InstrumentState& st, const ScreenInputs& in)
{
    ++m_sceneGeneration;
    // Must come before the ClearTrace calls, which fill with the brushBgnd made here.
    m_objects = makeDrawingObjects(st);
    // Index 0 converts the whole trace and also resets every history row to it, so older sweeps
    // are gone after a colour update.
    m_traces.refreshCH1(st, 0);
    m_traces.refreshCH2(st, 0);
    m_traces.calcPersistColors(st);
    ClearTrace(1);
    ClearTrace(2);
    makegrid(st, in);
}

void Screen::makegrid(const InstrumentState& st, const ScreenInputs& in)
{
    ++m_sceneGeneration;
    drawGrid(m_surfaces.gridDC, st, in.gridenable);
}

DrawResult Screen::draw(const InstrumentState& st, const ScreenInputs& in, std::uint8_t mask)
{
    DrawResult result;
    if (drawSuppressed(st)) return result;
    // The fast composition knows nothing of the overlay traces: it composes again where they
    // moved since compDC got them (everything when they changed more), and they are drawn
    // again over all that it composed.
    const bool overlays = !m_overlayTraces.empty();
    if (m_composerKind == Composer::Plain) {
        composeScreen(st, in, mask, m_traces, m_objects, m_surfaces);
        result.changed.all = true;
    } else {
        ChangedAreas moved;
        if (m_overlayTraces != m_overlaysDrawn)
            moved = overlayTraceChanges(m_overlaysDrawn, m_overlayTraces);
        result.changed = m_composer.compose(st, in, mask, m_traces, m_objects, m_surfaces,
                                            m_sceneGeneration, moved);
    }
    if (overlays) {
        const QRect whole(0, 0, graticuleWidth, graticuleHeight);
        if (result.changed.all)
            drawOverlayTraces(m_surfaces.compDC, m_overlayTraces, whole);
        else
            for (int i = 0; i < result.changed.count; ++i)
                drawOverlayTraces(m_surfaces.compDC, m_overlayTraces,
                                  result.changed.rects[std::size_t(i)]);
    }
    if (m_overlaysDrawn != m_overlayTraces) m_overlaysDrawn = m_overlayTraces;
    result.drawn = true;
    if (mask & DrawMarkerLabels) result.markerLabels = markerLabels(st, in, m_picW);
    return result;
}

void Screen::copyToPicture(QImage& picture, const InstrumentState& st) const
{
    ChangedAreas all;
    all.all = true;
    copyToPicture(picture, st, all);
}

QRect Screen::copyToPicture(QImage& picture, const InstrumentState& st,
                            const ChangedAreas& changed) const
{
    const QPoint at(st.screenLeft, st.screenTop);
    const QRect whole(0, 0, graticuleWidth, graticuleHeight);
    const QRect* from = changed.all ? &whole : changed.rects.data();
    const int count = changed.all ? 1 : changed.count;
    // A picture of another format than 32 bits is painted on, with one painter.
    std::optional<QPainter> painter;
    // Starts null; uniting a null rectangle with another gives the other, so no areas at all yield
    // an empty result.
    QRect dirty;
    for (int i = 0; i < count; ++i) {
        const QRect& r = from[i];
        if (raster::is32Bit(picture)) {
            // Areas are in compDC coordinates: one at (10, 5) lands at (40, 25) when the screen
            // sits at (30, 20).
            raster::copyRect(m_surfaces.compDC, r, picture, at + r.topLeft());
        } else {
            if (!painter) {
                painter.emplace(&picture);
                // Source mode replaces the picture's pixels instead of blending with them.
                painter->setCompositionMode(QPainter::CompositionMode_Source);
            }
            painter->drawImage(at + r.topLeft(), m_surfaces.compDC, r);
        }
        dirty |= r.translated(at);
    }
    // This is one bounding box, so it can include unchanged pixels lying between separate areas.
    return dirty.intersected(picture.rect());
}

QImage Screen::makePicture(int width, int height, QPoint at) const
{
    return pictureFor(m_surfaces, width, height, at);
}

void Screen::copyToPicture(QPainter& painter, const InstrumentState& st) const
{
    const QRect target(st.screenLeft, st.screenTop, graticuleWidth, graticuleHeight);
    painter.save();
    // Intersecting keeps a clip the caller has set in force; save and restore give the painter
    // back with its own clip and mode.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target.topLeft(), m_surfaces.compDC,
                      QRect(0, 0, graticuleWidth, graticuleHeight));
    painter.restore();
}

} // namespace kamre
