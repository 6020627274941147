#pragma once
// An imported font on its way into the glyph table: placed on the grid as a
// whole, every glyph encoded, the glyphs that had to be simplified reported.
#include <string>
#include <vector>

#include "app/font/Outline.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

// Fills glyphs 0..123 of the table (glyph 124 and the codes the font has no
// glyph for are left empty) and adds one line to the notes for every glyph
// that was simplified to fit.
void encodeFont(const OutlineFont& font, GlyphTable& table, std::vector<std::string>& notes);

// A font name as the font file stores it: at most 255 characters, each a
// printable ASCII character (others become '_').
std::string fontFileName(const std::string& name);

} // namespace fonted::font
