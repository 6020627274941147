#pragma once
// A text set in a font, as a plain SVG picture: each character's glyph as a
// stroked path (moves, lines and cubic curves as the editor draws them), the
// next glyph's origin its advance (the width byte) and the letter spacing
// further right; a new line character starts a new line one line height
// lower. Glyphs that draw nothing (the space) write no path. The picture's
// own units are grid units (GridEm.h: 128 to the em), its y downwards, the
// first line's origin at (0, 0); its width and height give the em the size
// asked for. Its box holds every line's advances from the origin to the last
// glyph and from the ascent to the descent of the em box (0.8 and 0.2 em),
// and every stroke with its round caps and joins and a margin beyond them,
// so that nothing drawn is ever cut off.
#include <string>
#include <string_view>
#include <vector>

#include "app/font/FontSet.h"

namespace fonted::font {

inline constexpr double TextStrokeWidth = 4; // grid units
// Room the box leaves beyond each stroke's round end, in grid units.
inline constexpr double TextMargin = 1;
inline constexpr double TextAscent = 0.8; // em
inline constexpr double TextDescent = 0.2;

struct TextLayout {
    double lineHeight = 1.25;     // em, from one baseline to the next
    double spacing = 0;           // em added after every glyph but the last of a line
    double emSize = 128;          // the em's length in `unit`: one pixel a grid unit
    std::string_view unit = "px"; // of emSize: px, mm, cm, in, pt or pc
};

// A length with its unit ("10mm", "48px", "0.5in"): the number and the unit;
// false when it is not a positive finite number of at most a million
// followed by one of the units.
bool parseLength(std::string_view text, double& value, std::string_view& unit);

// The SVG text. Characters the font has no glyph for are left out, with a
// note each; throws ToolError when the text is not UTF-8.
std::string setTextSvg(const TextFont& font, std::string_view text, const TextLayout& layout,
                       std::vector<std::string>& notes);

} // namespace fonted::font
