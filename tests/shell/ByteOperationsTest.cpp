// Insertion and deletion at the cursor, the offset prompt, and the shift and
// mirror transforms that the following redraw applies, driven by keys.
#include <gtest/gtest.h>

#include "EditKeys.h"

namespace fonted::testing {
namespace {

// Width 20, a move to (10, 10), a polyline through (20, 20), (30, 30) and
// (40, 40), the end byte: 12 bytes.
const std::vector<int> Twelve = {20, 96, 10, 10, 35, 20, 20, 30, 30, 40, 40, 224};

void expectRestartedWithoutDrawing(EditorRun& run, const std::string& keys) {
    EXPECT_TRUE(run.editor->edit.active) << keys;
    EXPECT_EQ(run.editor->edit.editCursor, 1) << keys;
    EXPECT_EQ(run.editor->edit.nibblePhase, NibblePhase::High) << keys;
    EXPECT_FALSE(run.editor->view.renderSuppressed) << keys;
    // Listed but not drawn: the grid is empty and no drawing status shows.
    EXPECT_EQ(drawingInk(run), 0) << keys;
    EXPECT_EQ(status(run, 14), std::string(14, ' ')) << keys;
    EXPECT_EQ(run.row(22).substr(25, 14), "Code = 65 (A) ") << keys;
    EXPECT_EQ(run.row(23), "Left Right Ctrl/Lft Ctrl/Rght Home End  ") << keys;
}

TEST(Insertion, PutsAZeroByteAtTheCursor) {
    struct Case {
        int cursor;
        std::vector<int> slots; // 0 to 13 after the redraw
    } cases[] = {
        // A byte 2 that is not a move is turned into the end byte.
        {1, {13, 0, 224, 96, 10, 10, 35, 20, 20, 30, 30, 40, 40, 224}},
        {5, {13, 20, 96, 10, 10, 0, 35, 20, 20, 30, 30, 40, 40, 224}},
        {12, {13, 20, 96, 10, 10, 35, 20, 20, 30, 30, 40, 40, 0, 224}},
    };
    for (const Case& c : cases) {
        const std::string keys = times(c.cursor - 1, "Right") + "Ctrl+Right";
        EditorRun run = editGlyph(Twelve, keys);
        EXPECT_EQ(slots(run, 0, 13), c.slots) << keys;
        expectRestartedWithoutDrawing(run, keys);
    }
    EditorRun middle = editGlyph(Twelve, "Right Right Right Right Ctrl+Right");
    EXPECT_EQ(middle.row(1).substr(0, 23), "14 60 0A 0A 00         ");
}

TEST(Deletion, RemovesTheByteAtTheCursor) {
    struct Case {
        int cursor;
        std::vector<int> slots; // 0 to 12 after the redraw
    } cases[] = {
        {1, {11, 96, 224, 10, 35, 20, 20, 30, 30, 40, 40, 224, EmptySlot}},
        {5, {11, 20, 96, 10, 10, 20, 20, 30, 30, 40, 40, 224, EmptySlot}},
        {12, {11, 20, 96, 10, 10, 35, 20, 20, 30, 30, 40, 40, EmptySlot}},
    };
    for (const Case& c : cases) {
        const std::string keys = times(c.cursor - 1, "Right") + "Ctrl+Left";
        EditorRun run = editGlyph(Twelve, keys);
        EXPECT_EQ(slots(run, 0, 12), c.slots) << keys;
        expectRestartedWithoutDrawing(run, keys);
    }
}

TEST(Insertion, IntoAnEmptyGlyphGivesOneZeroByte) {
    EditorRun run = editGlyph({}, "Ctrl+Right");
    EXPECT_EQ(run.record(Edited)[0], 1);
    EXPECT_EQ(run.record(Edited)[1], 0);
}

TEST(Insertion, TheGlyphIsDrawnAgainAtTheNextRedraw) {
    EditorRun suppressed = editGlyph(Twelve, times(11, "Right") + "Ctrl+Right");
    EXPECT_EQ(drawingInk(suppressed), 0);
    EditorRun redrawn = editGlyph(Twelve, times(11, "Right") + "Ctrl+Right R");
    EXPECT_GT(drawingInk(redrawn), 0);
    // A cursor step writes the edit status again.
    EditorRun stepped = editGlyph(Twelve, times(11, "Right") + "Ctrl+Right Right");
    EXPECT_EQ(status(stepped, 12), "N= 1  L= 13 ");
}

TEST(InsertionAndDeletion, DoNothingAtTheLimitsOfTheRecord) {
    std::vector<int> full(MaxGlyphBytes, 7);
    full[0] = 20;
    full[1] = 0;
    EditorRun before = editGlyph(full, "Right Right");
    EditorRun after = editGlyph(full, "Right Right Ctrl+Right");
    EXPECT_EQ(after.record(Edited)[0], MaxGlyphBytes);
    EXPECT_EQ(after.record(Edited), before.record(Edited));
    EXPECT_EQ(after.screen().pixels, before.screen().pixels);
    EXPECT_EQ(after.editor->edit.editCursor, 3);

    EditorRun empty = editGlyph({}, "");
    EditorRun deleted = editGlyph({}, "Ctrl+Left");
    EXPECT_EQ(deleted.record(Edited)[0], 0);
    EXPECT_EQ(deleted.record(Edited), empty.record(Edited));
    EXPECT_EQ(deleted.screen().pixels, empty.screen().pixels);
}

TEST(OffsetPrompt, AsksOverTheBannerInTheHighlightColour) {
    EditorRun x = editGlyph(Twelve, "F7 1 0");
    EXPECT_EQ(x.row(22).substr(23, 12), "X-OFFSET? 10");
    EXPECT_EQ(inkColour(x.screen(), 22, 24), 6);
    EXPECT_EQ(inkColour(x.screen(), 22, 34), 6);
    EditorRun y = editGlyph(Twelve, "F8");
    EXPECT_EQ(y.row(22).substr(23, 10), "Y-OFFSET? ");
}

TEST(OffsetPrompt, CoversColumns24To38AndLeavesColumn39) {
    // The banner of a three-digit code ends in column 39; the prompt stops
    // one column short of it. Column 35 holds the block cursor.
    EditorRun run = runKeys("F1 1 0 0 Enter F4 F7 7");
    EXPECT_EQ(run.row(22).substr(22, 12), " X-OFFSET? 7");
    EXPECT_EQ(run.row(22).substr(35, 5), "   ) ");
    for (int column = 36; column <= 38; ++column)
        EXPECT_EQ(inkColour(run.screen(), 22, column), 0) << column;
    EXPECT_EQ(inkColour(run.screen(), 22, 39), 1);
}

TEST(Transforms, ShiftByTheNumberTyped) {
    // Points (10, 10) and (11, 200).
    const std::vector<int> stroke = {20, 96, 10, 10, 33, 11, 200, 224};
    struct Case {
        const char* keys;
        std::vector<int> points; // slots 3, 4, 6 and 7
    } cases[] = {
        {"F7 \"10\" Enter", {20, 10, 21, 200}},
        {"F7 \"2.5\" Enter", {12, 10, 14, 200}}, // 12.5 and 13.5, halves to even
        {"F7 \"-5\" Enter", {5, 10, 6, 200}},
        {"F7 Enter", {10, 10, 11, 200}},
        {"F7 \"abc\" Enter", {10, 10, 11, 200}},
        {"F8 \"10\" Enter", {10, 20, 11, 210}},
        {"F8 \"-1.5\" Enter", {10, 8, 11, 198}},
        {"F8 \"1.5x\" Enter", {10, 12, 11, 202}},
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph(stroke, std::string("Right ") + c.keys);
        GlyphRecord& r = run.record(Edited);
        EXPECT_EQ((std::vector<int>{r[3], r[4], r[6], r[7]}), c.points) << c.keys;
        EXPECT_EQ(run.editor->edit.editCursor, 1) << c.keys;
        EXPECT_EQ(run.editor->session.pendingTransform.xOffset, 0) << c.keys;
        EXPECT_EQ(run.editor->session.pendingTransform.yOffset, 0) << c.keys;
        // The redraw repaints the banner row and draws the glyph.
        EXPECT_EQ(run.row(22).substr(23, 16), "  Code = 65 (A) ") << c.keys;
        EXPECT_GT(drawingInk(run), 0) << c.keys;
    }
}

TEST(Transforms, MirrorsPressedTwiceGiveBackTheGlyph) {
    // Points (5, 10) and (25, 200); width 20.
    const std::vector<int> stroke = {20, 96, 5, 10, 33, 25, 200, 224};
    struct Case {
        const char* keys;
        std::vector<int> points; // slots 3, 4, 6 and 7
    } cases[] = {
        {"F9", {15, 10, -5, 200}},
        {"F9 F9", {5, 10, 25, 200}},
        {"F10", {5, 245, 25, 55}},
        {"F10 F10", {5, 10, 25, 200}},
        {"F9 F10", {15, 245, -5, 55}},
        // The axis is the width at the moment of the key.
        {"1 E F9", {25, 10, 5, 200}},
        {"0 0 F9", {5, 10, 25, 200}}, // width 0: no mirror
    };
    for (const Case& c : cases) {
        EditorRun run = editGlyph(stroke, c.keys);
        GlyphRecord& r = run.record(Edited);
        EXPECT_EQ((std::vector<int>{r[3], r[4], r[6], r[7]}), c.points) << c.keys;
        EXPECT_EQ(run.editor->edit.editCursor, 1) << c.keys;
        EXPECT_EQ(run.editor->session.pendingTransform.mirrorX, 0) << c.keys;
        EXPECT_EQ(run.editor->session.pendingTransform.mirrorY, 0) << c.keys;
    }
    // A coordinate mirrored below 0 is listed as "FF".
    EXPECT_EQ(cell(editGlyph(stroke, "F9"), 6), "FF");
}

} // namespace
} // namespace fonted::testing
