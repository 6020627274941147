// The command loop, start-up, the exit question and the fixed screen layout,
// driven by keys and read back from the screen.
#include <gtest/gtest.h>

#include <string>

#include "support/EditorHarness.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

// The palette index of the ink of the character in a text cell: the colour of
// its first non-zero pixel, or 0 when the cell is blank.
int inkColour(const Screen& screen, int row, int column) {
    // Rows and columns count from 1 and a cell is 8 by 8 pixels, so row 22, column 24 covers y 168
    // to 175 and x 184 to 191. The scan goes line by line from the top, so a cell with several
    // colours reports only the topmost, leftmost one.
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < column * 8; ++x)
            if (screen.at(x, y) != 0) return screen.at(x, y);
    return 0;
}

// Compares pixels only. Two runs can look alike and still differ in their session, which is why
// the callers often check the current glyph as well.
bool sameScreen(const EditorRun& a, const EditorRun& b) {
    return a.screen().pixels == b.screen().pixels;
}

TEST(CommandLoop, StartsWithTheMainMenuOnly) {
    EditorRun run = runKeys("");
    // Ending::Keys means that the run stopped because its keys were used up, not because the user
    // left the program.
    EXPECT_EQ(run.outcome.ended, Ending::Keys);
    EXPECT_EQ(run.row(23), "F1-Code F2-Get F4-Edit F5-Load F6-Save  ");
    EXPECT_EQ(run.row(24), "ESC-Exit                                ");
    EXPECT_EQ(inkColour(run.screen(), 23, 1), 8);
    EXPECT_EQ(inkColour(run.screen(), 24, 1), 8);
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(run.row(r), std::string(40, ' ')) << "row " << r;
    EXPECT_TRUE(run.screen().backgroundCyan);
    // Index -1 stands for no glyph chosen yet. The first "+" moves from there to index 0.
    EXPECT_EQ(run.editor->session.currentGlyph, -1);
    EXPECT_EQ(run.editor->session.otherGlyph, -1);
    EXPECT_EQ(run.editor->console.textColour, 1);
}

// A glyph's code is its index plus 32, so index 0 shows code 32, the space between the brackets.
TEST(CommandLoop, PlusShowsTheFrameAndBannerOfCode32) {
    EditorRun run = runKeys("+");
    const Screen& screen = run.screen();
    EXPECT_EQ(run.editor->session.currentGlyph, 0);
    EXPECT_EQ(run.editor->session.otherGlyph, 0);

    // The string counts from 0, so substr(23) starts at column 24. The first 0 labels the top row
    // of the grid, and the sixteen digits after it label the columns 25 to 40.
    EXPECT_EQ(run.row(1).substr(23), "00123456789ABCDEF");
    for (int column = 24; column <= 40; ++column) EXPECT_EQ(inkColour(screen, 1, column), 7);
    const std::string labels = "123456789ABCDEF";
    for (int r = 2; r <= 16; ++r) {
        EXPECT_EQ(run.row(r)[23], labels[r - 2]) << "row " << r;
        EXPECT_EQ(inkColour(screen, r, 24), 7) << "row " << r;
    }
    EXPECT_EQ(run.row(22).substr(25, 14), "Code = 32 ( ) ");
    EXPECT_EQ(inkColour(screen, 22, 26), 1);
    EXPECT_EQ(run.row(23), "F1-Code F2-Get F4-Edit F5-Load F6-Save  ");

    // The dot grid: 16 x 16 dots in colour 1 from (194, 8) to (314, 128), and
    // no other ink in the drawing area of an empty glyph.
    int dots = 0;
    // The drawing area is text rows 2 to 17 and columns 25 to 40, one cell for each of the 16 by
    // 16 dots. A dot sits in the top line of its cell, two pixels from the left.
    for (int y = 8; y < 136; ++y)
        for (int x = 192; x < 320; ++x)
            if (screen.at(x, y) != 0) {
                EXPECT_EQ(screen.at(x, y), 1) << x << "," << y;
                EXPECT_EQ((x - 194) % 8, 0) << x << "," << y;
                EXPECT_EQ((y - 8) % 8, 0) << x << "," << y;
                ++dots;
            }
    // The checks above allow 16 x positions and 16 y positions, so a count of 256 shows that every
    // one of them holds a dot.
    EXPECT_EQ(dots, 256);
    EXPECT_EQ(screen.at(194, 8), 1);
    EXPECT_EQ(screen.at(314, 128), 1);
}

TEST(CommandLoop, MinusRightAfterStartChangesNothing) {
    EditorRun before = runKeys("");
    EditorRun after = runKeys("-");
    EXPECT_TRUE(sameScreen(before, after));
    EXPECT_EQ(after.editor->session.currentGlyph, -1);
}

TEST(CommandLoop, StepsStopAtIndices0And124) {
    std::string toTheEnd;
    // The first "+" leads from -1 to 0, so 125 presses end at index 124. The trailing blank lets
    // further keys be appended.
    for (int i = 0; i < 125; ++i) toTheEnd += "+ ";
    EditorRun last = runKeys(toTheEnd);
    EXPECT_EQ(last.editor->session.currentGlyph, 124);
    // Code 156 lies outside plain ASCII; the reader shows it as '?'.
    EXPECT_EQ(last.row(22).substr(25, 15), "Code = 156 (?) ");
    EditorRun beyond = runKeys(toTheEnd + "+");
    EXPECT_EQ(beyond.editor->session.currentGlyph, 124);
    EXPECT_TRUE(sameScreen(last, beyond));

    // The indices run 0, 1, 0, so one more "-" meets the lower limit. It must stay at 0 and not
    // fall back to the -1 of the start.
    EditorRun first = runKeys("+ + -");
    EXPECT_EQ(first.editor->session.currentGlyph, 0);
    EditorRun below = runKeys("+ + - -");
    EXPECT_EQ(below.editor->session.currentGlyph, 0);
    EXPECT_TRUE(sameScreen(first, below));
}

TEST(CommandLoop, BannerOfThreeDigitCodeLeavesNothingBehind) {
    std::string to100;
    for (int i = 0; i < 69; ++i) to100 += "+ "; // index 68, code 100
    EditorRun at100 = runKeys(to100);
    EXPECT_EQ(at100.row(22).substr(25, 14), "Code = 100 (d)");
    EditorRun back = runKeys(to100 + "-");
    // The banner of code 100 ends with its bracket in column 39, while that of code 99 ends in
    // column 38. The blanks expected here show that the old bracket was wiped.
    EXPECT_EQ(back.row(22).substr(25, 15), "Code = 99 (c)  ");
    EXPECT_EQ(back.editor->session.currentGlyph, 67);
    EXPECT_EQ(back.editor->session.otherGlyph, 67);
}

// F7 to F10 and the cursor keys act in edit mode, so on the main screen they must leave both the
// picture and the chosen glyph alone.
TEST(CommandLoop, IgnoredKeysChangeNothing) {
    EditorRun shown = runKeys("+ +");
    for (const char* key : {"F3", "F7", "F8", "F9", "F10", "Left", "Right", "Up", "Down", "Home",
                            "End", "a", "Z", "Enter", "Backspace", "Space", "Ctrl+Left"}) {
        EditorRun run = runKeys(std::string("+ + ") + key);
        EXPECT_TRUE(sameScreen(shown, run)) << key;
        EXPECT_EQ(run.editor->session.currentGlyph, 1) << key;
    }
}

TEST(CommandLoop, F4WithoutAGlyphIsIgnored) {
    EditorRun before = runKeys("");
    EditorRun after = runKeys("F4");
    EXPECT_TRUE(sameScreen(before, after));
    EXPECT_FALSE(after.editor->edit.active);
}

// The fixture supplies dir, which is handed to each run because some cases type file names at the
// prompts.
class EditorModes : public ScratchDirectoryTest {};

TEST_F(EditorModes, TheModeIsTheScreenThatReadsTheNextKey) {
    const struct {
        const char* keys;
        EditorMode mode;
    } cases[] = {
        {"", EditorMode::MainScreen},
        {"+ F4", EditorMode::EditMode},
        {"+ F4 F7", EditorMode::LinePrompt},
        {"+ F4 F7 \"3\" Enter", EditorMode::EditMode},
        {"+ F4 Esc", EditorMode::MainScreen},
        {"F1", EditorMode::CodePrompt},
        {"F2 \"7\"", EditorMode::CodePrompt},
        {"F1 \"65\" Enter", EditorMode::MainScreen},
        {"F5", EditorMode::LinePrompt},
        {"F6 \"x\"", EditorMode::LinePrompt},
        {"F5 Enter", EditorMode::MainScreen},
        {"F5 \"no/x\" Enter", EditorMode::FileErrorReport},
        {"F5 \"no/x\" Enter Space", EditorMode::MainScreen},
        {"Esc", EditorMode::ExitQuestion},
        {"Esc n", EditorMode::MainScreen},
        {"+ F4 1 Close", EditorMode::ExitQuestion},
    };
    for (const auto& c : cases) {
        const EditorRun run = runKeys(c.keys, {}, dir.string());
        // The mode is meaningful only if the run stopped for lack of keys, still waiting on the
        // screen that would read the next one.
        EXPECT_EQ(run.outcome.ended, Ending::Keys) << c.keys;
        EXPECT_EQ(run.editor->mode, c.mode) << c.keys;
    }
}

TEST(ExitQuestion, AsksOnAnOtherwiseClearedScreen) {
    EditorRun run = runKeys("+ Esc");
    // Nine blanks, eleven characters of question and twenty blanks fill the 40 columns, so the
    // question starts in column 10, the cell whose colour is read below.
    EXPECT_EQ(run.row(10), std::string(9, ' ') + "Exit (Y/N)?" + std::string(20, ' '));
    for (int r = 1; r <= 25; ++r) {
        if (r != 10) {
            EXPECT_EQ(run.row(r), std::string(40, ' ')) << "row " << r;
        }
    }
    EXPECT_EQ(inkColour(run.screen(), 10, 10), 1);
    EXPECT_EQ(run.outcome.ended, Ending::Keys);
}

TEST(ExitQuestion, OnlyYEndsTheProgram) {
    for (const char* key : {"y", "Y"}) {
        EditorRun run = runKeys(std::string("Esc ") + key + " +");
        EXPECT_EQ(run.outcome.ended, Ending::Exit) << key;
        // The "+" after the answer is still unread, which shows that the program ended at once on
        // Y.
        EXPECT_EQ(run.outcome.keysLeft, 1u) << key;
    }
    // Any other answer leads back to the bare menu. The frame and banner of the current glyph are
    // not redrawn, so the screen equals that of a fresh start although index 1 is still chosen.
    EditorRun menuOnly = runKeys("");
    for (const char* key : {"n", "N", "Enter", "F1", "Esc", "Space", "Left"}) {
        EditorRun run = runKeys(std::string("+ + Esc ") + key);
        EXPECT_EQ(run.outcome.ended, Ending::Keys) << key;
        EXPECT_TRUE(sameScreen(menuOnly, run)) << key;
        EXPECT_EQ(run.editor->session.currentGlyph, 1) << key;
        // The glyph stays current: "+" goes on to its neighbour.
        EditorRun next = runKeys(std::string("+ + Esc ") + key + " +");
        EXPECT_EQ(next.editor->session.currentGlyph, 2) << key;
        EXPECT_EQ(next.row(22).substr(25, 14), "Code = 34 (\") ") << key;
    }
}

} // namespace
} // namespace fonted::testing
