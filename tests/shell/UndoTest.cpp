// Undo and redo through keys (Ctrl+Z, Ctrl+Y) on the main screen and in edit
// mode, which commands are steps, and the close request: what the user sees
// on the screen and in the state.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/UndoHistory.h"
#include "fontfile/FontFile.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

constexpr int A = 33; // the glyph of code 65
constexpr int B = 34; // the glyph of code 66
const std::string ChooseA = "F1 \"65\" Enter ";
const std::string ChooseB = "F1 \"66\" Enter ";
const std::vector<int> GlyphA = {20, 96, 10, 10, 34, 10, 200, 100, 100, 224};
const std::vector<int> GlyphB = {16, 96, 0, 0, 33, 50, 50, 224};

void putGlyph(Editor& editor, int index, const std::vector<int>& bytes) {
    GlyphRecord& record = editor.document.glyphTable[index];
    for (std::size_t i = 0; i < bytes.size(); ++i)
        record[i + 1] = static_cast<std::int16_t>(bytes[i]);
    record[0] = static_cast<std::int16_t>(bytes.size());
}

void putAB(Editor& editor) {
    putGlyph(editor, A, GlyphA);
    putGlyph(editor, B, GlyphB);
}

EditorRun run(const std::string& keys) {
    return runKeys(keys, putAB);
}

bool sameScreen(const EditorRun& a, const EditorRun& b) {
    return a.screen().pixels == b.screen().pixels;
}

int undoSteps(const EditorRun& run) {
    return undoCount(run.editor->history);
}

TEST(Undo, OnTheMainScreenShowsTheGlyphTheChangeTouched) {
    const std::string edit = ChooseA + "F4 \"40\" Esc + + ";
    EditorRun undone = run(edit + "Ctrl+Z");
    EXPECT_EQ(undone.editor->session.currentGlyph, A);
    EXPECT_EQ(undone.editor->session.otherGlyph, A);
    EXPECT_EQ(undone.record(A)[1], 20);
    // Shown as "-" shows it, coming from the glyph after it.
    EXPECT_TRUE(sameScreen(undone, run(ChooseA + "F4 Esc + + - -")));
    EXPECT_EQ(undone.row(22).substr(25, 14), "Code = 65 (A) ");

    EditorRun redone = run(edit + "Ctrl+Z + + Ctrl+Y");
    EXPECT_EQ(redone.editor->session.currentGlyph, A);
    EXPECT_EQ(redone.record(A)[1], 0x40);
    EXPECT_EQ(redone.record(A), run(edit).record(A));
    EXPECT_EQ(redoCount(redone.editor->history), 0);
}

TEST(Undo, WithNothingToUndoOrRedoTheKeysDoNothing) {
    for (const std::string& keys : {std::string(), ChooseA, ChooseA + "F4 Right "}) {
        EditorRun plain = run(keys);
        EditorRun pressed = run(keys + "Ctrl+Z Ctrl+Y");
        EXPECT_TRUE(sameScreen(plain, pressed)) << keys;
        EXPECT_EQ(pressed.editor->session.currentGlyph, plain.editor->session.currentGlyph) << keys;
        EXPECT_EQ(pressed.editor->edit.editCursor, plain.editor->edit.editCursor) << keys;
        EXPECT_EQ(pressed.editor->document.glyphTable, plain.editor->document.glyphTable) << keys;
    }
}

TEST(Undo, ADeletionInEditModeIsUndoneAndRedone) {
    const std::string deletion = ChooseA + "F4 Right Right Ctrl+Left ";
    EditorRun undone = run(deletion + "Ctrl+Z");
    // As R after the same moves: the glyph as it was, full redraw, cursor on
    // byte 1.
    EditorRun redrawn = run(ChooseA + "F4 Right Right R");
    EXPECT_EQ(undone.record(A), redrawn.record(A));
    EXPECT_TRUE(sameScreen(undone, redrawn));
    EXPECT_EQ(undone.editor->edit.editCursor, 1);
    EXPECT_TRUE(undone.editor->edit.active);

    EditorRun redone = run(deletion + "Ctrl+Z Ctrl+Y");
    EditorRun deletedThenR = run(deletion + "R");
    EXPECT_EQ(redone.record(A), deletedThenR.record(A));
    EXPECT_EQ(redone.record(A)[0], static_cast<int>(GlyphA.size()) - 1);
    EXPECT_TRUE(sameScreen(redone, deletedThenR));
}

TEST(Undo, InEditModeOnlyAChangeToTheEditedGlyph) {
    // The last change was to B: editing A, the keys do nothing.
    const std::string changeB = ChooseB + "F4 \"50\" Esc ";
    EditorRun plain = run(changeB + ChooseA + "F4 Right");
    EditorRun pressed = run(changeB + ChooseA + "F4 Right Ctrl+Z");
    EXPECT_TRUE(sameScreen(plain, pressed));
    EXPECT_EQ(pressed.record(B)[1], 0x50);
    EXPECT_EQ(pressed.editor->edit.editCursor, 2);
    // On the main screen the same key takes it back and shows B.
    EditorRun main = run(changeB + ChooseA + "F4 Right Ctrl+Z Esc Ctrl+Z");
    EXPECT_EQ(main.record(B)[1], 16);
    EXPECT_EQ(main.editor->session.currentGlyph, B);
    EXPECT_EQ(main.row(22).substr(25, 14), "Code = 66 (B) ");
}

TEST(Undo, EachCommandThatChangesTheFontIsOneStep) {
    struct Case {
        std::string keys;
        int steps;
    } cases[] = {
        {ChooseA + "F2 \"65\" Enter", 0}, // Get of a glyph onto itself
        {ChooseA + "F2 \"66\" Enter", 1},
        {ChooseA + "F4 Right Left Home End R Esc", 0},
        {ChooseA + "F4 \"4\"", 0},          // half a byte: a step once complete
        {ChooseA + "F4 \"40\"", 1},         // a byte is one step
        {ChooseA + "F4 \"4\" Esc", 1},      // a byte left half typed
        {ChooseA + "F4 \"4\" F3 \"0\"", 1}, // a key that does nothing keeps it open
        {ChooseA + "F4 \"14\" R", 0},       // the byte as it was
        {ChooseA + "F4 \"4041\"", 2},
        {ChooseA + "F4 End Right", 1},   // a byte added at the end
        {ChooseA + "F4 Backspace R", 1}, // removed, and the redraw's repair
        {ChooseA + "F4 Ctrl+Right Ctrl+Left", 2},
        {"F1 \"67\" Enter F4 Ctrl+Left", 0}, // a glyph of no bytes: nothing to delete
        {ChooseA + "F4 F7 \"0\" Enter F8 \"0\" Enter", 0},
        {ChooseA + "F4 F7 \"12\" Enter F8 \"3\" Enter", 2},
        {ChooseA + "F4 F9 F9 F10", 3},
        {ChooseA + "F4 \"00\" F9", 1}, // a mirror about 0 is none
    };
    for (const Case& c : cases) EXPECT_EQ(undoSteps(run(c.keys)), c.steps) << c.keys;
    // A byte typed half is a change all the same.
    EXPECT_TRUE(hasUnsavedChanges(*run(ChooseA + "F4 \"4\"").editor));
    EXPECT_FALSE(hasUnsavedChanges(*run(ChooseA + "F4 \"1\"").editor));

    // The repairs of a redraw are no step: a glyph whose move is broken is
    // emptied when it is shown.
    EditorRun repaired = runKeys(ChooseA + "+ - F4 R Esc", [](Editor& editor) {
        putGlyph(editor, A, {20, 96, 10});
    });
    EXPECT_EQ(repaired.record(A)[0], 2);
    EXPECT_EQ(undoSteps(repaired), 0);
}

TEST(Undo, ThousandsOfStepsAllUndo) {
    // 1,500 bytes typed, one step each; all of them undo.
    std::string keys = ChooseA + "F4 ";
    for (int i = 0; i < 1500; ++i) keys += i % 2 == 0 ? "\"12\" Left " : "\"34\" Left ";
    keys += "Esc ";
    std::string undoAll;
    for (int i = 0; i < 1500; ++i) undoAll += "Ctrl+Z ";
    EditorRun all = run(keys + undoAll);
    EXPECT_EQ(undoSteps(all), 0);
    EXPECT_EQ(redoCount(all.editor->history), 1500);
    EXPECT_EQ(all.record(A)[1], 20);
}

class UndoLoad : public ScratchDirectoryTest {
  protected:
    // FONT.FNT holds GlyphA at code 65.
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        auto table = std::make_unique<GlyphTable>();
        GlyphRecord& record = (*table)[A];
        for (std::size_t i = 0; i < GlyphA.size(); ++i)
            record[i + 1] = static_cast<std::int16_t>(GlyphA[i]);
        record[0] = static_cast<std::int16_t>(GlyphA.size());
        FontHeader header;
        header.setLeadingByte(0, 7);
        buildFontHeader(header, "FONT", *table);
        writeBytes(dir / "FONT.FNT", serialiseFontFile(*table, header));
    }
    EditorRun keys(const std::string& script) { return runKeys(script, {}, dir.string()); }
};

TEST_F(UndoLoad, AMistypedLoadIsUndoneAndRedone) {
    const std::string loaded = "F5 \"font\" Enter " + ChooseA;
    const std::string mistyped = loaded + "F5 \"fnot\" Enter ";
    EditorRun before = keys(loaded);
    EditorRun wiped = keys(mistyped);
    ASSERT_EQ(before.record(A)[0], static_cast<int>(GlyphA.size()));
    ASSERT_EQ(wiped.record(A)[0], 0);

    EditorRun undone = keys(mistyped + "Ctrl+Z");
    EXPECT_EQ(undone.editor->document.glyphTable, before.editor->document.glyphTable);
    EXPECT_EQ(undone.editor->document.fontHeader, before.editor->document.fontHeader);
    EXPECT_EQ(undone.editor->document.fontHeader.name(), "FONT");
    EXPECT_EQ(undone.editor->session.currentGlyph, A);
    // The glyph on the screen stays and is shown as "-" shows it.
    EXPECT_TRUE(sameScreen(undone, keys(loaded + "F5 Enter + -")));

    // Redone, the empty font is back, and its glyph on the screen shown (as
    // choosing it shows it).
    EditorRun redone = keys(mistyped + "Ctrl+Z Ctrl+Y");
    EditorRun wipedShown = keys(mistyped + ChooseA);
    EXPECT_EQ(redone.editor->document.glyphTable, wipedShown.editor->document.glyphTable);
    EXPECT_EQ(redone.editor->document.fontHeader, wiped.editor->document.fontHeader);

    // In edit mode a load touches every glyph.
    EditorRun inEdit = keys(mistyped + "F4 Ctrl+Z");
    EXPECT_EQ(inEdit.record(A), before.record(A));
    EXPECT_EQ(inEdit.editor->document.fontHeader, before.editor->document.fontHeader);
    EXPECT_TRUE(inEdit.editor->edit.active);
}

TEST_F(UndoLoad, WithNoGlyphChosenTheMenuAlone) {
    EditorRun undone = keys("F5 \"font\" Enter Ctrl+Z");
    EXPECT_TRUE(sameScreen(undone, keys("")));
    EXPECT_EQ(undone.editor->session.currentGlyph, -1);
    EXPECT_EQ(undone.record(A)[0], 0);
    EXPECT_FALSE(undone.editor->document.fontHeader.loaded());
    // A load that changes nothing is no step.
    EXPECT_EQ(undoSteps(keys("F5 \"font\" Enter F5 \"font\" Enter")), 1);
}

TEST_F(UndoLoad, ALoadThatFailsIsNoStepAndChangesNothing) {
    std::filesystem::create_directory(dir / "SUB.FNT"); // not a file: refused
    const std::string edited = "F5 \"font\" Enter " + ChooseA + "F4 \"40\" Esc ";
    EditorRun before = keys(edited);
    EditorRun failed = keys(edited + "F5 \"sub\" Enter Space");
    EXPECT_EQ(failed.editor->fileErrors, (std::vector<FileFailure>{{75, 10}}));
    EXPECT_EQ(failed.editor->document.glyphTable, before.editor->document.glyphTable);
    EXPECT_EQ(failed.editor->document.fontHeader, before.editor->document.fontHeader);
    EXPECT_EQ(undoSteps(failed), 2);
    // The next undo takes back the edit made before it.
    EditorRun undone = keys(edited + "F5 \"sub\" Enter Space Ctrl+Z");
    EXPECT_EQ(undone.record(A)[1], GlyphA[0]);
    EXPECT_EQ(undone.editor->document.fontHeader.name(), "FONT");
}

// Closing: the exit question only when something is unsaved.
const std::string Change = ChooseA + "F4 \"40\" Esc ";

TEST(Close, WithNothingUnsavedEndsAtOnce) {
    for (const std::string& keys : {std::string("Close"), std::string("+ + Close"),
                                    ChooseA + "F4 Close", Change + "Ctrl+Z Close"}) {
        EditorRun closed = run(keys + " +");
        EXPECT_EQ(closed.outcome.ended, Ending::Exit) << keys;
        EXPECT_EQ(closed.outcome.keysLeft, 1u) << keys;
    }
}

TEST(Close, WithChangesAsksTheExitQuestionFirst) {
    const EditorRun question = run("Esc");
    for (const std::string& keys : {Change, Change + "F1 \"6\"", Change + "Esc",
                                    Change + "F4 Right F7 \"1\"", Change + "F5 \"na\""}) {
        EditorRun closed = run(keys + " Close");
        EXPECT_EQ(closed.outcome.ended, Ending::Keys) << keys;
        EXPECT_TRUE(sameScreen(closed, question)) << keys;
        EXPECT_FALSE(closed.editor->edit.active) << keys;
        EXPECT_EQ(closed.record(A)[1], 0x40) << keys;

        for (const char* end : {"Close", "y", "Y"}) {
            EditorRun ended = run(keys + " Close " + end + " +");
            EXPECT_EQ(ended.outcome.ended, Ending::Exit) << keys << end;
            EXPECT_EQ(ended.outcome.keysLeft, 1u) << keys << end;
        }
        // Any other key goes back to the main screen with every change.
        EditorRun back = run(keys + " Close n +");
        EXPECT_EQ(back.outcome.ended, Ending::Keys) << keys;
        EXPECT_EQ(back.record(A)[1], 0x40) << keys;
        EXPECT_EQ(back.editor->session.currentGlyph, B) << keys;
        EXPECT_EQ(back.row(22).substr(25, 14), "Code = 66 (B) ") << keys;
    }
}

TEST(Close, KeepsAByteTypedHalfAsAStep) {
    EditorRun closed = run(ChooseA + "F4 \"4\" Close n");
    EXPECT_EQ(closed.record(A)[1], 0x44); // 20 is 0x14: its low half stays
    EXPECT_EQ(undoSteps(closed), 1);
    EXPECT_EQ(run(ChooseA + "F4 \"4\" Close n Ctrl+Z").record(A)[1], 20);
}

class CloseAfterSave : public ScratchDirectoryTest {};

TEST_F(CloseAfterSave, ASavedFontIsNoUnsavedChange) {
    // A font never loaded: F6 saves it all the same.
    const std::string saved = Change + "F6 \"kept\" Enter ";
    EditorRun closed = runKeys(saved + "Close", putAB, dir.string());
    EXPECT_EQ(closed.outcome.ended, Ending::Exit);
    EXPECT_FALSE(hasUnsavedChanges(*closed.editor));
    // Undone after the save, the font differs from the file again.
    EditorRun undone = runKeys(saved + "Ctrl+Z Close", putAB, dir.string());
    EXPECT_EQ(undone.outcome.ended, Ending::Keys);
    EditorRun redone = runKeys(saved + "Ctrl+Z Ctrl+Y Close", putAB, dir.string());
    EXPECT_EQ(redone.outcome.ended, Ending::Exit);
}

TEST_F(CloseAfterSave, ASaveThatFailsSavesNothing) {
    const EditorRun question = run("Esc");
    const std::string saved = Change + "F6 \"kept\" Enter ";
    // No folder "no": error 76 on opening. The close comes after the report's
    // key, or as that key.
    for (const std::string& keys :
         {Change + "F6 \"no/x\" Enter Space ", saved + "+ F4 \"41\" Esc F6 \"no/x\" Enter Space ",
          Change + "F6 \"no/x\" Enter "}) {
        EditorRun closed = runKeys(keys + "Close", putAB, dir.string());
        EXPECT_EQ(closed.editor->fileErrors, (std::vector<FileFailure>{{76, 20}})) << keys;
        EXPECT_TRUE(hasUnsavedChanges(*closed.editor)) << keys;
        EXPECT_EQ(closed.outcome.ended, Ending::Keys) << keys;
        EXPECT_TRUE(sameScreen(closed, question)) << keys;
        EXPECT_EQ(runKeys(keys + "Close Close +", putAB, dir.string()).outcome.ended, Ending::Exit)
            << keys;
    }
}

} // namespace
} // namespace fonted::testing
