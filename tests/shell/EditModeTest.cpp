// Edit mode driven by keys: the cursor, hexadecimal entry, growth and
// shortening of the glyph, the status line, the ignored keys, the restart and
// the byte 200 limit.
#include <gtest/gtest.h>

#include "EditKeys.h"

namespace fonted::testing {
namespace {

// Width 20, a move to (10, 10), a polyline to (10, 200), the end byte.
const std::vector<int> Stroke = {20, 96, 10, 10, 33, 10, 200, 224};
const std::vector<int> TenBytes = {20, 96, 10, 10, 34, 10, 200, 50, 60, 224};

std::vector<int> longGlyph(int count) {
    // A second byte that is not a move empties the glyph in the listing but
    // keeps its byte count.
    std::vector<int> bytes(count, 7);
    bytes[0] = 20;
    bytes[1] = 0;
    return bytes;
}

TEST(EditMode, StartsOnTheWidthByteUnderTheEditMenu) {
    EditorRun run = editGlyph(Stroke, "");
    EXPECT_TRUE(run.editor->edit.active);
    EXPECT_EQ(run.editor->edit.editCursor, 1);
    EXPECT_EQ(run.editor->edit.nibblePhase, NibblePhase::High);
    EXPECT_EQ(run.row(23), "Left Right Ctrl/Lft Ctrl/Rght Home End  ");
    EXPECT_EQ(run.row(24), "ESC-Exit                                ");
    EXPECT_EQ(inkColour(run.screen(), 23, 1), 8);
    EXPECT_EQ(cell(run, 1), "14");
    EXPECT_EQ(cellColour(run, 1), 6);
    // The rest of the listing keeps the colours of the last redraw.
    EXPECT_EQ(cellColour(run, 2), 14);
    EXPECT_EQ(cellColour(run, 3), 1);
}

TEST(EditMode, TwoDigitsOverAnEmptySlot) {
    // End, Right: the cursor on byte 9, which the redraw marked empty.
    EditorRun half = editGlyph(Stroke, "End Right 3");
    EXPECT_EQ(half.record(Edited)[9], 0x3F);
    EXPECT_EQ(half.record(Edited)[0], 9);
    EXPECT_EQ(half.editor->edit.editCursor, 9);
    EXPECT_EQ(half.editor->edit.nibblePhase, NibblePhase::Low);
    EXPECT_EQ(cell(half, 9), "3F");
    EXPECT_EQ(cellColour(half, 9), 6);

    EditorRun whole = editGlyph(Stroke, "End Right 3 A");
    EXPECT_EQ(whole.record(Edited)[9], 0x3A);
    EXPECT_EQ(whole.editor->edit.editCursor, 10);
    EXPECT_EQ(whole.editor->edit.nibblePhase, NibblePhase::High);
    EXPECT_EQ(whole.record(Edited)[0], 10);
    EXPECT_EQ(cell(whole, 9), "3A");
    EXPECT_EQ(cellColour(whole, 9), 1);
    EXPECT_EQ(cell(whole, 10), "FF");
    EXPECT_EQ(cellColour(whole, 10), 6);
}

TEST(EditMode, DigitsThenCursorKeys) {
    // Byte 3 holds 0x0A.
    struct Case {
        const char* keys;
        int byte3;
        int cursor;
    } cases[] = {
        {"Right Right 5 Right", 0x5A, 4}, {"Right Right 5 Left", 0x5A, 2},
        {"Right Right 7 End", 0x7A, 8},   {"Right Right 9 Home", 0x9A, 1},
        {"Right Right F 0", 0xF0, 4},     {"Right Right 0 B", 0x0B, 4},
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph(Stroke, c.keys);
        EXPECT_EQ(run.record(Edited)[3], c.byte3) << c.keys;
        EXPECT_EQ(run.editor->edit.editCursor, c.cursor) << c.keys;
        EXPECT_EQ(run.editor->edit.nibblePhase, NibblePhase::High) << c.keys;
        EXPECT_EQ(run.record(Edited)[0], 8) << c.keys;
        EXPECT_EQ(cellColour(run, 3), c.cursor == 3 ? 6 : 1) << c.keys;
    }
}

TEST(EditMode, RightPastTheLastByteLengthensTheGlyph) {
    EditorRun run = editGlyph(TenBytes, "End Right");
    EXPECT_EQ(run.editor->edit.editCursor, 11);
    EXPECT_EQ(run.record(Edited)[0], 11);
    EXPECT_EQ(run.record(Edited)[11], EmptySlot);
    // The status is written before the growth.
    EXPECT_EQ(status(run, 13), "N= 10  L= 10 ");
    EXPECT_EQ(cell(run, 11), "FF");
    EXPECT_EQ(cellColour(run, 11), 6);
    EXPECT_EQ(cellColour(run, 10), 1);
}

TEST(EditMode, EmptyGlyphGrowsFromItsWidthByte) {
    struct Case {
        const char* keys;
        int count;
        int width;
        int cursor;
        NibblePhase phase;
    } cases[] = {
        {"4", 1, 0x40, 1, NibblePhase::Low},
        {"4 1", 2, 0x41, 2, NibblePhase::High},
        {"End", 1, 0, 1, NibblePhase::High},
        {"Right", 2, 0, 2, NibblePhase::High},
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph({}, c.keys);
        EXPECT_EQ(run.record(Edited)[0], c.count) << c.keys;
        EXPECT_EQ(run.record(Edited)[1], c.width) << c.keys;
        EXPECT_EQ(run.editor->edit.editCursor, c.cursor) << c.keys;
        EXPECT_EQ(run.editor->edit.nibblePhase, c.phase) << c.keys;
    }
    // The status shows the count from before the growth.
    EXPECT_EQ(status(editGlyph({}, "End"), 14), "N= 0  L= 0    ");
    // The width byte is completed; the cursor stands on the end mark the
    // redraw wrote into slot 2.
    EXPECT_EQ(cell(editGlyph({}, "4 1"), 2), "E0");
}

TEST(EditMode, BackspaceShortensTheGlyph) {
    struct Case {
        std::vector<int> glyph;
        const char* keys;
        int count;
        int cursor;
    } cases[] = {
        {TenBytes, "Right Right Right Backspace", 9, 3},
        {TenBytes, "Backspace", 9, 1},
        {TenBytes, "End Backspace Backspace", 8, 8},
        {TenBytes, "End Right 5 Backspace", 10, 10},
        {{20, 96, 10, 10, 224}, "Right Right Backspace Backspace Backspace Backspace", 2, 1},
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph(c.glyph, c.keys);
        EXPECT_EQ(run.record(Edited)[0], c.count) << c.keys;
        EXPECT_EQ(run.editor->edit.editCursor, c.cursor) << c.keys;
        EXPECT_EQ(run.editor->edit.nibblePhase, NibblePhase::High) << c.keys;
    }
    // No byte moves: byte 10 only lies outside the glyph.
    EditorRun run = editGlyph(TenBytes, "Right Right Right Backspace");
    EXPECT_EQ(slots(run, 1, 10), TenBytes);
    EXPECT_EQ(status(run, 14), "N= 2  L= 9    ");
    EXPECT_EQ(inkColour(run.screen(), 21, 26), 1);
    // The cell the cursor left is redrawn in the normal colour.
    EXPECT_EQ(cellColour(run, 4), 1);
    EXPECT_EQ(cellColour(run, 3), 6);
}

TEST(EditMode, BackspaceOnTwoBytesDoesNothing) {
    // The redraw of F1 turns this glyph into its width and an end byte.
    const std::vector<int> twoBytes = {20, 96};
    EditorRun before = editGlyph(twoBytes, "");
    EditorRun after = editGlyph(twoBytes, "Backspace");
    EXPECT_EQ(after.record(Edited)[0], 2);
    EXPECT_EQ(before.screen().pixels, after.screen().pixels);
}

TEST(EditMode, HomeEndAndLeftShowTheStatus) {
    struct Case {
        const char* keys;
        int cursor;
        const char* status;
    } cases[] = {
        {"End", 8, "N= 7  L= 8    "},
        {"End Home", 1, "N= 0  L= 8    "},
        {"Left", 1, "N= 0  L= 8    "},
        {"Right Right Left", 2, "N= 1  L= 8    "},
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph(Stroke, c.keys);
        EXPECT_EQ(run.editor->edit.editCursor, c.cursor) << c.keys;
        EXPECT_EQ(status(run, 14), c.status) << c.keys;
        EXPECT_EQ(inkColour(run.screen(), 21, 26), 1) << c.keys;
    }
}

TEST(EditMode, StatusBlanksThatDoNotFitGoToRow22) {
    // 170 bytes: a move, 165 polylines of no points and the end byte, so
    // that the listing reaches row 22 (bytes 169 and 170).
    std::vector<int> bytes = {20, 96, 10, 10};
    bytes.resize(169, 32);
    bytes.push_back(224);
    // The cursor on byte 169 shows its cell again.
    EditorRun onByte169 = editGlyph(bytes, "End Left");
    EXPECT_EQ(onByte169.row(22).substr(0, 5), "20 E0");

    // "N= 169  L= 170 " fills row 21 to column 40; the three blanks are
    // their own item and start row 22, over the cell of byte 169 that the
    // step has just redrawn.
    EditorRun run = editGlyph(bytes, "End Left Right");
    EXPECT_EQ(run.row(21).substr(25), "N= 169  L= 170 ");
    EXPECT_EQ(run.row(22).substr(0, 5), "   E0");
    EXPECT_EQ(cellColour(run, 170), 6);

    // With room on row 21 the blanks stay there.
    EditorRun shortStatus = editGlyph(TenBytes, "End");
    EXPECT_EQ(shortStatus.row(21).substr(25), "N= 9  L= 10    ");
}

TEST(EditMode, LeftCellTakesTheNormalColour) {
    // The width and move bytes are listed in colour 14; once passed, 1.
    EditorRun run = editGlyph(Stroke, "Right Right");
    EXPECT_EQ(cellColour(run, 1), 1);
    EXPECT_EQ(cellColour(run, 2), 1);
    EXPECT_EQ(cellColour(run, 3), 6);
    EXPECT_EQ(cellColour(run, 8), 14);
}

TEST(EditMode, OtherKeysChangeNothing) {
    // Also with half a byte typed: the phase stays low.
    for (const char* prefixText : {"", "Right 5 "}) {
        const std::string prefix = prefixText;
        EditorRun reference = editGlyph(Stroke, prefix);
        for (const char* key :
             {"a",    "b",     "c",     "d",   "e",   "f",   "G",      "Up",
              "Down", "Enter", "Space", "Tab", "Del", "Ins", "PgUp",   "PgDn",
              "F1",   "F2",    "F4",    "F6",  "+",   "-",   "Scan:0", "Code:255"}) {
            EditorRun run = editGlyph(Stroke, prefix + key);
            EXPECT_EQ(run.screen().pixels, reference.screen().pixels) << prefix << key;
            EXPECT_EQ(run.record(Edited), reference.record(Edited)) << prefix << key;
            EXPECT_EQ(run.editor->edit.editCursor, reference.editor->edit.editCursor)
                << prefix << key;
            EXPECT_EQ(run.editor->edit.nibblePhase, reference.editor->edit.nibblePhase)
                << prefix << key;
            EXPECT_TRUE(run.editor->edit.active) << prefix << key;
        }
    }
}

TEST(EditMode, RestartAfterHalfAByte) {
    for (const char* key : {"R", "r"}) {
        EditorRun run = editGlyph(Stroke, std::string("Right Right 5 ") + key);
        EXPECT_EQ(run.record(Edited)[3], 0x5A) << key;
        EXPECT_EQ(run.editor->edit.editCursor, 1) << key;
        EXPECT_EQ(run.editor->edit.nibblePhase, NibblePhase::High) << key;
        // The full redraw gives the listing its colours back and draws the
        // edited glyph.
        EXPECT_EQ(run.row(1).substr(0, 23), "14 60 5A 0A 21 0A C8 E0") << key;
        EXPECT_EQ(cellColour(run, 1), 6) << key;
        EXPECT_EQ(cellColour(run, 2), 14) << key;
        EXPECT_EQ(cellColour(run, 3), 1) << key;
        EXPECT_GT(drawingInk(run), 0) << key;
        EXPECT_EQ(run.row(22).substr(25, 14), "Code = 65 (A) ") << key;
        EXPECT_EQ(run.row(23), "Left Right Ctrl/Lft Ctrl/Rght Home End  ") << key;
    }
}

TEST(EditMode, CursorStopsOnByte200) {
    struct Case {
        int count;
        const char* keys;
        int cursor;
        int finalCount;
    } cases[] = {
        {205, "End", 200, 205},
        {205, "End Right", 200, 205},
        {200, "End Right Right", 200, 200},
        {200, "End 1 2", 200, 200},
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph(longGlyph(c.count), c.keys);
        EXPECT_EQ(run.editor->edit.editCursor, c.cursor) << c.count << " " << c.keys;
        EXPECT_EQ(run.record(Edited)[0], c.finalCount) << c.count << " " << c.keys;
        EXPECT_EQ(run.editor->edit.nibblePhase, NibblePhase::High) << c.count << " " << c.keys;
    }
    EditorRun end = editGlyph(longGlyph(205), "End");
    EXPECT_EQ(status(end, 15), "N= 199  L= 205 ");
    // Byte 200 is the last cell of the listing, row 25, column 22.
    EditorRun typed = editGlyph(longGlyph(200), "End 1 2");
    EXPECT_EQ(typed.record(Edited)[200], 0x12);
    EXPECT_EQ(typed.row(25).substr(21, 2), "12");
    EXPECT_EQ(inkColour(typed.screen(), 25, 22), 6);
}

TEST(EditMode, EscKeepsTheChangesAndRedraws) {
    EditorRun run = editGlyph(Stroke, "Right Right 5 A Esc");
    EXPECT_FALSE(run.editor->edit.active);
    EXPECT_EQ(run.record(Edited)[3], 0x5A);
    EXPECT_EQ(run.row(1).substr(0, 23), "14 60 5A 0A 21 0A C8 E0");
    EXPECT_EQ(cellColour(run, 1), 14);
    EXPECT_EQ(run.row(22).substr(25, 14), "Code = 65 (A) ");
    EXPECT_EQ(run.row(23), "F1-Code F2-Get F4-Edit F5-Load F6-Save  ");
    EXPECT_GT(drawingInk(run), 0);
    EXPECT_EQ(run.editor->session.currentGlyph, Edited);
    EXPECT_EQ(run.editor->session.otherGlyph, Edited);

    // F4 again starts afresh on byte 1.
    EditorRun again = editGlyph(Stroke, "End Esc F4");
    EXPECT_TRUE(again.editor->edit.active);
    EXPECT_EQ(again.editor->edit.editCursor, 1);
}

} // namespace
} // namespace fonted::testing
