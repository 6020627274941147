#pragma once
// A font as an SVG font of open paths for single-line text tools: one
// <glyph> for every code that has bytes, its path the moves, polylines and
// cubic curves the editor draws, its advance the width byte. The em is the
// grid: units-per-em 256, the baseline at the bottom of the "H" (or three
// quarters down the grid when there is none), ascent and descent so that grid
// rows 0 to 255 lie between them. Read back by the importer, such a font lands
// on the grid at scale 1 without offset, command for command.
#include <string>
#include <string_view>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

// The SVG text. Adds a note for each glyph the editor would not draw in full.
std::string exportSvgFont(const GlyphTable& table, std::string_view fontName,
                          std::vector<std::string>& notes);

// The grid row the exported font puts its baseline on.
int exportBaseline(const GlyphTable& table);

} // namespace fonted::font
