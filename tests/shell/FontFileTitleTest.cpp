// The font file last loaded or saved, as the editor keeps it for the window's
// title, and whether the font in memory differs from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/EditorHarness.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

class FontFileNamed : public ScratchDirectoryTest {
  protected:
    EditorRun run(const std::string& keys) {
        return runKeys(
            keys,
            [](Editor& editor) {
                setGlyph(editor, 33, {20, 96, 10, 10, 224});
            },
            dir.string());
    }
};

// The glyph of code 65 shown and a byte of it changed.
const std::string Change = "F1 \"65\" Enter F4 \"40\" Esc ";
const std::string Save = "F6 \"saved\" Enter ";

struct NameCase {
    std::string keys;
    std::string file; // the name kept
    bool differs;     // the font in memory differs from that file's
};

TEST_F(FontFileNamed, AfterEachLoadAndSaveThatCompletes) {
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_directories(dir / "DIR.FNT");
    // The files loaded, saved first (the cases save to another name).
    ASSERT_EQ(run("F6 \"script\" Enter").editor->fontFile.view(), "SCRIPT.FNT");
    ASSERT_EQ(run("F6 \"sub/Other\" Enter").editor->fontFile.view(), "OTHER.FNT");
    std::filesystem::rename(dir / "sub" / "OTHER.FNT", dir / "sub" / "Other.FNT");

    const std::vector<NameCase> cases = {
        {"", "", false},
        {Change, "", true},
        {Change + "Ctrl+Z", "", false},
        // A byte typed half is a change.
        {"F1 \"65\" Enter F4 \"4\"", "", true},
        {Change + Save, "SAVED.FNT", false},
        {Change + Save + "F4 \"41\" Esc", "SAVED.FNT", true},
        {Change + Save + "F4 \"41\" Esc Ctrl+Z", "SAVED.FNT", false},
        {Change + Save + "F4 \"41\" Esc Ctrl+Z Ctrl+Y", "SAVED.FNT", true},
        // Undone past the save, the font differs from the file saved.
        {Change + Save + "Ctrl+Z", "SAVED.FNT", true},
        // A load: the font is the file's, though it is a change since
        // start-up; undone, the font differs from it.
        {"F5 \"script\" Enter", "SCRIPT.FNT", false},
        {"F5 \"script\" Enter Ctrl+Z", "SCRIPT.FNT", true},
        {"F5 \"script\" Enter " + Change, "SCRIPT.FNT", true},
        // Only the file's own name, as found on disk in its case.
        {"F5 \"sub/other\" Enter", "Other.FNT", false},
        {"F5 \"script\" Enter F6 \"sub/third\" Enter", "THIRD.FNT", false},
        // A name of no file loads the empty file it makes.
        {Change + "F5 \"missing\" Enter", "MISSING.FNT", false},
        // A load or a save that fails changes neither.
        {Change + Save + "F5 \"dir\" Enter Space", "SAVED.FNT", false},
        {Change + Save + "F4 \"41\" Esc F6 \"dir\" Enter Space", "SAVED.FNT", true},
        {Change + "F6 \"no/x\" Enter Space", "", true},
        // Abandoned at the prompt.
        {Change + Save + "F5 Enter F6 Esc Enter", "SAVED.FNT", false},
    };
    for (const NameCase& c : cases) {
        EditorRun after = run(c.keys);
        EXPECT_EQ(after.editor->fontFile.view(), c.file) << c.keys;
        EXPECT_EQ(differsFromFontFile(*after.editor), c.differs) << c.keys;
    }
}

TEST_F(FontFileNamed, ALoadIsStillAnUnsavedChange) {
    // The title's mark counts from the load; the close's question from the
    // last save.
    run(Save);
    EditorRun loaded = run("F5 \"script\" Enter");
    EXPECT_FALSE(differsFromFontFile(*loaded.editor));
    EXPECT_TRUE(hasUnsavedChanges(*loaded.editor));
}

TEST_F(FontFileNamed, ResetForgetsTheFile) {
    EditorRun saved = run(Change + Save);
    resetEditor(*saved.editor);
    EXPECT_EQ(saved.editor->fontFile.length, 0);
    EXPECT_FALSE(differsFromFontFile(*saved.editor));
}

} // namespace
} // namespace fonted::testing
