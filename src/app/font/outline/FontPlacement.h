#pragma once
// An imported font on its way into the glyph table. First, where the whole
// font lands on the grid: the scale that makes the source's em
// GridUnitsPerEm grid units, the glyphs' origin on OriginColumn and the
// baseline on BaselineRow (see GridEm.h). Nothing in the font changes that:
// one scale and place for every glyph of every font.
//
// Then every glyph, placed there, is fitted to the grid: a stroke with a
// point more than one em outside the em box (a stray stroke) is left out
// (but for fonts this tool exported, whose strokes are the grid's own),
// and strokes that reach beyond the grid's edges are cut there. Each glyph
// is encoded (see GlyphEncoder.h), and the glyphs that were cut, lost
// strokes or had to be simplified are reported.
#include <array>
#include <string>
#include <vector>

#include "app/font/outline/Outline.h"
#include "glyph/GlyphTable.h"
#include "glyph/GridEm.h"

namespace fonted::font {

struct FontPlacement {
    double scale = 1;    // grid units per source unit
    double baseline = 0; // source y that lands on BaselineRow
    double origin = 0;   // source x that lands on OriginColumn
};

FontPlacement placeFont(const OutlineFont& font);

inline OutlinePoint onGrid(const FontPlacement& placement, OutlinePoint point) {
    return {OriginColumn + (point.x - placement.origin) * placement.scale,
            BaselineRow + (point.y - placement.baseline) * placement.scale};
}

// Fills glyphs 0..123 of the table (glyph 124 and the codes the font has no
// glyph for are left empty) and adds one line to the notes for every glyph
// that lost or had cut strokes or was simplified to fit. The notes name each
// glyph by its code and the character CharacterCodes.h gives it, or, when
// `characters` is given, the one it holds there (index = code - 32).
void encodeFont(OutlineFont font, GlyphTable& table, std::vector<std::string>& notes,
                const std::array<char32_t, FileGlyphCount>* characters = nullptr);

} // namespace fonted::font
