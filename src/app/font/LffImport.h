#pragma once
// Single-line CAD fonts in the .lff text format. A header of "# Key: value"
// lines (LetterSpacing and WordSpacing among them), then the glyphs, each
// under a "[XXXX]" (or "[#XXXX]") line giving its Unicode value in hex and,
// after it, the character itself. Every following line is one polyline,
// vertices "x,y" separated by ';' (y grows upwards from the baseline; a
// vertex "x,y,A<bulge>" is reached by an arc from the one before, its bulge
// the tangent of a quarter of the angle it turns through, positive
// anticlockwise), or "C<hex>", which draws the glyph of that Unicode value
// in place. Capital letters are 9 units high.
#include <string>
#include <string_view>
#include <vector>

#include "app/font/Outline.h"

namespace fonted::font {

// The measures of an .lff font: 12 units to the em (capitals 0.75 em high),
// and the em box from 3 units below the baseline to 9 above it.
inline constexpr int LffUnitsPerEm = 12;
inline constexpr int LffEmTop = -9; // y downwards, as in an OutlineFont
inline constexpr int LffEmBottom = 3;
// Coordinates beyond this size, in units, make a line malformed.
inline constexpr double LffCoordinateLimit = 1e6;

// The font in its units, y turned downwards, for the codes 32 to 126 and 128
// to 155 (the characters of ASCII and code page 437). Polylines stay
// polylines, arcs become cubic curves within a tenth of a grid unit and
// references are drawn in place. Each glyph's advance is its rightmost
// point as drawn on the grid (vertices and the arcs' bulges, after any
// simplification) plus the letter spacing in whole grid units; any glyph's
// that draws nothing, the space's, is the word spacing. The first definition of a character is the
// one used. A malformed line (a broken, non-finite or too large number, a
// reference to the glyph itself, to a glyph that refers back to it or to
// none at all, or one that would make the glyph too large) is left out
// with a note naming its line. Throws ToolError when no glyph for those
// codes draws anything.
OutlineFont readLffFont(std::string_view text, const std::string& fileName,
                        std::vector<std::string>& notes);

} // namespace fonted::font
