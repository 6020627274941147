/*
 * Chains the steps that show the current glyph; decoding refills the lists the renderer reads, so
 * it must run before drawing.
 */
#include "view/GlyphRedraw.h"

#include "glyph/GlyphDecoding.h"
#include "view/GlyphListing.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted {

void listGlyph(GlyphState& glyphs, Console& console) {
    // Also homes the cursor, from which printListing starts.
    clearListingArea(console);
    const GlyphDecoding decoding = decodeCurrentGlyph(glyphs);
    printListing(console, decoding);
}

void redrawGlyph(GlyphState& glyphs, Console& console) {
    listGlyph(glyphs, console);
    renderGlyph(glyphs, console);
}

void fullRedraw(Console& console, GlyphState& glyphs) {
    drawCodeBanner(console, glyphs);
    redrawGlyph(glyphs, console);
}

} // namespace fonted
