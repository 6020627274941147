// resetEditor: an editor used for a run and then reset holds what a newly made
// one holds, and answers the same keys with the same screen and state.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "app/replay/Replay.h"
#include "document/UndoHistory.h"
#include "fontfile/FontFile.h"
#include "support/EditorHarness.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

// The parts that hold only numbers are compared byte for byte: a value made
// fresh has its padding zeroed too.
template <typename Part> bool sameBytes(const Part& a, const Part& b) {
    static_assert(std::is_trivially_copyable_v<Part>);
    return std::memcmp(&a, &b, sizeof(Part)) == 0;
}

void expectSameEditor(const Editor& a, const Editor& b) {
    EXPECT_TRUE(stateJson(a, Ending::Keys) == stateJson(b, Ending::Keys)) << "the state differs";
    EXPECT_TRUE(sameBytes(a.document, b.document));
    EXPECT_TRUE(sameBytes(a.session, b.session));
    EXPECT_TRUE(sameBytes(a.view, b.view));
    EXPECT_TRUE(sameBytes(a.edit, b.edit));
    EXPECT_TRUE(a.console.screen.pixels == b.console.screen.pixels);
    EXPECT_EQ(a.console.screen.backgroundCyan, b.console.screen.backgroundCyan);
    EXPECT_EQ(a.console.cursorRow, b.console.cursorRow);
    EXPECT_EQ(a.console.cursorColumn, b.console.cursorColumn);
    EXPECT_EQ(a.console.textColour, b.console.textColour);
    EXPECT_TRUE(a.console.lastKey == b.console.lastKey);
    EXPECT_EQ(a.console.lastKeyCode, b.console.lastKeyCode);
    EXPECT_EQ(a.console.lastKeyAction, b.console.lastKeyAction);
    EXPECT_EQ(a.console.platform, b.console.platform);
    EXPECT_EQ(a.files.workingDirectory, b.files.workingDirectory);
    EXPECT_EQ(a.fileErrors, b.fileErrors);
    EXPECT_EQ(a.files.descriptor, b.files.descriptor);
    EXPECT_EQ(a.files.blockStart, b.files.blockStart);
    EXPECT_TRUE(a.files.block == b.files.block);
    EXPECT_EQ(a.files.blocksHeld, b.files.blocksHeld);
    EXPECT_EQ(undoCount(a.history), undoCount(b.history));
    EXPECT_EQ(redoCount(a.history), redoCount(b.history));
    EXPECT_EQ(historyBytes(a.history), historyBytes(b.history));
    EXPECT_EQ(currentRevision(a.history), currentRevision(b.history));
    EXPECT_EQ(hasUnsavedSteps(a.history), hasUnsavedSteps(b.history));
    EXPECT_EQ(a.mode, b.mode);
}

class EditorReset : public ScratchDirectoryTest {
  protected:
    // FONT.FNT holds one glyph at code 65.
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        auto table = std::make_unique<GlyphTable>();
        GlyphRecord& record = (*table)[33];
        const int bytes[] = {20, 96, 10, 10, 34, 10, 200, 100, 100, 224};
        for (int i = 0; i < 10; ++i) record[i + 1] = static_cast<std::int16_t>(bytes[i]);
        record[0] = 10;
        FontHeader header;
        buildFontHeader(header, "FONT", *table);
        const std::vector<std::uint8_t> file = serialiseFontFile(*table, header);
        std::FILE* out = std::fopen((dir / "FONT.FNT").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
        ASSERT_EQ(std::fclose(out), 0);
    }
};

TEST_F(EditorReset, ALeavesNothingOfTheRunBeforeAndAnswersKeysAsAFreshOne) {
    // A font loaded (a whole-font step), a glyph edited and its code banner
    // shown, a step undone (one to redo), a save, a file name too long for
    // the file system (a reported error), and a transform typed but not yet
    // drawn.
    const std::string used = "F5 \"font\" Enter F1 \"65\" Enter F4 \"40\" Esc Ctrl+Z "
                             "F6 \"font\" Enter F6 \"" +
                             std::string(300, 'N') + "\" Enter Space F4 Right Right";
    EditorRun run = runKeys(used, {}, dir.string());
    // The run reached every part the reset must clear.
    ASSERT_EQ(run.editor->fileErrors.size(), 1u);
    ASSERT_GT(redoCount(run.editor->history), 0);
    ASSERT_TRUE(run.editor->edit.active);
    ASSERT_TRUE(run.editor->document.fontHeader.loaded());

    resetEditor(*run.editor);
    const auto fresh = std::make_unique<Editor>();
    expectSameEditor(*run.editor, *fresh);

    // Both run the same keys, in the same directory, alike.
    const std::string again = "F5 \"font\" Enter F1 \"65\" Enter F4 \"41\" Right Ctrl+Z";
    for (Editor* editor : {run.editor.get(), fresh.get()}) {
        editor->files.workingDirectory = dir.string();
        ScriptedPlatform keys(scriptItems(again));
        EXPECT_EQ(runReplay(*editor, keys).ended, Ending::Keys);
    }
    expectSameEditor(*run.editor, *fresh);
    EXPECT_EQ(fresh->session.currentGlyph, 33);
}

} // namespace
} // namespace fonted::testing
