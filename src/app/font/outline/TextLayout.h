#pragma once
// A text laid out in a font's glyphs, the one layout every picture of text
// uses: each glyph's origin is the one before's advance further right, plus
// the letter spacing between two glyphs of a line; a new line character
// starts a new line one line height lower, its origin back at x = 0. A
// character the font has no glyph for takes no room and is listed as missing.
// Positions are in the font's units from the first line's origin, y
// downwards.
#include <functional>
#include <string_view>
#include <vector>

#include "app/font/outline/Outline.h"

namespace fonted::font {

struct PlacedGlyph {
    const OutlineGlyph* glyph = nullptr;
    double x = 0; // of its origin
};

struct TextLine {
    double baseline = 0;
    double end = 0; // the pen after the last glyph's advance: the line's width
    std::vector<PlacedGlyph> glyphs;
};

struct LaidText {
    std::vector<TextLine> lines;   // one more than the text has new lines
    std::vector<char32_t> missing; // characters left out, in the text's order
};

// The glyph a character is set in, or nullptr when the font has none.
using GlyphLookup = std::function<const OutlineGlyph*(char32_t)>;

LaidText layOutText(std::u32string_view text, const GlyphLookup& lookup, double lineHeight,
                    double letterSpacing);

// The glyph of a font file's code for the character (CharacterCodes.h), or
// else the font's glyph of that character beyond the codes, when the font
// has it.
GlyphLookup glyphsByCode(const OutlineFont& font);

} // namespace fonted::font
