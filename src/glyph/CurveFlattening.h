#pragma once
// One cubic Bezier segment drawn as a chain of chords, split adaptively at its
// parameter midpoint on an explicit stack (no recursion). Chords come out from
// P3 back towards P0.
#include "console/Console.h"
#include "glyph/GlyphState.h"

namespace fonted {

struct CurvePiece {
    float x0, x1, x2, x3;
    float y0, y1, y2, y3;
};

// |x1 - x2| + |x0 - x1| + |x2 - x3| + |y0 - y1| + |y1 - y2| + |y2 - y3|,
// summed in that order in single precision.
float flatnessSum(const CurvePiece& piece);

void flattenCurve(GlyphState& glyphs, Console& console, const CurvePiece& curve);

} // namespace fonted
