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
//
// The same layout, for machines: each stroke a polyline in millimetres, y
// upwards, the first line's origin at (0, 0), curves as chords within a
// tolerance.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/font/machine/PenPath.h"
#include "app/font/outline/TextLayout.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

inline constexpr double TextStrokeWidth = 4; // grid units
// Room the box leaves beyond each stroke's round end, in grid units.
inline constexpr double TextMargin = 1;
inline constexpr double TextAscent = 0.8; // em
inline constexpr double TextDescent = 0.2;
// A hairline: the thinnest line, the same on the page at every size.
inline constexpr double HairlineInches = 0.001;

// The length of a unit in millimetres: px (a 96th of an inch), mm, cm, in,
// pt (a 72nd of an inch) or pc (a 6th).
double millimetresPer(std::string_view unit);

enum class TextAlign { Left, Center, Right };

struct TextLayout {
    double lineHeight = 1.25;     // em, from one baseline to the next
    double spacing = 0;           // em added after every glyph but the last of a line
    double emSize = 128;          // the em's length in `unit`: one pixel a grid unit
    std::string_view unit = "px"; // of emSize: px, mm, cm, in, pt or pc
    // When above 0, the height of the font's capitals instead, in capUnit:
    // the em follows from it.
    double capHeight = 0;
    std::string_view capUnit = "px";
    // Each line within the widest one (the text's block starts at x = 0).
    TextAlign align = TextAlign::Left;
    // The pen's width: TextStrokeWidth grid units when 0; a hairline when
    // `hairline`.
    double strokeWidth = 0;
    std::string_view strokeUnit = "px";
    bool hairline = false;
};

// A length with its unit ("10mm", "48px", "0.5in"): the number and the unit;
// false when it is not a positive finite number of at most a million
// followed by one of the units.
bool parseLength(std::string_view text, double& value, std::string_view& unit);

// A font to set text in, in grid units (GridEm.h): its glyphs by character
// and the measures the layout takes from it.
struct TextFont {
    std::vector<std::unique_ptr<OutlineFont>> fonts; // what `lookup` points into
    GlyphLookup lookup;
    double origin = 0;   // every glyph's origin column
    double baseline = 0; // the baseline's row
    // The height of "H" (the extent of its strokes), or when the font has
    // none, the middle one of its capitals' heights; 0 without capitals.
    double capHeight = 0;
};

// The glyphs of a font file as the editor draws them.
TextFont textFontOf(const GlyphTable& table);
// The glyphs of a font already drawn in grid units (a font set's, say).
TextFont textFontOf(OutlineFont drawn);

// The SVG text. Characters the font has no glyph for are left out, with a
// note each; throws ToolError when the text is not UTF-8, or when the size is
// a cap height and the font has no capitals.
std::string setTextSvg(const TextFont& font, std::string_view text, const TextLayout& layout,
                       std::vector<std::string>& notes);

// The strokes of the same layout, in millimetres, y upwards, in the text's
// order; curves within `tolerance` millimetres. Throws as setTextSvg.
std::vector<PenPath> setTextPaths(const TextFont& font, std::string_view text,
                                  const TextLayout& layout, double tolerance,
                                  std::vector<std::string>& notes);

} // namespace fonted::font
