// The fixed parts of the screen drawn over whatever the screen held: which
// cells the frame and the listing area erase, what they paint, and where they
// leave the cursor and the colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/GlyphBench.h"
#include "view/GlyphListing.h"
#include "view/ScreenLayout.h"

namespace fonted::testing {
namespace {

constexpr std::uint8_t Mark = 9;

// Every pixel of the cell has this colour.
bool cellIsAll(const Screen& screen, int row, int column, int colour) {
    for (int y = (row - 1) * CellSize; y < row * CellSize; ++y)
        for (int x = (column - 1) * CellSize; x < column * CellSize; ++x)
            if (screen.at(x, y) != colour) return false;
    return true;
}

Console markedConsole() {
    Console console;
    setScreenMode(console);
    console.screen.pixels.fill(Mark);
    setColour(console, 5);
    moveCursor(console, 12, 30);
    return console;
}

// A dot of the grid: 16 x 16 from (194, 8), one pixel every 8.
bool isDot(int x, int y) {
    return x >= 194 && x <= 314 && (x - 194) % 8 == 0 && y >= 8 && y <= 128 && (y - 8) % 8 == 0;
}

TEST(ScreenLayout, TheFrameErasesItsCellsAndLeavesTheRest) {
    Console console = markedConsole();
    drawGridFrame(console, StartupGrid);
    const Screen& screen = console.screen;

    EXPECT_EQ(rowText(screen, 1).substr(23), "00123456789ABCDEF");
    const std::string labels = "123456789ABCDEF";
    for (int row = 2; row <= 25; ++row) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        const bool labelled = row <= 16;
        if (labelled) {
            EXPECT_EQ(rowText(screen, row)[23], labels[static_cast<std::size_t>(row - 2)]);
            EXPECT_EQ(inkColour(screen, row, 24), 7);
        }
        // Erased: columns 25 to 40 beside a label, 24 to 39 below them; the
        // listing side, column 40 below the labels and row 25 keep what they
        // held. The grid's dots go over both.
        const int first = labelled ? 25 : 24, last = labelled ? 40 : 39;
        for (int column = 1; column <= 40; ++column) {
            if (labelled && column == 24) continue;
            const bool erased = row <= 24 && column >= first && column <= last;
            for (int y = (row - 1) * CellSize; y < row * CellSize; ++y)
                for (int x = (column - 1) * CellSize; x < column * CellSize; ++x)
                    ASSERT_EQ(screen.at(x, y), isDot(x, y) ? 1 : (erased ? 0 : Mark))
                        << "pixel " << x << ", " << y;
        }
    }
    // Where printing the frame row by row leaves them.
    EXPECT_EQ(console.cursorRow, 24);
    EXPECT_EQ(console.cursorColumn, 40);
    EXPECT_EQ(console.textColour, 1);
}

TEST(ScreenLayout, ClearingTheListingAreaErasesColumns1To23OfRows1To23) {
    Console console = markedConsole();
    clearListingArea(console);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 40; ++column) {
            const bool inArea = row <= 23 && column <= 23;
            EXPECT_TRUE(cellIsAll(console.screen, row, column, inArea ? 0 : Mark))
                << "row " << row << ", column " << column;
        }
    EXPECT_EQ(console.cursorRow, 1);
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.textColour, 5);
}

} // namespace
} // namespace fonted::testing
