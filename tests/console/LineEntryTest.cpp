/*
 * Scripted keys are fed to readLine and readNumber on a console whose cells start out in a marker
 * colour, and the tests then look at the returned text, the painted cells and the cursor. An
 * untouched cell still shows the marker, a blanked one shows colour 0, so the two can be told
 * apart. Scripts with Enter examine a finished entry; scripts without it end in KeysRunOut, which
 * leaves the screen as it stands while the next key is awaited. The last two tests need no console
 * and compare parseNumber's results with exact floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "ConsoleChecks.h"
#include "console/LineEntry.h"
#include "support/TypedKeys.h"

namespace fonted {
namespace {

using consoletest::cellIsAll;
using consoletest::cellShows;
using consoletest::Marker;
using consoletest::textAt;

using fonted::testing::characterKey;
using fonted::testing::extendedKey;
using fonted::testing::KeysRunOut;
using fonted::testing::TypedKeys;

const KeyText Enter = characterKey(KeyCode::Enter);
const KeyText Backspace = characterKey(KeyCode::Backspace);
const KeyText Esc = characterKey(KeyCode::Esc);
const KeyText Left = extendedKey(ScanCode::Left);

// A marked console at (row, column) reading the keys given.
struct Entry {
    TypedKeys platform;
    Console console;

    Entry(TypedKeys keys, int row, int column)
        : platform(std::move(keys)), console(consoletest::markedConsole()) {
        // The console points at this object's own key source, so an Entry must stay where it was
        // built: a copy would go on reading the original's keys.
        console.platform = &platform;
        moveCursor(console, row, column);
    }
    std::string readLine(std::string_view prompt) {
        // Copied into a string so that the text does not depend on how long readLine's result
        // lives.
        return std::string(fonted::readLine(console, prompt).view());
    }
    const Screen& screen() const { return console.screen; }
};

// The block cursor: the marker colour inverted.
constexpr int Inverted = 15 - Marker;

TEST(LineEntry, TypedTextIsEchoedAfterThePromptAndReturnedOnEnter) {
    // The prompt takes columns 1 to 5 and the text 6 to 9, so the cursor last stood in column 10.
    Entry entry({"Ab 7", Enter}, 5, 1);
    EXPECT_EQ(entry.readLine("Name:"), "Ab 7");
    EXPECT_TRUE(textAt(entry.screen(), 5, 1, "Name:Ab 7", 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 5, 10, Marker)); // the block cursor is gone
    EXPECT_EQ(entry.console.cursorRow, 6);
    EXPECT_EQ(entry.console.cursorColumn, 1);
}

TEST(LineEntry, EnterAloneGivesAnEmptyText) {
    Entry entry({Enter}, 23, 1);
    EXPECT_EQ(entry.readLine("Load font name:"), "");
    EXPECT_TRUE(textAt(entry.screen(), 23, 1, "Load font name:", 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 23, 16, Marker));
    EXPECT_EQ(entry.console.cursorRow, 24);
}

TEST(LineEntry, TheBlockCursorInvertsTheTypingCellWhileWaiting) {
    Entry entry({"xy"}, 3, 1);
    // Without Enter the call cannot return; the exception stops it with the block cursor still
    // drawn.
    EXPECT_THROW(entry.readLine("P"), KeysRunOut);
    EXPECT_TRUE(textAt(entry.screen(), 3, 1, "Pxy", 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 3, 4, Inverted));
    EXPECT_TRUE(cellIsAll(entry.screen(), 3, 5, Marker));
    EXPECT_EQ(entry.console.cursorColumn, 4);
}

TEST(LineEntry, BackspaceAndLeftTakeBackCharactersAcrossAWrap) {
    // The prompt ends in column 38: "X" and "Y" fill 39 and 40, "Z" wraps.
    const std::string prompt(38, 'p');
    // Backspace takes "Z" from row 6, then Left takes "Y" from column 40 of row 5, so the second
    // step has to go back over the row end.
    Entry entry({"XYZ", Backspace, Left}, 5, 1);
    EXPECT_THROW(entry.readLine(prompt), KeysRunOut);
    EXPECT_TRUE(cellShows(entry.screen(), 5, 39, 'X', 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 5, 40, 15)); // blanked, block cursor on it
    EXPECT_TRUE(cellIsAll(entry.screen(), 6, 1, 0));   // blanked
    EXPECT_EQ(entry.console.cursorRow, 5);
    EXPECT_EQ(entry.console.cursorColumn, 40);

    // The same keys carried on: "Q" must land in the cell freed in column 40, and the cell blanked
    // on row 6 keeps colour 0.
    Entry finished({"XYZ", Backspace, Left, "Q", Enter}, 5, 1);
    EXPECT_EQ(finished.readLine(prompt), "XQ");
    EXPECT_TRUE(textAt(finished.screen(), 5, 39, "XQ", 14));
    EXPECT_TRUE(cellIsAll(finished.screen(), 6, 1, 0));
}

TEST(LineEntry, BackspaceWithNothingTypedChangesNothing) {
    // With no text to remove, none of the three keys may eat into the prompt, so "k" lands right
    // after it in column 12.
    Entry entry({Backspace, Left, Esc, "k", Enter}, 8, 10);
    EXPECT_EQ(entry.readLine("ab"), "k");
    EXPECT_TRUE(textAt(entry.screen(), 8, 10, "abk", 14));
}

TEST(LineEntry, EscRemovesEverythingTypedAndTypingStartsAgain) {
    // "HELLO" covers columns 2 to 6 and "OK" rewrites 2 and 3, leaving 4 to 6 blanked. Column 7
    // held just the block cursor, so it must be the marker again.
    Entry entry({"HELLO", Esc, "OK", Enter}, 2, 1);
    EXPECT_EQ(entry.readLine("?"), "OK");
    EXPECT_TRUE(textAt(entry.screen(), 2, 1, "?OK", 14));
    for (int column = 4; column <= 6; ++column)
        EXPECT_TRUE(cellIsAll(entry.screen(), 2, column, 0));
    EXPECT_TRUE(cellIsAll(entry.screen(), 2, 7, Marker));
}

TEST(LineEntry, OtherKeysAreIgnored) {
    // None of the keys between "a" and "b" may end the entry, echo something or move the typing
    // position.
    Entry entry({"a", extendedKey(ScanCode::F1), characterKey(KeyCode::Tab), characterKey(127),
                 characterKey(200), characterKey(1), extendedKey(ScanCode::Right),
                 extendedKey(ScanCode::Home), extendedKey(0), extendedKey(ScanCode::CtrlLeft), "b",
                 Enter},
                4, 1);
    EXPECT_EQ(entry.readLine(""), "ab");
    EXPECT_TRUE(textAt(entry.screen(), 4, 1, "ab", 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 4, 3, Marker));
}

TEST(LineEntry, At255CharactersFurtherCharactersAreIgnored) {
    const std::string typed(300, 'a');
    // Of the 300 characters the last 45 are dropped. Backspace makes room for one, "b" takes it as
    // the 255th, and "c" is dropped again.
    Entry entry({typed, Backspace, "bc", Enter}, 1, 1);
    const std::string text = entry.readLine("");
    EXPECT_EQ(text, std::string(254, 'a') + "b");
    // 255 characters fill rows 1 to 6 and columns 1 to 15 of row 7.
    EXPECT_TRUE(cellShows(entry.screen(), 7, 14, 'a', 14));
    EXPECT_TRUE(cellShows(entry.screen(), 7, 15, 'b', 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 7, 16, Marker));
    EXPECT_EQ(entry.console.cursorRow, 8);
}

TEST(LineEntry, EchoScrollsOnRow24AndBackspaceFollowsTheScrolledText) {
    const std::string prompt(39, 'p');
    // After the scroll "B" stands on row 24 and "A" on row 23. The second Backspace must therefore
    // look one row above the row where typing began.
    Entry entry({"AB", Backspace, Backspace}, 24, 1);
    EXPECT_THROW(entry.readLine(prompt), KeysRunOut);
    // "A" in column 40 scrolled everything up a row; both are blanked again.
    EXPECT_TRUE(textAt(entry.screen(), 23, 1, prompt, 14));
    EXPECT_TRUE(cellIsAll(entry.screen(), 23, 40, 15)); // blanked, block cursor on it
    EXPECT_TRUE(cellIsAll(entry.screen(), 24, 1, 0));
    EXPECT_EQ(entry.console.cursorRow, 23);
    EXPECT_EQ(entry.console.cursorColumn, 40);
}

TEST(LineEntry, ReadNumberPrintsTheQuestionMarkAndParsesTheText) {
    TypedKeys platform{"&H41x", Enter};
    Console console = consoletest::markedConsole();
    console.platform = &platform;
    moveCursor(console, 23, 1);
    // Hexadecimal 41 is 65; the "x" ends the number but stays in the echoed text.
    EXPECT_EQ(readNumber(console, "Code"), 65.0f);
    EXPECT_TRUE(textAt(console.screen, 23, 1, "Code? &H41x", 14));
    EXPECT_EQ(console.cursorRow, 24);

    // "? " is an item of its own: it moves to the next row when it does not fit.
    TypedKeys second{"12", Enter};
    console.platform = &second;
    moveCursor(console, 10, 1);
    // The 39 letters leave one free column, too few for the two characters of "? ", so column 40
    // is skipped and keeps the marker.
    EXPECT_EQ(readNumber(console, std::string(39, 'q')), 12.0f);
    EXPECT_TRUE(textAt(console.screen, 11, 1, "? 12", 14));
    EXPECT_TRUE(cellIsAll(console.screen, 10, 40, Marker));
}

TEST(ParseNumber, EveryForm) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string_view text;
        float value;
    };
    // Parsing stops at the first character that does not fit, and what was read so far counts:
    // "&18" is octal 1, "1E+" is 1. Whole numbers after "&" keep their low 16 bits, read as
    // signed: "&H12345" gives 0x2345, and "&177777" is 65535, hence -1. A sign before "&" applies
    // afterwards. "16777217" is 2^24 + 1, halfway between two floats, and rounds to the even one.
    const Case cases[] = {
        // decimal
        {"65", 65},
        {"   65", 65},
        {"+7", 7},
        {"-12", -12},
        {"007", 7},
        {"3.25", 3.25f},
        {".5", 0.5f},
        {"5.", 5},
        {"-.5", -0.5f},
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},
        {"12abc", 12},
        {"12 34", 12},
        {"1.2.3", 1.2f},
        {"0x10", 0},
        // exponents
        {"1E3", 1000},
        {"1e3", 1000},
        {"2D2", 200},
        {"2d-2", 0.02f},
        {"1.5E+2", 150},
        {".5e1", 5},
        {"1E", 1},
        {"1E+", 1},
        {"1Ex", 1},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e-50", 0},
        {"1e99999999999999999999", inf},
        {"0e99999", 0},
        // not a number
        {"", 0},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {"- 5", 0},
        {"E5", 0},
        {".E5", 0},
        // 16-bit whole numbers
        {"&H41", 65},
        {"&h7fff", 32767},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 0},
        {"&H12345", 0x2345},
        {"&H1G", 1},
        {"&HG", 0},
        {"&H", 0},
        {"&B101", 5},
        {"&b2", 0},
        {"&O17", 15},
        {"&o17", 15},
        {"&Q17", 15},
        {"&q7", 7},
        {"&17", 15},
        {"&18", 1},
        {"&177777", -1},
        {"&", 0},
        {"-&H10", -16},
        {"+&B11", 3},
        {"  &H10 rest", 16},
    };
    for (const Case& c : cases) {
        // Compared without tolerance, so a result one float off fails.
        EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

// Halfway between 1 and the next float, 1 + 2^-24, rounds to even (1); any
// nonzero digit after it, however far out, rounds up.
TEST(ParseNumber, DecimalsRoundCorrectlyAtAnyLength) {
    const std::string halfway = "1.000000059604644775390625";
    const float above = std::nextafter(1.0f, 2.0f);
    EXPECT_EQ(parseNumber(halfway), 1.0f);
    EXPECT_EQ(parseNumber(halfway + "1"), above);
    // The deciding digit lies far beyond what a double can hold; rounding to a double first would
    // lose it and give 1.
    EXPECT_EQ(parseNumber(halfway + std::string(220, '0') + "1"), above);
    EXPECT_EQ(parseNumber(halfway + std::string(220, '0')), 1.0f);
    // The digits alone are 10^-241, too small for a float, yet with the exponent the value is
    // 10^4. The next line is the opposite case, 10^250 times 10^-249. Digits and exponent have to
    // be combined before the range is judged.
    EXPECT_EQ(parseNumber("0." + std::string(240, '0') + "1e245"), 10000.0f);
    EXPECT_EQ(parseNumber("1" + std::string(250, '0') + "e-249"), 10.0f);
}

} // namespace
} // namespace fonted
