#pragma once
// Strokes fitted to the grid. A stroke (a move and what is drawn after it
// up to the next move) with a point more than one em outside the glyph's em
// box is left out whole: a stray stroke far from the letter would otherwise
// stand for the glyph. The strokes that are left and reach beyond the
// grid's edges are cut at the edges: their lines are clipped there, and a
// curve that leaves the grid is flattened into lines within a tenth of a
// grid unit first. A glyph that lies within the grid (to the half unit its
// rounding allows) comes back as it was, piece for piece.
#include <vector>

#include "app/font/outline/Outline.h"

namespace fonted::font {

// A box on the grid, in grid units.
struct GridBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct ClippedGlyph {
    std::vector<OutlinePiece> pieces;
    int strokesLeftOut = 0;
    double leftOutBy = 0;         // how far the furthest point lay outside the em box, grid units
    const char* leftOutSide = ""; // on which side: "left of", "right of", "above", "below"
    int strokesCut = 0;
    double cutBy = 0;         // how far the furthest cut point lay beyond the grid
    const char* cutSide = ""; // "left of", "right of", "above", "below"
};

// The pieces (in grid units) fitted to the grid; `em` is the grid units of
// an em, the distance beyond the em box at which a stroke is left out.
ClippedGlyph fitToGrid(std::vector<OutlinePiece> pieces, const GridBox& emBox, double em);

} // namespace fonted::font
