/*
 * Instantiates the header's subdivision template for sinks known only as ChordSink.
 */
#include "glyph/CurveFlattening.h"

namespace fonted {

void flattenCurve(SubdivisionStack& stack, const CurvePiece& curve, ChordSink& sink) {
    flattenCurveInto(stack, curve, sink);
}

} // namespace fonted
