#pragma once
// Choosing a glyph by its character code (F1) and copying one onto the glyph
// on the screen (F2).
#include <string_view>

#include "console/Console.h"
#include "glyph/GlyphTable.h"
#include "shell/Session.h"
#include "view/GridMapping.h"

namespace fonted {

// The numeric entry field on row 23. Returns the number spelled by the digits
// typed, saturated at a value above any glyph code.
int enterNumber(Console& console, std::string_view prompt);
// True when a glyph was chosen (currentGlyph set, banner drawn in the frame
// of `grid`), false when the entry was abandoned with a code below 32.
bool askGlyphCode(Console& console, Session& session, const GridMapping& grid);
// Copies the record of currentGlyph onto that of otherGlyph.
void getGlyph(GlyphTable& table, const Session& session);

} // namespace fonted
