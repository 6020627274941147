#pragma once
// Redrawing the glyph on the screen: the decoding pass, its listing and its
// drawing, in that order; and the full redraw, which draws the frame and the
// banner first. The view keeps the decoding the listing and the drawing show.
#include "console/Console.h"
#include "glyph/GlyphDecoding.h"
#include "view/GlyphView.h"

namespace fonted {

// Clears the listing area, runs the decoding pass over `record` with
// `transform` pending (then clears the transform) into the view's decoding,
// and prints its listing.
void listGlyph(Console& console, GlyphView& view, GlyphRecord& record, PendingTransform& transform);

// Draws the view's decoding on the console's screen, writing the status line
// as it goes, unless the view suppresses the drawing; records whether it was
// drawn, and which points' markers.
void drawDecodedGlyph(Console& console, GlyphView& view);

// listGlyph, then drawDecodedGlyph.
void redrawGlyph(Console& console, GlyphView& view, GlyphRecord& record,
                 PendingTransform& transform);

// drawCodeBanner for record `bannerGlyph`, then redrawGlyph.
void fullRedraw(Console& console, GlyphView& view, GlyphRecord& record, PendingTransform& transform,
                int bannerGlyph);

} // namespace fonted
