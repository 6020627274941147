#include "view/GlyphRedraw.h"

#include "view/GlyphListing.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

// The renderer's status, written on the console: "n= l=" at its place, then
// a new line.
class ConsoleStatus final : public RenderStatus {
  public:
    explicit ConsoleStatus(Console& console) : console_(console) {}
    void status(int points, int byteCount) override {
        moveCursor(console_, StatusRow, StatusColumn);
        printText(console_, "n=");
        printNumber(console_, static_cast<float>(points));
        printText(console_, " l=");
        printNumber(console_, static_cast<float>(byteCount));
        printText(console_, "    ");
        newLine(console_);
    }

  private:
    Console& console_;
};

} // namespace

void listGlyph(Console& console, GlyphView& view, GlyphRecord& record,
               PendingTransform& transform) {
    clearListingArea(console);
    decodeGlyph(record, transform, view.decoding);
    transform = PendingTransform{};
    printListing(console, view.decoding);
}

void drawDecodedGlyph(Console& console, GlyphView& view) {
    view.drawingShown = !view.renderSuppressed;
    if (view.renderSuppressed) {
        view.pointMarked.fill(false);
        return;
    }
    ConsoleStatus status(console);
    renderGlyph(view.decoding, view.grid, console.screen,
                RenderScratch{view.subdivisionStack, view.pointMarked}, &status);
}

void redrawGlyph(Console& console, GlyphView& view, GlyphRecord& record,
                 PendingTransform& transform) {
    listGlyph(console, view, record, transform);
    drawDecodedGlyph(console, view);
}

void fullRedraw(Console& console, GlyphView& view, GlyphRecord& record, PendingTransform& transform,
                int bannerGlyph) {
    drawCodeBanner(console, view.grid, bannerGlyph);
    redrawGlyph(console, view, record, transform);
}

} // namespace fonted
