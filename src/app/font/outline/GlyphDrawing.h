#pragma once
// Glyph code back to strokes: the moves, polylines and curves the editor
// draws for a glyph, read from what its decoding pass extracts; and a whole
// font file's glyphs so drawn, as an outline in grid units, which the
// exporters write and text is set from.
#include <vector>

#include "app/font/outline/Outline.h"
#include "glyph/GlyphTable.h"
#include "glyph/GridEm.h"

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

// True when the pieces have a line or a curve (and not only moves).
bool drawsStrokes(const std::vector<OutlinePiece>& pieces);
inline bool drawsStrokes(const GlyphDrawing& drawing) {
    return drawsStrokes(drawing.pieces);
}

// An outline with the grid's measures and no glyphs: 128 units to the em,
// the origin on OriginColumn, the baseline on BaselineRow and the whole grid
// as the em box (GridEm.h), so that every point keeps its grid coordinates.
OutlineFont gridOutline();

// A glyph that has bytes, as the editor draws it: present, its advance the
// width byte and its pieces the drawing's. Returns false when the editor
// does not draw it in full (GlyphDrawing::complete).
bool drawGlyph(const GlyphRecord& record, OutlineGlyph& glyph);

// Every glyph of the table that has bytes, drawn so, in gridOutline().
OutlineFont drawFont(const GlyphTable& table);

} // namespace fonted::font
