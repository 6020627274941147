#pragma once
// A font file as an .lff font (see LffImport.h): a glyph for every code that
// has bytes (but 127, which the importer does not read), under the Unicode
// value of its character, each polyline one line; curves are flattened
// within a tenth of a grid unit. Coordinates are the grid's taken back to
// the format's units (12 to the em, GridEm.h), exactly: every grid unit is
// 0.09375 units. The format gives a glyph no advance of its own, only its
// rightmost point plus the font's letter spacing: the letter spacing
// written is the one most glyphs' width bytes agree with, the word spacing
// the space's width, so that the import of the export gives back every
// width that agrees, and a note names the glyphs that do not.
#include <string>
#include <string_view>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

std::string exportLffFont(const GlyphTable& table, std::string_view fontName,
                          std::vector<std::string>& notes);

} // namespace fonted::font
