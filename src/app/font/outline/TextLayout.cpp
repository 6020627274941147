/*
 * Places glyphs along lines by moving a pen, asking a lookup for each character but the new line,
 * and provides such a lookup over a font's two glyph stores. The pen is the `end` of the last
 * line.
 */
#include "app/font/outline/TextLayout.h"

#include <algorithm>

#include "app/font/outline/CharacterCodes.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

LaidText layOutText(std::u32string_view text, const GlyphLookup& lookup, double lineHeight,
                    double letterSpacing) {
    LaidText laid;
    laid.lines.emplace_back();
    bool lineStart = true;
    for (char32_t character : text) {
        TextLine& line = laid.lines.back();
        if (character == '\n') {
            // Read before the new line is added, since growing the vector can leave `line`
            // dangling.
            const double baseline = line.baseline + lineHeight;
            laid.lines.emplace_back().baseline = baseline;
            lineStart = true;
            continue;
        }
        const OutlineGlyph* glyph = lookup(character);
        if (glyph == nullptr) {
            laid.missing.push_back(character);
            continue;
        }
        // Advances of 10 and 12 with a spacing of 2 put the origins at 0 and 12 and the end at 24.
        if (!lineStart) line.end += letterSpacing;
        lineStart = false;
        line.glyphs.push_back({glyph, line.end});
        line.end += glyph->advance;
    }
    return laid;
}

GlyphLookup glyphsByCode(const OutlineFont& font) {
    // Holds a reference, so the font has to outlive the lookup.
    return [&font](char32_t character) -> const OutlineGlyph* {
        const int code = codeForCharacter(character);
        if (code >= FirstCode) {
            const OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(code - FirstCode)];
            if (glyph.present) return &glyph;
        }
        // The search relies on `more` being sorted by character.
        const auto more = std::lower_bound(
            font.more.begin(), font.more.end(), character,
            [](const CharacterGlyph& glyph, char32_t c) { return glyph.character < c; });
        if (more != font.more.end() && more->character == character && more->glyph.present)
            return &more->glyph;
        return nullptr;
    };
}

} // namespace fonted::font
