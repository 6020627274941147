#pragma once
// The hexadecimal listing of a glyph on the left of the screen, printed from
// the cells of a decoding pass: eight cells to a row from row 1, each in its
// colour and followed by a space except after the eighth of a row. A long
// listing scrolls the whole screen up as it goes on.
#include <cstdint>

#include "base/FixedText.h"
#include "console/Console.h"
#include "glyph/GlyphDecoding.h"

namespace fonted {

// Colours of the listing cells.
inline constexpr std::uint8_t HighlightCellColour = 14; // width byte, move and end
inline constexpr std::uint8_t CommandCellColour = 8;    // every other byte in command position
inline constexpr std::uint8_t CoordinateCellColour = 1; // coordinate bytes

// The colour the listing prints a cell of that role in.
constexpr std::uint8_t cellColour(CellRole role) {
    constexpr std::uint8_t Colours[] = {HighlightCellColour, CommandCellColour,
                                        CoordinateCellColour};
    static_assert(static_cast<int>(CellRole::Marker) == 0 &&
                  static_cast<int>(CellRole::Command) == 1 &&
                  static_cast<int>(CellRole::Coordinate) == 2);
    return Colours[static_cast<std::uint8_t>(role)];
}

// Text of a listing cell: the value in upper-case hexadecimal, two digits
// ("0"-padded) for 0..255, "FF" for any negative value, and the digits
// without leading zeros above 255.
using CellText = FixedText<4>;
CellText cellText(std::int16_t value);

// Clears the listing area (rows 1 to 23 up to column 22) and leaves the
// cursor at row 1, column 1.
void clearListingArea(Console& console);

// Prints the cells from the cursor on; leaves the coordinate colour in force.
void printListing(Console& console, const GlyphDecoding& decoding);

} // namespace fonted
