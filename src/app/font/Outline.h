#pragma once
// A font as strokes in its own units, before it is placed on the grid: what
// the importers read and the glyph encoder writes glyph code from. Each glyph
// is a list of pieces in drawing order; a piece is one command of the source
// (a pen-up move, a run of straight lines, a run of cubic segments), so that
// a source written command for command can be encoded command for command.
//
// Coordinates grow to the right and downwards; x = 0 is the glyph's origin.
#include <array>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

struct OutlinePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

enum class PieceKind {
    Move,  // one point: the pen goes there without drawing
    Lines, // straight segments from the pen through each point
    Curves // cubic segments from the pen, three points each (two controls, the end)
};

struct OutlinePiece {
    PieceKind kind = PieceKind::Move;
    std::vector<OutlinePoint> points;
};

struct OutlineGlyph {
    bool present = false; // the source has a glyph for this code
    double advance = 0;   // distance from this glyph's origin to the next one's
    std::vector<OutlinePiece> pieces;
};

struct OutlineFont {
    // Index = character code - 32, for the codes a font file holds.
    std::array<OutlineGlyph, FileGlyphCount> glyphs;
    // A vertical band the placement must hold besides the strokes (the em box
    // of an SVG font: from its ascent above the baseline to its descent below).
    bool hasBand = false;
    double bandTop = 0;
    double bandBottom = 0;
    // The source was written command for command from glyph code (an
    // exported font): each piece becomes one command, nothing is merged.
    bool commandForCommand = false;
};

} // namespace fonted::font
