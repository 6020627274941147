#pragma once
// Draws the current glyph into the grid from the lists the decoding pass
// filled, and writes the "n= l=" status line.
#include "console/Console.h"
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

void renderGlyph(GlyphState& glyphs, Console& console);

} // namespace fonted
