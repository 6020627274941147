// The window's title: the font file last loaded or saved and the mark of the
// changes since, after keys typed into the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/WindowTitle.h"
#include "support/EditorHarness.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

class WindowTitle : public ScratchDirectoryTest {};

TEST_F(WindowTitle, NamesTheFontFileAndMarksChanges) {
    const std::string change = "F1 \"65\" Enter F4 \"40\" Esc ";
    struct Case {
        std::string keys;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"", "fonted"},
        {change, "*fonted"},
        {change + "Ctrl+Z", "fonted"},
        {change + "F6 \"script\" Enter", "SCRIPT.FNT - fonted"},
        {change + "F6 \"script\" Enter F4 \"41\" Esc", "*SCRIPT.FNT - fonted"},
        {change + "F6 \"script\" Enter F4 \"41\" Esc Ctrl+Z", "SCRIPT.FNT - fonted"},
        {change + "F6 \"script\" Enter F5 \"script\" Enter", "SCRIPT.FNT - fonted"},
        {change + "F6 \"script\" Enter F5 \"script\" Enter Ctrl+Z F4 \"4\"",
         "*SCRIPT.FNT - fonted"},
    };
    for (const Case& c : cases) {
        const EditorRun after = runKeys(c.keys, {}, dir.string());
        EXPECT_EQ(windowTitle(*after.editor).view(), c.title) << c.keys;
    }
}

TEST(WindowTitleText, HoldsTheLongestFileName) {
    Editor editor;
    const std::string name(FontFileNameLimit, 'N');
    editor.fontFile.append(name);
    editor.fontFileRevision = 1; // the font differs from the file's
    EXPECT_EQ(windowTitle(editor).view(), "*" + name + " - fonted");
}

} // namespace
} // namespace fonted::testing
