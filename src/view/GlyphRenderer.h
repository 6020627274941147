#pragma once
// Draws the current glyph into the grid from the lists the decoding pass
// filled, and writes the "n= l=" status line.
#include "console/Console.h"
#include "glyph/CurveFlattening.h"
#include "glyph/GlyphState.h"

namespace fonted {

inline constexpr int LineColour = 6;
inline constexpr int MarkerColour = 14;

struct PixelPoint {
    int x;
    int y;
};

// Pixel of a glyph point: (gridOriginX + gridScaleX * X, gridOriginY +
// gridScaleY * Y), each rounded halves to even.
PixelPoint glyphToPixel(const GridMapping& grid, float x, float y);

// Draws the lists of the last decoding pass (nothing while renderSuppressed,
// or when the pass found the glyph empty or broken) and records in
// drawingShown whether it was drawn, in pointMarked which points' markers.
void renderGlyph(GlyphState& glyphs, Console& console);

// One cubic segment drawn as its chords in LineColour, on the subdivision
// stack of `glyphs`.
void drawCurve(GlyphState& glyphs, Console& console, const CurvePiece& curve);

} // namespace fonted
