#pragma once
// A line of text set in a font, as a plain SVG picture: each character's
// glyph as a stroked path (moves, lines and cubic curves as the editor draws
// them), the next glyph starting the width byte further right. A new line
// character starts a new line 256 units lower. The picture's units are grid
// units, y downwards as on the grid.
#include <string>
#include <string_view>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

inline constexpr int TextLineHeight = 256;
inline constexpr int TextStrokeWidth = 4;

// The SVG text. Characters the font has no glyph for are left out, with a
// note each; throws ToolError when the text is not UTF-8.
std::string setTextSvg(const GlyphTable& table, std::string_view text,
                       std::vector<std::string>& notes);

} // namespace fonted::font
