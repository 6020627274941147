#pragma once
// A font as an SVG font of open paths for single-line text tools: one
// <glyph> for every code that has bytes, its path the moves, polylines and
// cubic curves the editor draws, its advance the width byte; a glyph that
// draws nothing (the space) has no path at all. The em is the grid's
// (GridEm.h): units-per-em 128, the origin at x = 0 and the baseline at
// y = 0, that is grid column 64 and grid row 176, with ascent and descent so
// that grid rows 0 to 255 lie between them. Read back by the importer, such
// a font lands on the grid where it came from, command for command.
#include <string>
#include <string_view>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

// The SVG text. Adds a note for each glyph the editor would not draw in full.
std::string exportSvgFont(const GlyphTable& table, std::string_view fontName,
                          std::vector<std::string>& notes);

} // namespace fonted::font
