#pragma once
// Redrawing the current glyph: the decoding pass, its listing and its
// drawing, in that order; and the full redraw, which draws the frame and the
// banner first.
#include "console/Console.h"
#include "glyph/GlyphState.h"

namespace fonted {

// Clears the listing area, runs the decoding pass over the current glyph
// (applying and clearing the pending transform) and prints its listing.
void listGlyph(GlyphState& glyphs, Console& console);

// listGlyph, then renderGlyph.
void redrawGlyph(GlyphState& glyphs, Console& console);

// drawCodeBanner, then redrawGlyph.
void fullRedraw(Console& console, GlyphState& glyphs);

} // namespace fonted
