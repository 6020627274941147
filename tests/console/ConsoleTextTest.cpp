/*
 * Checks the text side of the console: cursor movement, colours, printing, wrapping, scrolling and
 * the conversion of numbers and codes to text. Most tests prepare a screen, set the cursor, print
 * or scroll, then compare cells or the whole screen and the cursor. The marker colour reveals
 * cells that should have stayed untouched, and a patterned screen reveals where pixels moved. Rows
 * and columns count from 1, on a screen of 25 rows by 40 columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "ConsoleChecks.h"
#include "console/Console.h"

namespace fonted {
namespace {

using consoletest::cellIsAll;
using consoletest::cellShows;
using consoletest::markedConsole;
using consoletest::Marker;
using consoletest::textAt;

TEST(ConsoleText, ScreenModeAndClearScreenPaintEverythingZeroAndHomeTheCursor) {
    Console console = markedConsole();
    // The cursor is moved away first, or its return to (1, 1) would not show.
    moveCursor(console, 7, 9);
    setScreenMode(console);
    EXPECT_EQ(console.screen.pixels, Screen{}.pixels);
    EXPECT_EQ(console.cursorRow, 1);
    EXPECT_EQ(console.cursorColumn, 1);

    console.screen.pixels.fill(Marker);
    moveCursor(console, 20, 30);
    clearScreen(console);
    EXPECT_EQ(console.screen.pixels, Screen{}.pixels);
    EXPECT_EQ(console.cursorRow, 1);
    EXPECT_EQ(console.cursorColumn, 1);
}

TEST(ConsoleText, OnlyBackgroundThreeMakesColourZeroCyan) {
    Console console;
    setColour(console, 7);
    EXPECT_EQ(console.textColour, 7);
    EXPECT_FALSE(console.screen.backgroundCyan);
    setColour(console, 14, 3);
    EXPECT_EQ(console.textColour, 14);
    EXPECT_TRUE(console.screen.backgroundCyan);
    // Leaving out the background keeps the one set before, so it stays cyan while the text colour
    // changes.
    setColour(console, 1);
    EXPECT_TRUE(console.screen.backgroundCyan);
}

TEST(ConsoleText, MoveCursorKeepsTheRowOrColumnLeftOut) {
    Console console;
    moveCursor(console, 12, 30);
    moveCursor(console, KeepPosition, 5);
    EXPECT_EQ(console.cursorRow, 12);
    EXPECT_EQ(console.cursorColumn, 5);
    moveCursor(console, 3, KeepPosition);
    EXPECT_EQ(console.cursorRow, 3);
    EXPECT_EQ(console.cursorColumn, 5);
}

TEST(ConsoleText, CharactersPaintTheirWholeCellInTheTextColourAndAdvance) {
    Console console = markedConsole();
    moveCursor(console, 5, 3);
    setColour(console, 6);
    printText(console, "Ab ");
    EXPECT_TRUE(cellShows(console.screen, 5, 3, 'A', 6));
    EXPECT_TRUE(cellShows(console.screen, 5, 4, 'b', 6));
    EXPECT_TRUE(cellIsAll(console.screen, 5, 5, 0)); // a space erases its cell
    // The cells on either side of the text must keep the marker, so printing paints nothing beyond
    // its own cells.
    EXPECT_TRUE(cellIsAll(console.screen, 5, 6, Marker));
    EXPECT_TRUE(cellIsAll(console.screen, 5, 2, Marker));
    EXPECT_EQ(console.cursorRow, 5);
    EXPECT_EQ(console.cursorColumn, 6);
}

// Rule 3 is checked per item, and literally: an item longer than the rest of
// the row starts a new row, even from column 1.
TEST(ConsoleText, AnItemThatDoesNotFitStartsTheNextRow) {
    struct Case {
        int column;
        int length;
        int firstRow, firstColumn; // where the item's first character lands
        int endRow, endColumn;     // the cursor afterwards
    };
    // At column 37 only four cells are left, so five characters go to row 4 and end with the
    // cursor at column 6. At column 36 they fit exactly, and the cursor wraps as soon as column 40
    // is filled. With 41 characters from column 1, row 3 is left empty, row 4 takes 40 and row 5
    // the last one.
    const Case cases[] = {
        {37, 5, 4, 1, 4, 6},  // " 100 " at column 37
        {36, 5, 3, 36, 4, 1}, // ends exactly in column 40, then wraps
        {40, 1, 3, 40, 4, 1},  {40, 2, 4, 1, 4, 3}, {1, 40, 3, 1, 4, 1},
        {1, 41, 4, 1, 5, 2}, // too long for any row: a new row first, then wrapping
        {20, 0, 3, 20, 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column << " length " << c.length);
        Console console = markedConsole();
        moveCursor(console, 3, c.column);
        const std::string text(static_cast<std::size_t>(c.length), 'x');
        printText(console, text);
        EXPECT_TRUE(textAt(console.screen, c.firstRow, c.firstColumn, text, 14));
        EXPECT_EQ(console.cursorRow, c.endRow);
        EXPECT_EQ(console.cursorColumn, c.endColumn);
        // The cell where the cursor stood must stay unpainted when the item moves to the next row.
        if (c.firstRow == 4) {
            EXPECT_TRUE(cellIsAll(console.screen, 3, c.column, Marker));
        }
    }
}

TEST(ConsoleText, NumbersAreOneItem) {
    Console console = markedConsole();
    // Four cells are left here and the text needs five with its two spaces, so the number moves as
    // a whole, leading space included.
    moveCursor(console, 10, 37);
    printNumber(console, 100);
    EXPECT_TRUE(textAt(console.screen, 11, 1, " 100 ", 14));
    EXPECT_TRUE(cellIsAll(console.screen, 10, 37, Marker));
    EXPECT_EQ(console.cursorRow, 11);
    EXPECT_EQ(console.cursorColumn, 6);
}

TEST(ConsoleText, NewLineOnRowsUpTo23MovesToTheNextRowAndDrawsNothing) {
    // Row 23 is the last start that does not scroll: it leads to row 24, where the next new line
    // would move the picture.
    for (int row = 1; row <= 23; ++row) {
        Console console = markedConsole();
        moveCursor(console, row, 17);
        newLine(console);
        EXPECT_EQ(console.cursorRow, row + 1);
        EXPECT_EQ(console.cursorColumn, 1);
        EXPECT_TRUE(std::all_of(console.screen.pixels.begin(), console.screen.pixels.end(),
                                [](std::uint8_t p) { return p == Marker; }));
    }
}

// A picture over the whole screen: every pixel a different-looking colour.
Console patternedConsole() {
    Console console = markedConsole();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // The values run from 1 to 15, so cleared pixels, which are 0, stand out. Moving up
            // one text row changes the sum by 8 * 3 = 24, which is no multiple of 15, so each
            // moved pixel differs from the one it replaces.
            console.screen.at(x, y) = static_cast<std::uint8_t>(1 + (x * 7 + y * 3) % 15);
        }
    }
    return console;
}

// The screen moved up by one text row, row 25 cleared to 0.
Screen scrolledUp(const Screen& before) {
    Screen after = before;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // With cells 8 pixels high, pixel rows 192 to 199 have nothing below them and become
            // 0. Reading from the untouched copy keeps already moved rows from being moved again.
            after.at(x, y) = y + CellSize < ScreenHeight ? before.at(x, y + CellSize) : 0;
        }
    }
    return after;
}

TEST(ConsoleText, NewLineOnRows24And25ScrollsTheWholeScreen) {
    // Both starting rows end with the cursor on row 24, so a new line from row 25 moves it up by
    // one.
    for (int row : {24, 25}) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        Console console = patternedConsole();
        const Screen expected = scrolledUp(console.screen);
        moveCursor(console, row, 12);
        newLine(console);
        EXPECT_EQ(console.screen.pixels, expected.pixels);
        EXPECT_EQ(console.cursorRow, 24);
        EXPECT_EQ(console.cursorColumn, 1);
    }
}

TEST(ConsoleText, ScrollUpByNRowsIsNNewLinesAtTheBottom) {
    // Zero rows must leave even the cursor's column alone. From 25 rows on the whole screen is
    // blank, and larger counts must give the same result without reading past the picture.
    for (int rows : {0, 1, 2, 3, 7, 24, 25, 26, 40}) {
        SCOPED_TRACE(::testing::Message() << rows << " rows");
        Console console = patternedConsole();
        Screen expected = console.screen;
        for (int i = 0; i < rows; ++i) expected = scrolledUp(expected);
        moveCursor(console, 24, 12);
        scrollUp(console, rows);
        EXPECT_EQ(console.screen.pixels, expected.pixels);
        EXPECT_EQ(console.cursorRow, 24);
        EXPECT_EQ(console.cursorColumn, rows > 0 ? 1 : 12);
    }
}

TEST(ConsoleText, WrappingAfterColumn40OfRow24ScrollsGraphicsAndText) {
    Console console = patternedConsole();
    console.screen.at(100, 20) = 15; // a pixel of "graphics" in text row 3
    moveCursor(console, 24, 38);
    printText(console, "xyz");
    // The text fits up to column 40, and the wrap after "z" scrolls at once. The pixel at y = 20
    // moves up 8 to y = 12, and the text just printed on row 24 is found on row 23.
    EXPECT_EQ(console.screen.at(100, 12), 15);
    EXPECT_TRUE(textAt(console.screen, 23, 38, "xyz", 14));
    for (int column = 1; column <= TextColumns; ++column) {
        EXPECT_TRUE(cellIsAll(console.screen, 25, column, 0));
    }
    EXPECT_EQ(console.cursorRow, 24);
    EXPECT_EQ(console.cursorColumn, 1);

    printText(console, "next");
    EXPECT_TRUE(textAt(console.screen, 24, 1, "next", 14));
}

TEST(ConsoleText, NumberTextFormats) {
    struct Case {
        float value;
        std::string_view text;
    };
    // A number starts with a space or a minus sign, ends with a space, and drops the zero before
    // the point. It is rounded to seven digits: 9999999 is still written out while 10000000 takes
    // an exponent, and at the small end .0000001 is written out while 2E-08 is not. Negative zero
    // prints like zero. -16777217 does not fit a float exactly and is stored as -16777216, which
    // rounds to -1.677722E+07.
    const Case cases[] = {
        {65, " 65 "},
        {0, " 0 "},
        {-0.0f, " 0 "},
        {-3, "-3 "},
        {100, " 100 "},
        {255, " 255 "},
        {32767, " 32767 "},
        {-32768, "-32768 "},
        {9999999, " 9999999 "},
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {1.5f, " 1.5 "},
        {0.1f, " .1 "},
        {3.14159265f, " 3.141593 "},
        {123.456f, " 123.456 "},
        {1e-7f, " .0000001 "},
        {10000000, " 1E+07 "},
        {15000000, " 1.5E+07 "},
        {-16777217.0f, "-1.677722E+07 "},
        {2e-8f, " 2E-08 "},
        {3e38f, " 3E+38 "},
        {std::numeric_limits<float>::infinity(), " INF "},
        {-std::numeric_limits<float>::infinity(), "-INF "},
        {std::nanf(""), " NAN "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberText(c.value).view(), c.text) << "value " << c.value;
    }
}

TEST(ConsoleText, HexAndCharacterTexts) {
    struct HexCase {
        int value;
        std::string_view text;
    };
    // Negative values appear as their low 16 bits in two's complement, so -1 and 65535 give the
    // same text, and leading zeros are dropped.
    const HexCase hexCases[] = {{0, "0"},     {10, "A"},       {15, "F"},        {16, "10"},
                                {255, "FF"},  {4096, "1000"},  {0x1ABC, "1ABC"}, {32767, "7FFF"},
                                {-1, "FFFF"}, {65535, "FFFF"}, {-32768, "8000"}, {-2, "FFFE"}};
    for (const HexCase& c : hexCases) {
        EXPECT_EQ(hexText(c.value).view(), c.text) << "value " << c.value;
    }

    for (int code : {0, 32, 65, 127, 200, 255}) {
        const ShortText text = charText(code);
        // The length is asserted first, so that a character is read only if there is one.
        ASSERT_EQ(text.length, 1);
        EXPECT_EQ(static_cast<unsigned char>(text.chars[0]), code);
    }
    // Only the low 8 bits count: 256 + 65 is 321, which leaves 65, the code of "A".
    EXPECT_EQ(charText(256 + 'A').view(), "A");
}

TEST(ConsoleText, PrintedCharactersCoverTheWholeCodeRange) {
    Console console = markedConsole();
    setColour(console, 3);
    moveCursor(console, 1, 1);
    // Each code is printed as an item of its own, and codes below 32 must paint their pictures
    // instead of acting as controls. The 256 cells fill six rows and 16 columns of the seventh, so
    // nothing scrolls; code 41, for example, lands at row 2, column 2.
    for (int code = 0; code < 256; ++code) printText(console, charText(code));
    for (int code = 0; code < 256; ++code) {
        EXPECT_TRUE(cellShows(console.screen, 1 + code / 40, 1 + code % 40,
                              static_cast<unsigned char>(code), 3));
    }
}

} // namespace
} // namespace fonted
