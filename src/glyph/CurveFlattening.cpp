#include "glyph/CurveFlattening.h"
namespace fonted {
float flatnessSum(const CurvePiece&) { return 0; }
void flattenCurve(GlyphState&, Console&, const CurvePiece&) {}
} // namespace fonted
