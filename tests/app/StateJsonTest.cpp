// The state as the runner writes it: every field from its own place in the
// editor.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay/Replay.h"

namespace fonted {
namespace {

using nlohmann::json;

// Each test builds an Editor in memory, puts values straight into its fields and passes it to
// stateJson with an Ending. The text that comes back is parsed again, so the checks cover key
// names, array sizes and number formats as a reader of the JSON meets them. Plain json serves
// where key order is irrelevant, and ordered_json where the written order matters. No keys are
// replayed; only the undo test changes the document through history steps.
TEST(StateJson, EachFieldComesFromItsOwnPlace) {
    auto editor = std::make_unique<Editor>();
    editor->session.currentGlyph = 7;
    editor->session.otherGlyph = 9;
    editor->view.renderSuppressed = true;
    // The four values land in xOffset, yOffset, mirrorX and mirrorY in that order. 0.1f widened to
    // a double is about 0.1000000015, so the later comparison with 0.1 passes only if the text
    // itself says 0.1.
    editor->session.pendingTransform = {0.1f, -2.5f, 12, 255};
    // The indexes sit at the edges of the table, records 0 and 124 and elements 0 and 250, so a
    // loop that stops one short or swaps the two dimensions shows up.
    editor->document.glyphTable[0][0] = 3;
    editor->document.glyphTable[3][250] = -1;
    editor->document.glyphTable[124][1] = 32767;
    editor->view.decoding.pointList.X[100] = -5;
    editor->view.decoding.pointList.Y[0] = 44;
    editor->view.decoding.commandList[250] = 224;
    editor->document.fontHeader.elements[0] = 262;
    editor->document.fontHeader.elements[510] = -3;
    editor->console.cursorRow = 21;
    editor->console.cursorColumn = 26;
    editor->console.textColour = 6;
    editor->edit = {true, 17, NibblePhase::Low};
    editor->fileErrors = {{76, 20}, {75, 10}};

    const json state = json::parse(stateJson(*editor, Ending::Exit));
    EXPECT_EQ(state["currentGlyph"], 7);
    EXPECT_EQ(state["otherGlyph"], 9);
    EXPECT_EQ(state["renderSuppressed"], true);
    // Reals are written as the shortest decimal of the float.
    EXPECT_EQ(state["xOffset"].get<double>(), 0.1);
    EXPECT_EQ(state["yOffset"].get<double>(), -2.5);
    EXPECT_EQ(state["mirrorX"].get<double>(), 12);
    EXPECT_EQ(state["mirrorY"].get<double>(), 255);
    // The sizes are asserted before any element is read, because indexing a const json array past
    // its end is undefined in the library.
    ASSERT_EQ(state["GlyphTable"].size(), 125u);
    for (const json& record : state["GlyphTable"]) ASSERT_EQ(record.size(), 251u);
    EXPECT_EQ(state["GlyphTable"][0][0], 3);
    EXPECT_EQ(state["GlyphTable"][3][250], -1);
    EXPECT_EQ(state["GlyphTable"][124][1], 32767);
    EXPECT_EQ(state["GlyphTable"][1][0], 0);
    ASSERT_EQ(state["PointList"]["X"].size(), 101u);
    ASSERT_EQ(state["PointList"]["Y"].size(), 101u);
    EXPECT_EQ(state["PointList"]["X"][100], -5);
    EXPECT_EQ(state["PointList"]["Y"][0], 44);
    ASSERT_EQ(state["CommandList"].size(), 251u);
    EXPECT_EQ(state["CommandList"][250], 224);
    ASSERT_EQ(state["FontHeader"].size(), 511u);
    EXPECT_EQ(state["FontHeader"][0], 262);
    EXPECT_EQ(state["FontHeader"][510], -3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(state["textCursor"], (json{{"row", 21}, {"column", 26}}));
    EXPECT_EQ(state["textColour"], 6);
    EXPECT_EQ(state["ended"], "exit");
    EXPECT_EQ(state["fileErrors"],
              json::parse(R"([{"error": 76, "place": 20}, {"error": 75, "place": 10}])"));
    EXPECT_EQ(state["editCursor"], 17);
    EXPECT_EQ(state["nibblePhase"], "low");

    editor->edit = {true, 1, NibblePhase::High};
    EXPECT_EQ(json::parse(stateJson(*editor, Ending::Exit))["nibblePhase"], "high");
    EXPECT_EQ(json::parse(stateJson(*editor, Ending::Keys))["ended"], "keys");
    // With no errors the key must still be there, holding an empty array.
    editor->fileErrors.clear();
    EXPECT_EQ(json::parse(stateJson(*editor, Ending::Keys))["fileErrors"], json::array());
}

// The state is one line of compact JSON: the bytes a JSON library's dump of
// the same object gives, reals and all.
TEST(StateJson, IsWrittenInTheCompactFormOfItsValues) {
    auto editor = std::make_unique<Editor>();
    editor->fileErrors = {{76, 20}};
    const float infinity = std::numeric_limits<float>::infinity();
    // The values cover negative zero, exponents of both signs, a denormal and the limits of float.
    // NaN and infinity have no JSON form, so they have to appear as null for the text to parse and
    // dump back unchanged.
    const std::vector<PendingTransform> reals = {
        {0, -0.0f, 1, 255},
        {0.1f, -2.5f, 1e-7f, 3.4e38f},
        {123456.79f, 16777216.0f, 1e16f, -1.17549435e-38f},
        {1.4e-45f, 0.3f, std::numeric_limits<float>::quiet_NaN(), infinity},
    };
    for (const PendingTransform& transform : reals) {
        editor->session.pendingTransform = transform;
        // Flipping the flag on each pass runs two of the four transforms with the edit fields and
        // two without.
        editor->edit.active = !editor->edit.active;
        const std::string written = stateJson(*editor, Ending::Exit);
        // Plain json would sort the keys on parsing, so ordered_json is needed to compare bytes.
        // The added newline requires the text to end in exactly one.
        EXPECT_EQ(nlohmann::ordered_json::parse(written).dump() + "\n", written)
            << transform.xOffset << " " << transform.yOffset << " " << transform.mirrorX << " "
            << transform.mirrorY;
    }
}

TEST(StateJson, EditFieldsOnlyWhileEditModeRuns) {
    auto editor = std::make_unique<Editor>();
    // The position and phase hold leftover values while the mode is off, so the fields must be
    // left out because of the flag and not because they are empty.
    editor->edit = {false, 5, NibblePhase::Low};
    const json state = json::parse(stateJson(*editor, Ending::Keys));
    EXPECT_FALSE(state.contains("editCursor"));
    EXPECT_FALSE(state.contains("nibblePhase"));
    // The 19 are the 15 keys outside edit mode checked in the first test, the three of the undo
    // history and overwriteQuestion. A new top-level key has to raise this number.
    EXPECT_EQ(state.size(), 19u);
}

TEST(StateJson, TheOverwriteQuestionComesLast) {
    auto editor = std::make_unique<Editor>();
    for (const bool asked : {false, true}) {
        editor->mode = asked ? EditorMode::OverwriteQuestion : EditorMode::MainScreen;
        const auto state = nlohmann::ordered_json::parse(stateJson(*editor, Ending::Keys));
        EXPECT_EQ(state.items().begin().key(), "currentGlyph");
        // ordered_json keeps its members as they were read, so the one before end() is the last
        // one written.
        auto last = state.end();
        --last;
        EXPECT_EQ(last.key(), "overwriteQuestion");
        EXPECT_EQ(last.value(), asked);
    }
}

TEST(StateJson, TheUndoHistoryAsStepsAndUnsavedChanges) {
    auto editor = std::make_unique<Editor>();
    GlyphTable& table = editor->document.glyphTable;
    json state = json::parse(stateJson(*editor, Ending::Keys));
    EXPECT_EQ(state["undoSteps"], 0);
    EXPECT_EQ(state["redoSteps"], 0);
    EXPECT_EQ(state["unsavedChanges"], false);

    // Each change is made between opening and closing its own step on glyph 2, which gives three
    // steps.
    for (int value : {5, 6, 7}) {
        openGlyphStep(editor->history, editor->document, 2);
        table[2][1] = static_cast<std::int16_t>(value);
        closeGlyphStep(editor->history, editor->document);
    }
    // Undoing the change to 7 leaves the steps for 5 and 6 to undo and one to redo. The table
    // still differs from its start, so the changes count as unsaved.
    undoStep(editor->history, editor->document);
    state = json::parse(stateJson(*editor, Ending::Keys));
    EXPECT_EQ(state["undoSteps"], 2);
    EXPECT_EQ(state["redoSteps"], 1);
    EXPECT_EQ(state["unsavedChanges"], true);
}

} // namespace
} // namespace fonted
