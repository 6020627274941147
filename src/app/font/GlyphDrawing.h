#pragma once
// Glyph code back to strokes: the moves, polylines and curves the editor
// draws for a glyph, read from what its decoding pass extracts.
#include <vector>

#include "app/font/Outline.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

struct GlyphDrawing {
    // Moves, polylines and curves in grid units, as the renderer draws them;
    // a polyline of no points (the pen marker) is left out.
    std::vector<OutlinePiece> pieces;
    // False when the editor does not draw the glyph in full: it shows it as
    // empty (no move at byte 2, or a move that breaks the length rule), or
    // the drawing stops before the end byte, at a stop or inert byte or at a
    // command whose points the pass could not read.
    bool complete = true;
};

// The drawing of the glyph, from the decoding pass over a copy of the record
// (slots beyond the byte count included, as the pass may read them).
GlyphDrawing glyphDrawing(const GlyphRecord& record);

// True when the drawing has a line or a curve (and not only moves).
bool drawsStrokes(const GlyphDrawing& drawing);

} // namespace fonted::font
