// Arithmetic of the thumb wheel: rib period and count, turning the rib phase, the value a drag
// gives, the limits on the rib sizes and the strokes that make up the face. No painting here.
#pragma once

#include <cstdint>
#include <vector>

namespace kamre::wheel {

// Write rules of the rib sizes: a TrackWidth below 4 becomes 4, a negative TrackDistance 0.
std::int32_t limitTrackWidth(std::int32_t trackWidth);
std::int32_t limitTrackDistance(std::int32_t trackDistance);

// Rib period P = TrackWidth + TrackDistance in pixels. Sizes read from stored settings bypass
// the write rules, so the sum is formed in 64 bits and limited to 1 .. INT32_MAX: every other
// function here can then divide by it safely. For sizes that obey the write rules (P >= 4 and
// no overflow) this is the plain sum.
std::int32_t ribPeriod(std::int32_t trackWidth, std::int32_t trackDistance);

// Ribs drawn beyond the first on a control controlWidth pixels wide: 2 + W / P, rounded to the
// nearest whole number with halves to even. A period below 1 is taken as 1.
std::int32_t ribCount(int controlWidth, std::int32_t period);

// Rib phase after turning the wheel by d pixels: phase + d; if that is negative, P is added
// once; then the remainder of the division by P, with the sign of the dividend. A turn of more
// than one period to the left can therefore leave a negative phase. The result lies in
// -(P - 1) .. P - 1. d is exact within +-2^40 (a step of the wheel is always far smaller) and
// limited to that range beyond it, so the sum never overflows.
std::int32_t turnPhase(std::int32_t phase, std::int64_t d, std::int32_t period);

// A mouse x as a whole pixel, halves to even (saturating at the 32-bit limits).
std::int32_t wholePixel(double x);

// Pixels moved since the previous mouse event of a drag: x - lastX rounded to a whole number,
// halves to even. Because lastX is itself a rounded x, half-pixel positions may give a step that
// differs by one from the difference of the two rounded positions.
std::int32_t dragDistance(double x, std::int32_t lastX);

// The value after a drag of d pixels: slideStep * d + value (formed in 64 bits), then set to
// maximum if above it and afterwards to minimum if below it.
std::int32_t dragValue(std::int32_t value, std::int32_t slideStep, std::int32_t d,
                       std::int32_t minimum, std::int32_t maximum);

// Left edge of rib i (0 .. ribCount): P * (i - 1) + phase, so the first rib starts one period
// left of the phase. 64-bit so that no combination overflows.
std::int64_t ribX(std::int32_t i, std::int32_t period, std::int32_t phase);

// The colours of the face, named after the desktop's system colours they stand for.
enum class FaceColour { Face, Shadow, Light, Dark, White };

// One filled pixel rectangle of the face, in the drawing surface's coordinates, already clipped
// to the surface; width and height are at least 1.
struct FaceStroke {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    FaceColour colour = FaceColour::Face;
    bool operator==(const FaceStroke&) const = default;
};

// What the face drawing needs. W and H are the whole control's size; the drawing surface is
// smaller (it leaves the arrow buttons visible) and clips everything drawn outside it.
struct FaceGeometry {
    int controlWidth = 0;  // W
    int controlHeight = 0; // H
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::int32_t trackWidth = 8;
    std::int32_t trackDistance = 4;
    std::int32_t phase = 0;
    std::int32_t ribCount = 0;
};

// The face as strokes in painting order (later strokes cover earlier ones): the surface
// background in the face colour, the two dark rails at the top, the two light rails at the
// bottom, the face rectangle, then for each rib its four vertical edges and its top and bottom
// lines. Lines leave out their end point, as the desktop's raster lines do; the filled
// rectangle includes both corners.
std::vector<FaceStroke> faceStrokes(const FaceGeometry& geometry);

} // namespace kamre::wheel
