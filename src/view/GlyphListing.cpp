#include "view/GlyphListing.h"

#include "view/ScreenLayout.h"

namespace fonted {

void clearListingArea(Console& console) {
    // Each row as one text of spaces: the same cells, cursor moves and colour
    // as spacing to the tab column and two more spaces.
    constexpr std::string_view AreaRow = "                       ";
    static_assert(AreaRow.size() == ListingTabColumn + 1);
    for (int row = 1; row <= ListingRows; ++row) {
        moveCursor(console, row, 1);
        printText(console, AreaRow);
    }
    moveCursor(console, 1, 1);
}

void printListing(Console& console, const GlyphDecoding& decoding) {
    int position = 0; // cells already on the current row
    for (int i = 0; i < decoding.cellCount; ++i) {
        const ListingCell& cell = decoding.cells[static_cast<std::size_t>(i)];
        setColour(console, cell.colour);
        if (position == BytesPerListingRow) {
            position = 0;
            newLine(console);
        }
        printText(console, cellText(cell.value));
        ++position;
        if (position < BytesPerListingRow) printText(console, " ");
        setColour(console, CoordinateCellColour);
    }
}

} // namespace fonted
