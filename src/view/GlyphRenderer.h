#pragma once
// Draws a decoded glyph onto a screen: its lines, curves and point markers,
// through a grid mapping. The "n= l=" status, when a console is given for it,
// is written on that console before each drawing command, between the
// strokes as they are drawn.
#include <array>
#include <cstddef>
#include <cstdint>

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

// A glyph moved far off by a large offset has segments of thousands of chords
// each, of which a few reach the screen, and every key that redraws it
// flattens them again. The renderer keeps here the segments it flattened alone
// that drew at most LongSegmentLines lines, with those lines and the stack
// entries they wrote: the same segment under the same grid draws the same
// lines again and leaves the same entries (the flattening reads no entry it
// did not write itself), so drawing it again is drawing those lines and
// storing those entries. Plain data, fresh when value-initialised.
inline constexpr int LongSegmentLines = 96;
struct LongSegmentMemory {
    struct Entry {
        CurvePiece segment;
        GridMapping grid;
        std::size_t lineCount;
        std::array<PixelLine, LongSegmentLines> lines;
        // Stack entries 0 .. 4 depth - 1 are the segment's.
        int depth;
        std::array<std::int16_t, 4 * MaxPendingPieces> x, y;
    };
    // Room for every segment of a glyph: a redraw has at most 35 segments
    // that differ, three new points of the 101 each and one more to the
    // points past the list, which are all (-1, -1).
    static constexpr int Size = 40;
    std::array<Entry, Size> entries;
    // Entries 0 .. count - 1 are kept; the next kept replaces entry `next`.
    int count = 0;
    int next = 0;
};

// What a render writes besides the pixels: the subdivision stack the curves
// are flattened on, and the marks of the points whose markers it drew; and,
// when given, the memory of long segments it reads and adds to.
struct RenderScratch {
    SubdivisionStack& subdivisionStack;
    PointMarks& pointMarked;
    LongSegmentMemory* longSegments = nullptr;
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
