#include "view/GlyphListing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "view/ScreenLayout.h"

namespace fonted {

void clearListingArea(Console& console) {
    // What spacing to the tab column and two more spaces on each row paints,
    // from row 1 on: colour 0 over columns 1 to 23. Those rows never reach the
    // bottom of the screen, so nothing scrolls; the cursor ends at the top.
    clearCellBlock(console, 1, 1, ListingRows, ListingTabColumn + 1);
    moveCursor(console, 1, 1);
}

namespace {

// Listing rows that fit above the last screen row: from row 1 on, each row
// after these scrolls the screen once.
constexpr int UnscrolledRows = TextRows - 1;

// The texts of the cells of the usual bytes, 0 to 255, taken from cellText
// once.
struct ByteCellTexts {
    std::array<CellText, 256> texts;
    ByteCellTexts() {
        for (std::size_t v = 0; v < texts.size(); ++v)
            texts[v] = cellText(static_cast<std::int16_t>(v));
    }
};

CellText textOf(std::int16_t value) {
    static const ByteCellTexts byteTexts;
    if (value >= 0 && value < 256) return byteTexts.texts[static_cast<std::size_t>(value)];
    return cellText(value);
}

// A cell, followed by a space unless it ends its row. Cell and space are one
// item when together they stay left of the last column: then the fit test
// and the cursor come out as for two items.
void printCell(Console& console, const ListingCell& cell, bool lastOfRow) {
    setColour(console, cell.colour);
    const CellText text = textOf(cell.value);
    if (lastOfRow) {
        printText(console, text);
    } else if (console.cursorColumn + text.length < TextColumns) {
        FixedText<CellText::Capacity + 1> spaced;
        spaced.append(text.view());
        spaced.append(' ');
        printText(console, spaced);
    } else {
        printText(console, text);
        printText(console, " ");
    }
    setColour(console, CoordinateCellColour);
}

} // namespace

void printListing(Console& console, const GlyphDecoding& decoding) {
    const int cells = decoding.cellCount;
    const int rows = (cells + BytesPerListingRow - 1) / BytesPerListingRow;
    // A listing printed from the top left that needs more rows than fit
    // scrolls the screen once before each further row. The scrolls are done
    // first, in one move: the rows they would push off the top are not
    // printed, and the others go where the scrolls would leave them. The
    // pixels, the cursor and the colour come out the same.
    int firstRow = 0;
    if (console.cursorRow == 1 && console.cursorColumn == 1 && rows > UnscrolledRows) {
        firstRow = rows - UnscrolledRows;
        scrollUp(console, firstRow);
        moveCursor(console, 1, 1);
    }
    for (int row = firstRow; row < rows; ++row) {
        if (row > firstRow) newLine(console);
        const int end = std::min(cells, (row + 1) * BytesPerListingRow);
        for (int i = row * BytesPerListingRow; i < end; ++i)
            printCell(console, decoding.cells[static_cast<std::size_t>(i)],
                      (i + 1) % BytesPerListingRow == 0);
    }
}

} // namespace fonted
