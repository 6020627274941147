#pragma once
// Glyph code from strokes on the grid. Each pen-up starts a move; straight
// runs become polylines of at most 32 points (a longer run goes on in the
// next polyline from the same point); cubic runs become curve commands of at
// most 31 segments; the glyph ends in the end byte. The result always passes
// the decoding pass untouched and is drawn in full: at most 202 bytes, every
// point read, every move within the length rule. A glyph that would not fit
// is simplified until it does: straight runs lose points one at a time,
// always the one whose loss moves the drawing least, so the tolerance grows
// only as far as needed and no more points go than it takes; if that is not
// enough, curves are flattened into straight runs that are thinned the same
// way, and as a last resort the smallest strokes are left out.
#include <cstdint>
#include <vector>

#include "app/font/outline/Outline.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

// The longest glyph the decoding pass reads in full: its last point in slots
// 200 and 201, the end byte in slot 202.
inline constexpr int MaxDrawnGlyphBytes = LastPointSlot + 2;

struct EncodedGlyph {
    std::vector<std::int16_t> bytes; // byte 1 (the width) to the end byte
    // What making it fit cost; all zero when it fitted as it was.
    bool simplified = false;
    int bytesBefore = 0; // bytes without simplification
    double error = 0;    // largest distance, in grid units, of the drawing from the source
    bool curvesFlattened = false;
    int strokesDropped = 0;
};

// Encodes a glyph whose points are in grid units (0..255; values outside are
// brought to the nearest edge). The width is in grid units too. Command for
// command: each piece becomes exactly one command (pieces longer than one
// command allows are split) and nothing is merged or dropped, as long as
// that fits; otherwise, and always when not asked for, runs of one kind are
// merged, repeated points and moves that land on the pen are dropped, and
// moves with nothing drawn after them are left out.
EncodedGlyph encodeGlyph(const std::vector<OutlinePiece>& pieces, double width,
                         bool commandForCommand);

// True when the decoding pass leaves these bytes (width first) as they are and
// draws every command: the move at byte 2, every move within the length rule,
// every point's x byte within the glyph and at slot 200 or below, only move,
// polyline and curve commands, and the end byte as the last byte.
bool decodesUnchanged(const std::vector<std::int16_t>& bytes);

} // namespace fonted::font
