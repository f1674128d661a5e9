// The nearest of a list of steps (time bases, volts per division) on a logarithmic scale.
#pragma once

#include "remote/ScpiError.h"

#include <span>

namespace kamre::remote {

struct NearestStep {
    int index = -1; // into the list; -1 with an error
    ScpiError error = ScpiError::None;
};

// The index of the step nearest to value on a logarithmic scale: between two neighbouring steps
// a and b (a < b) the boundary is their geometric middle sqrt(a * b), which itself takes b; a
// step takes itself. steps are positive and distinct, in any order. A value below the smallest
// or above the largest step by more than one part in 1e9 (room for a step that was computed
// rather than written), zero, negative or not finite, gives -222 "Data out of range"; so does
// an empty list.
NearestStep nearestLogStep(double value, std::span<const double> steps);

} // namespace kamre::remote
