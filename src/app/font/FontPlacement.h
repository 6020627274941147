#pragma once
// An imported font on its way into the glyph table. First, where the whole
// font lands on the 256 x 256 grid: one scale and one offset
// for every glyph, so that the glyphs keep their relative sizes and share one
// baseline. The scale is the largest that fits the font into 0..255 with its
// aspect kept: the strokes of every glyph, the advances (so that no width byte
// is cut off) and the font's vertical band, measured from x = 0 (the glyphs'
// origin) or the leftmost stroke, whichever lies further left.
//
// A font whose band is exactly 255 units high and whose strokes and advances
// lie within x 0..255 is therefore placed with scale 1 and no horizontal
// offset: its coordinates are grid units already.
//
// Then every glyph, placed there, is encoded (see GlyphEncoder.h), and the
// glyphs that had to be simplified are reported.
#include <string>
#include <vector>

#include "app/font/Outline.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

struct FontPlacement {
    double scale = 1;
    double left = 0; // source x that lands on grid x 0
    double top = 0;  // source y that lands on grid y 0
};

FontPlacement placeFont(const OutlineFont& font);

inline OutlinePoint onGrid(const FontPlacement& placement, OutlinePoint point) {
    return {(point.x - placement.left) * placement.scale,
            (point.y - placement.top) * placement.scale};
}

// Fills glyphs 0..123 of the table (glyph 124 and the codes the font has no
// glyph for are left empty) and adds one line to the notes for every glyph
// that was simplified to fit.
void encodeFont(const OutlineFont& font, GlyphTable& table, std::vector<std::string>& notes);

} // namespace fonted::font
