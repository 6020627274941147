/*
 * Maps every glyph position to pixel (0, 0); rendering leaves state and console untouched.
 */
#include "glyph/GlyphRenderer.h"
namespace fonted {
PixelPoint glyphToPixel(const GridMapping&, float, float) { return {0, 0}; }
void renderGlyph(GlyphState&, Console&) {}
} // namespace fonted
