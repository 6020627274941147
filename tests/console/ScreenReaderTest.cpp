#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/CharacterSet.h"
#include "console/ScreenReader.h"

namespace fonted {
namespace {

class ScreenReaderTest : public ::testing::Test {
  protected:
    Screen screen;

    // Paints a character the way text output does: ink in the colour, the
    // rest of the cell in colour 0.
    void paint(int row, int column, int code, int colour) {
        for (int y = 0; y < CellSize; ++y) {
            for (int x = 0; x < CellSize; ++x) {
                const bool ink = (characterSet[code][y] >> (7 - x)) & 1;
                pixel(row, column, x, y) = static_cast<std::uint8_t>(ink ? colour : 0);
            }
        }
    }

    std::uint8_t& pixel(int row, int column, int x, int y) {
        return screen.at((column - 1) * CellSize + x, (row - 1) * CellSize + y);
    }

    static int expectedRead(int code) { return code == 0 || code == 255 ? 32 : code; }
};

TEST_F(ScreenReaderTest, EveryCharacterReadsBackAsItselfInEveryColourAmongNeighbours) {
    // 1000 cells: each code lands in three or four cells, in a different
    // colour each time, with other characters painted all around it.
    for (int i = 0; i < TextRows * TextColumns; ++i) {
        paint(1 + i / TextColumns, 1 + i % TextColumns, i % 256, 1 + i % 15);
    }
    for (int i = 0; i < TextRows * TextColumns; ++i) {
        const int code = i % 256;
        EXPECT_EQ(readCell(screen, 1 + i / TextColumns, 1 + i % TextColumns), expectedRead(code))
            << "code " << code << " in colour " << 1 + i % 15;
    }
}

TEST_F(ScreenReaderTest, CellsThatNoCharacterFitsAreUnreadable) {
    paint(3, 5, 'A', 7);
    paint(3, 6, 'A', 7);
    paint(3, 7, 'A', 7);
    paint(3, 8, 196, 7);
    paint(3, 9, ' ', 7);
    // A second ink colour in one of A's pixels (row 0, column 2 is ink).
    ASSERT_NE(pixel(3, 5, 2, 0), 0);
    pixel(3, 5, 2, 0) = 8;
    // A stray pixel where A has no ink (the bottom right corner).
    ASSERT_EQ(pixel(3, 6, 7, 7), 0);
    pixel(3, 6, 7, 7) = 7;
    // A pixel of the line missing.
    pixel(3, 8, 0, 3) = 0;
    // A lone pixel in an otherwise empty cell.
    pixel(3, 9, 4, 4) = 2;

    EXPECT_EQ(readCell(screen, 3, 5), -1);
    EXPECT_EQ(readCell(screen, 3, 6), -1);
    EXPECT_EQ(readCell(screen, 3, 7), 'A');
    EXPECT_EQ(readCell(screen, 3, 8), -1);
    EXPECT_EQ(readCell(screen, 3, 9), -1);
    EXPECT_EQ(rowText(screen, 3), "    ??A??" + std::string(31, ' '));

    const std::string text = screenText(screen);
    const std::string replacement = "\xEF\xBF\xBD";
    const std::string line3 = "    " + replacement + replacement + "A" + replacement + replacement +
                              std::string(31, ' ') + "\n";
    EXPECT_NE(text.find("\n" + line3), std::string::npos) << text;
}

TEST_F(ScreenReaderTest, ScreenTextIs25LinesOf40CharactersInUtf8) {
    paint(1, 1, 'H', 15);
    paint(1, 2, 'i', 15);
    paint(25, 40, 196, 1); // box drawing horizontal, U+2500
    paint(25, 39, 130, 4); // small e with acute, U+00E9
    paint(12, 20, 219, 9); // full block, U+2588

    const std::string text = screenText(screen);
    int lines = 0;
    std::string line;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "last line has no line feed";
        line = text.substr(start, end - start);
        int characters = 0;
        for (char byte : line) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
        EXPECT_EQ(characters, TextColumns) << "line " << lines + 1;
        start = end + 1;
    }
    EXPECT_EQ(lines, TextRows);
    EXPECT_EQ(text.substr(0, 41), "Hi" + std::string(38, ' ') + "\n");
    EXPECT_EQ(line, std::string(38, ' ') + "\xC3\xA9" + "\xE2\x94\x80");
    EXPECT_NE(text.find(std::string(19, ' ') + "\xE2\x96\x88" + std::string(20, ' ') + "\n"),
              std::string::npos);

    EXPECT_EQ(rowText(screen, 1), "Hi" + std::string(38, ' '));
    EXPECT_EQ(rowText(screen, 25), std::string(38, ' ') + "??");
}

TEST_F(ScreenReaderTest, AnEmptyScreenReadsAsSpaces) {
    std::string expected;
    for (int row = 0; row < TextRows; ++row) expected += std::string(TextColumns, ' ') + "\n";
    EXPECT_EQ(screenText(screen), expected);
    EXPECT_EQ(readCell(screen, 25, 40), ' ');
}

// The text a screen shows that the one before it did not: a question put
// over a screen with a drawing, a cleared screen with a prompt, a report of
// two lines, nothing new.
TEST_F(ScreenReaderTest, ChangedTextIsTheNewTextOfEachRowInOrder) {
    const auto write = [this](int row, int column, std::string_view text) {
        for (char c : text) paint(row, column++, static_cast<unsigned char>(c), 15);
    };
    // A drawing beside the text: cells no character fits.
    const auto draw = [this](int row, int column) {
        for (int y = 0; y < CellSize; ++y)
            pixel(row, column, y, y) = static_cast<std::uint8_t>(1 + y);
    };
    write(2, 1, "Listing 01 02");
    draw(10, 30);
    draw(10, 35);
    const Screen before = screen;
    EXPECT_EQ(changedText(screen, before), "");

    // A question on the drawing's row, and a changed cell of the drawing
    // itself: the drawing reads as nothing.
    write(10, 10, "Exit (Y/N)?");
    draw(10, 36);
    EXPECT_EQ(changedText(screen, before), "Exit (Y/N)?");

    // The listing cleared, a report of two rows further down, one of them
    // over unchanged blank cells in the middle.
    screen = before;
    write(2, 1, std::string(13, ' '));
    write(12, 1, "Error 76  at pgm-ctr: 10");
    write(20, 3, "Read");
    write(20, 12, "wait");
    EXPECT_EQ(changedText(screen, before), "Error 76  at pgm-ctr: 10 Read     wait");
    // Against itself nothing is new.
    EXPECT_EQ(changedText(screen, screen), "");
}

} // namespace
} // namespace fonted
