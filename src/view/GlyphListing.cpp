#include "view/GlyphListing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "view/ScreenLayout.h"

namespace fonted {

CellText cellText(std::int16_t value) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    CellText text;
    if (value < 0) {
        text.append("FF");
        return text;
    }
    if (value < 256) {
        // The usual byte: always two digits, the first "0" below 16.
        text.append(HexDigits[value >> 4]);
        text.append(HexDigits[value & 15]);
        return text;
    }
    // 256..32767: three or four digits, no leading zeros.
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (value >> shift) & 15;
        if (digit != 0 || started) {
            text.append(HexDigits[digit]);
            started = true;
        }
    }
    return text;
}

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

// The texts of the cells of the usual bytes, 0 to 255, each with the space
// that follows it in a row: taken from cellText once.
struct ByteCellTexts {
    static constexpr std::size_t Digits = 2;
    std::array<std::array<char, Digits + 1>, 256> spaced{};
    ByteCellTexts() {
        for (std::size_t v = 0; v < spaced.size(); ++v) {
            const CellText text = cellText(static_cast<std::int16_t>(v));
            std::copy_n(text.chars, Digits, spaced[v].data());
            spaced[v][Digits] = ' ';
        }
    }
};

// A cell, followed by a space unless it ends its row, in the colour in force.
// Cell and space are one item when together they stay left of the last
// column: then the fit test and the cursor come out as for two items.
void printCell(Console& console, const ListingCell& cell, bool lastOfRow) {
    static const ByteCellTexts byteTexts;
    FixedText<CellText::Capacity + 1> other;
    std::string_view spaced;
    if (cell.value >= 0 && cell.value < 256) {
        spaced = {byteTexts.spaced[static_cast<std::size_t>(cell.value)].data(),
                  ByteCellTexts::Digits + 1};
    } else {
        other.append(cellText(cell.value).view());
        other.append(' ');
        spaced = other;
    }
    const std::string_view text = spaced.substr(0, spaced.size() - 1);
    if (lastOfRow) {
        printText(console, text);
    } else if (console.cursorColumn - 1 + static_cast<int>(spaced.size()) < TextColumns) {
        printText(console, spaced);
    } else {
        printText(console, text);
        printText(console, " ");
    }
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
        for (int i = row * BytesPerListingRow; i < end; ++i) {
            const ListingCell& cell = decoding.cells[static_cast<std::size_t>(i)];
            // Each cell is printed in the colour of its role, set only when
            // another is in force.
            const int colour = cellColour(cell.role);
            if (console.textColour != colour) setColour(console, colour);
            printCell(console, cell, (i + 1) % BytesPerListingRow == 0);
        }
    }
    // The coordinate colour is left after the cells.
    if (cells > 0) setColour(console, CoordinateCellColour);
}

} // namespace fonted
