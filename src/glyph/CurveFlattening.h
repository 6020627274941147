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

// Receives the chords of a segment one at a time, in drawing order, as end
// points in glyph units (reals).
class ChordSink {
  public:
    virtual void chord(float x0, float y0, float x3, float y3) = 0;

  protected:
    ~ChordSink() = default;
};

// The same subdivision as flattenCurve, with every chord handed to `sink`
// instead of drawn; flattenCurve draws through it.
void flattenCurve(SubdivisionStack& stack, const CurvePiece& curve, ChordSink& sink);

} // namespace fonted
