#pragma once
// SVG fonts: a <font> (its horiz-adv-x the default advance), its <font-face>
// (units-per-em the em, 1000 when not given; ascent and descent the em box
// every glyph shares, 0.8 and 0.2 em when not given) and its <glyph>
// elements (unicode, horiz-adv-x, d). The glyphs for the codes 32 to 155 are
// those of the characters ASCII and code page 437 put there; the first glyph
// of a character wins, and glyphs of several characters are left out.
#include <string>
#include <string_view>
#include <vector>

#include "app/font/Outline.h"

namespace fonted::font {

// The font in its own units with y turned downwards (SVG fonts grow upwards
// from the baseline). Throws ToolError on XML that is not well formed, a
// document without a <font>, path data or numbers that cannot be read, and a
// font with no glyph for any of the codes.
OutlineFont readSvgFont(std::string_view text, const std::string& fileName,
                        std::vector<std::string>& notes);

} // namespace fonted::font
