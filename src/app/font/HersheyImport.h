#pragma once
// Hershey fonts in the .jhf text form. Each glyph is one record: a 5-column
// number, a 3-column vertex count, then that many pairs of characters, each
// coordinate being the character's code minus 'R' (x to the right, y
// downwards). The first pair is the left and right margin; the pair " R"
// lifts the pen. A record may go on over several lines. The glyphs stand in
// character order from the space on.
#include <string>
#include <string_view>
#include <vector>

#include "app/font/Outline.h"

namespace fonted::font {

// The measures of every Hershey font: 32 units to the em, the em box from
// y = -16 to 16 (y = 0 being the 'R' of the coordinates) and the baseline
// on y = 9, where the letters of the text fonts stand.
inline constexpr int HersheyUnitsPerEm = 32;
inline constexpr int HersheyEmTop = -16;
inline constexpr int HersheyEmBottom = 16;
inline constexpr int HersheyBaseline = 9;
// Coordinates are characters ' ' to '~' less 'R'.
inline constexpr char HersheyOrigin = 'R';

// The font in Hershey units, each glyph's origin at its left margin, for the
// codes 32 to 126 (the records after the 95th are left out, and a note says
// so). Throws ToolError, naming the line, on a record that is not well formed
// and on a file without records.
OutlineFont readHersheyFont(std::string_view text, const std::string& fileName,
                            std::vector<std::string>& notes);

} // namespace fonted::font
