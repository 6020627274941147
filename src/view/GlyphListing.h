#pragma once
// The hexadecimal listing of a glyph on the left of the screen, printed from
// the cells of a decoding pass: eight cells to a row from row 1, each in its
// colour and followed by a space except after the eighth of a row. A long
// listing scrolls the whole screen up as it goes on.
#include "console/Console.h"
#include "glyph/GlyphDecoding.h"

namespace fonted {

// Clears the listing area (rows 1 to 23 up to column 22) and leaves the
// cursor at row 1, column 1.
void clearListingArea(Console& console);

// Prints the cells from the cursor on; leaves the coordinate colour in force.
void printListing(Console& console, const GlyphDecoding& decoding);

} // namespace fonted
