/*
 * Runs one decoding, kept in the view, through the listing and then the drawing; drawing alone
 * repeats the last one decoded.
 */
#include "view/GlyphRedraw.h"

#include "view/GlyphListing.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted {

void listGlyph(Console& console, GlyphView& view, GlyphRecord& record,
               PendingTransform& transform) {
    clearListingArea(console);
    decodeGlyph(record, transform, view.decoding);
    // Used up here, so the next redraw does not apply it again.
    transform = PendingTransform{};
    printListing(console, view.decoding);
}

void drawDecodedGlyph(Console& console, GlyphView& view) {
    view.drawingShown = !view.renderSuppressed;
    if (view.renderSuppressed) {
        // renderGlyph, which clears the marks itself, is skipped here, so marks from an earlier
        // drawing would remain.
        view.pointMarked.fill(false);
        return;
    }
    renderGlyph(view.decoding, view.grid, console.screen,
                RenderScratch{view.subdivisionStack, view.pointMarked, &view.longSegments},
                &console);
}

void redrawGlyph(Console& console, GlyphView& view, GlyphRecord& record,
                 PendingTransform& transform) {
    // The listing comes first because a long one scrolls the whole screen and would carry the
    // strokes up.
    listGlyph(console, view, record, transform);
    drawDecodedGlyph(console, view);
}

void fullRedraw(Console& console, GlyphView& view, GlyphRecord& record, PendingTransform& transform,
                int bannerGlyph) {
    drawCodeBanner(console, view.grid, bannerGlyph);
    redrawGlyph(console, view, record, transform);
}

} // namespace fonted
