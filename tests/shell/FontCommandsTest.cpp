// F6 and a font file that another program wrote after this editor loaded or
// saved it: the question, its answers, and when it is not asked. The other
// program writes between two keys of the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/Platform.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/ScratchDirectory.h"
#include "view/ScreenLayout.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;

const std::string Question = "Changed on disk; overwrite (Y/N)?";
const std::string MainMenu = "F1-Code F2-Get F4-Edit F5-Load F6-Save  ";
// Glyph "A" gets a width byte of 0x40: a change to save.
const std::string Change = "F1 \"65\" Enter F4 \"40\" Esc ";
// The other program's work: shorter than any font, so that a save over it
// leaves none of it behind.
const FileBytes OtherWork = {'o', 't', 'h', 'e', 'r'};

// Hands out the keys of the script and runs `between` when the editor reads
// the first key after `before`.
class InterruptedPlatform : public ScriptedPlatform {
  public:
    InterruptedPlatform(const std::string& before, const std::string& after,
                        std::function<void()> between)
        : ScriptedPlatform(scriptItems(before + " " + after)), hookAt_(scriptItems(before).size()),
          between_(std::move(between)) {}
    KeyText pollKey() override {
        if (read_ == hookAt_ && between_) {
            between_();
            between_ = nullptr;
        }
        const KeyText key = ScriptedPlatform::pollKey();
        if (!key.empty()) ++read_;
        return key;
    }

  private:
    std::size_t hookAt_;
    std::size_t read_ = 0;
    std::function<void()> between_;
};

class ChangedOnDisk : public ScratchDirectoryTest {
  protected:
    struct Run {
        std::unique_ptr<Editor> editor;
        std::string row(int r) const { return rowText(editor->console.screen, r); }
    };

    // The keys of `before`, then `between` (another program at work), then
    // the keys of `after`.
    Run run(const std::string& before, const std::function<void()>& between,
            const std::string& after) {
        InterruptedPlatform platform(before, after, between);
        Run result{std::make_unique<Editor>()};
        result.editor->files.workingDirectory = dir.string();
        runReplay(*result.editor, platform, {});
        return result;
    }

    void otherProgramWrites() { writeBytes(dir / "FONT.FNT", OtherWork); }
    FileBytes fontFile() const { return readBytes(dir / "FONT.FNT"); }

    // The file the editor saves with the keys, nothing else having written
    // to it.
    FileBytes savedAlone(const std::string& keys) {
        fs::remove(dir / "FONT.FNT");
        run(keys, {}, "");
        return fontFile();
    }
};

TEST_F(ChangedOnDisk, TheQuestionComesUpWhereTheExitQuestionStands) {
    const Run asked = run(
        "F5 \"font\" Enter " + Change, [&] { otherProgramWrites(); }, "F6 \"font\" Enter");
    EXPECT_EQ(asked.editor->mode, EditorMode::OverwriteQuestion);
    EXPECT_EQ(asked.row(MessageRow), "   " + Question + "    ");
    for (int r = 1; r <= 25; ++r)
        if (r != MessageRow) {
            EXPECT_EQ(asked.row(r), std::string(40, ' ')) << "row " << r;
        }
    EXPECT_EQ(fontFile(), OtherWork);
    EXPECT_TRUE(asked.editor->fileErrors.empty());
}

TEST_F(ChangedOnDisk, YSavesAnyOtherKeyAbandonsTheSave) {
    const FileBytes saved = savedAlone("F5 \"font\" Enter " + Change + "F6 \"font\" Enter");
    const Run afterSave = run("F5 \"font\" Enter " + Change + "F6 \"font\" Enter", {}, "");
    struct Case {
        std::string answer;
        bool saves;
    };
    const Case cases[] = {{"Y", true},    {"y", true},      {"N", false},     {"n", false},
                          {"Esc", false}, {"Enter", false}, {"Space", false}, {"F6", false}};
    for (const Case& c : cases) {
        fs::remove(dir / "FONT.FNT");
        const Run answered = run(
            "F5 \"font\" Enter " + Change, [&] { otherProgramWrites(); },
            "F6 \"font\" Enter " + c.answer);
        const Editor& editor = *answered.editor;
        EXPECT_EQ(fontFile(), c.saves ? saved : OtherWork) << c.answer;
        EXPECT_NE(editor.mode, EditorMode::OverwriteQuestion) << c.answer;
        EXPECT_TRUE(editor.fileErrors.empty()) << c.answer;
        EXPECT_EQ(hasUnsavedChanges(editor), !c.saves) << c.answer;
        // Saved or not, the main screen as after a save, waiting for a
        // command.
        EXPECT_EQ(editor.mode, EditorMode::MainScreen) << c.answer;
        EXPECT_EQ(answered.row(PromptRow), MainMenu) << c.answer;
        EXPECT_TRUE(editor.console.screen.pixels == afterSave.editor->console.screen.pixels)
            << c.answer;
    }
}

TEST_F(ChangedOnDisk, AskedOnlyWhenTheFileDiffersFromTheVersionThisEditorLastSaw) {
    const auto writes = [&] { otherProgramWrites(); };
    const auto removes = [&] { fs::remove(dir / "FONT.FNT"); };
    const auto untouched = [] {};
    // Same bytes, a new file in place of the old one: another version.
    const auto replacesWithTheSameBytes = [&] {
        const FileBytes bytes = fontFile();
        fs::remove(dir / "FONT.FNT");
        writeBytes(dir / "FONT.FNT", bytes);
    };
    struct Case {
        std::string what;
        std::string before;
        std::function<void()> between;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"written after the load", "F5 \"font\" Enter", writes, true},
        {"written after a save", Change + "F6 \"font\" Enter", writes, true},
        {"written after a load and a save", "F5 \"font\" Enter F6 \"font\" Enter", writes, true},
        {"replaced by the same bytes", "F5 \"font\" Enter", replacesWithTheSameBytes, true},
        {"the name typed in other letter case", "F5 \"FoNt\" Enter", writes, true},
        {"untouched since the load", "F5 \"font\" Enter", untouched, false},
        {"untouched since this editor's own save", "F5 \"font\" Enter F6 \"font\" Enter", untouched,
         false},
        {"removed since the load", "F5 \"font\" Enter", removes, false},
        {"never loaded nor saved", Change, writes, false},
        {"only another name loaded", "F5 \"other\" Enter", writes, false},
        {"a load that failed", "F5 \"font/x\" Enter Space", writes, false},
    };
    for (const Case& c : cases) {
        for (const char* name : {"FONT.FNT", "OTHER.FNT"}) fs::remove(dir / name);
        writeBytes(dir / "FONT.FNT", {'o', 'l', 'd'});
        const Run result = run(c.before, c.between, "F6 \"font\" Enter");
        EXPECT_EQ(result.editor->mode == EditorMode::OverwriteQuestion, c.asks) << c.what;
        EXPECT_EQ(result.row(MessageRow).find(Question) != std::string::npos, c.asks) << c.what;
        // Not asked: saved.
        if (!c.asks) {
            EXPECT_FALSE(hasUnsavedChanges(*result.editor)) << c.what;
        }
    }
}

TEST_F(ChangedOnDisk, ACloseRequestAtTheQuestionLeavesIt) {
    const Run closed = run(
        "F5 \"font\" Enter " + Change, [&] { otherProgramWrites(); }, "F6 \"font\" Enter Close");
    EXPECT_NE(closed.editor->mode, EditorMode::OverwriteQuestion);
    EXPECT_EQ(closed.row(MessageRow).substr(ExitQuestionColumn - 1, 11), "Exit (Y/N)?");
    EXPECT_EQ(fontFile(), OtherWork);
}

} // namespace
} // namespace fonted::testing
