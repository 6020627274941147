#pragma once
// Draws a decoded glyph onto a screen: its lines, curves and point markers,
// through a grid mapping. The "n= l=" status, when a console is given for it,
// is written on that console before each drawing command, between the
// strokes as they are drawn.
#include <array>

#include "console/Console.h"
#include "glyph/CurveFlattening.h"
#include "glyph/GlyphDecoding.h"
#include "view/GridMapping.h"

namespace fonted {

inline constexpr int LineColour = 6;
inline constexpr int MarkerColour = 14;

// Whether the renderer drew point i's marker (points of a move no command
// draws from, and those after a stop, have none).
using PointMarks = std::array<bool, PointListSize>;

// What a render writes besides the pixels: the subdivision stack the curves
// are flattened on, and the marks of the points whose markers it drew.
struct RenderScratch {
    SubdivisionStack& subdivisionStack;
    PointMarks& pointMarked;
};

// Draws the decoding's commands (nothing when the pass found the glyph empty
// or broken) onto `screen`; every mark is cleared first, then set for each
// marker drawn. Before each drawing command the status, the points used so
// far and the glyph's byte count, is written on `status` when given: "n="
// and " l=" with the numbers at row 21, column 26, then a new line.
void renderGlyph(const GlyphDecoding& decoding, const GridMapping& grid, Screen& screen,
                 RenderScratch scratch, Console* status = nullptr);

// One cubic segment drawn as its chords in LineColour, on `stack`.
void drawCurve(Screen& screen, const GridMapping& grid, SubdivisionStack& stack,
               const CurvePiece& curve);

} // namespace fonted
