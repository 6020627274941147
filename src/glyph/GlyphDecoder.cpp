#include "glyph/GlyphDecoder.h"
#include "glyph/GlyphRenderer.h"
namespace fonted {
void decodeGlyph(GlyphState&, Console&) {}
void redrawGlyph(GlyphState& glyphs, Console& console) {
    decodeGlyph(glyphs, console);
    renderGlyph(glyphs, console);
}
void listByte(Console&, ListingState&, std::int16_t, int) {}
ShortText cellText(std::int16_t) { return {}; }
} // namespace fonted
