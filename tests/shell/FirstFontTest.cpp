// A font named when the editor starts: which names are fonts, and the load
// right after start-up, which leaves the editor as F5 with that name typed
// does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/ProgramEnd.h"
#include "shell/FontCommands.h"
#include "support/EditorHarness.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

struct NameCase {
    std::string path;
    std::optional<std::pair<std::string, std::string>> folderAndName;
};

TEST(NamedFont, TheFolderAndTheNameWithoutItsEnding) {
    using Result = std::pair<std::string, std::string>;
    const NameCase cases[] = {
        {"SCRIPT", Result{"", "SCRIPT"}},
        {"SCRIPT.FNT", Result{"", "SCRIPT"}},
        {"script.fnt", Result{"", "script"}},
        {"fonts/Script.Fnt", Result{"fonts", "Script"}},
        {"/home/me/fonts/GOTHIC.fNt", Result{"/home/me/fonts", "GOTHIC"}},
        {"/ROOT.FNT", Result{"/", "ROOT"}},
        {"A.FNT.FNT", Result{"", "A.FNT"}},
        {"notes.txt", Result{"", "notes.txt"}},
        {"two words.FNT", Result{"", "two words"}},
        {"-dash", Result{"", "-dash"}},
        {std::string(255, 'x') + ".FNT", Result{"", std::string(255, 'x')}},
        {"", std::nullopt},
        {".FNT", std::nullopt},
        {"fonts/", std::nullopt},
        {"fonts/.fnt", std::nullopt},
        {std::string(256, 'x'), std::nullopt},
        {"tab\there", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
        {"del\x7f", std::nullopt},
    };
    for (const NameCase& c : cases) {
        const std::optional<NamedFont> font = namedFont(c.path);
        ASSERT_EQ(font.has_value(), c.folderAndName.has_value()) << c.path;
        if (!font) continue;
        EXPECT_EQ(font->folder, c.folderAndName->first) << c.path;
        EXPECT_EQ(std::string(font->name.view()), c.folderAndName->second) << c.path;
    }
}

class FirstFont : public ScratchDirectoryTest {
  protected:
    // The editor started with `name` as its first font, then the keys.
    EditorRun startWith(std::string_view name, std::string_view keys) {
        EditorRun run;
        run.platform = std::make_unique<ScriptedPlatform>(scriptItems(keys));
        run.editor = std::make_unique<Editor>();
        run.editor->files.workingDirectory = dir.string();
        run.editor->console.platform = run.platform.get();
        run.platform->attach(*run.editor);
        LineText first;
        first.append(name);
        try {
            runEditor(*run.editor, first);
        } catch (const KeysExhausted&) {
        } catch (const ProgramEnd&) {
        }
        return run;
    }

    // The same run with F5 and the name typed first.
    EditorRun typed(std::string_view name, std::string_view keys) {
        return runKeys("F5 \"" + std::string(name) + "\" Enter " + std::string(keys), {},
                       dir.string());
    }

    static void expectSame(const EditorRun& started, const EditorRun& typed) {
        EXPECT_EQ(started.screen().pixels, typed.screen().pixels);
        EXPECT_EQ(started.editor->document.glyphTable, typed.editor->document.glyphTable);
        EXPECT_EQ(started.editor->fileErrors.size(), typed.editor->fileErrors.size());
        EXPECT_EQ(started.editor->mode, typed.editor->mode);
    }
};

TEST_F(FirstFont, IsLoadedAsF5LoadsItsName) {
    // A font with an "A" of its own, saved under a name of another case.
    runKeys("F1 \"65\" Enter F4 \"4022101080E0\" Esc F6 \"Script\" Enter", {}, dir.string());
    ASSERT_TRUE(std::filesystem::exists(dir / "SCRIPT.FNT"));

    for (std::string_view keys : {"", "F1 \"65\" Enter", "F1 \"65\" Enter Ctrl+Z", "Esc"}) {
        SCOPED_TRACE(keys);
        const EditorRun started = startWith("script", keys);
        expectSame(started, typed("script", keys));
        EXPECT_TRUE(started.editor->fileErrors.empty());
    }
    // The font is the one saved: its "A" has the width byte typed before.
    EditorRun shown = startWith("script", "F1 \"65\" Enter");
    EXPECT_EQ(shown.record(33)[1], 0x40);
}

TEST_F(FirstFont, AFileErrorIsReportedOnTheScreenAndTheEditorGoesOn) {
    std::filesystem::create_directory(dir / "SUB.FNT");
    for (std::string_view keys : {"", "Space F1 \"66\" Enter"}) {
        SCOPED_TRACE(keys);
        const EditorRun started = startWith("sub", keys);
        expectSame(started, typed("sub", keys));
        ASSERT_EQ(started.editor->fileErrors.size(), 1u);
    }
    EXPECT_EQ(startWith("sub", "").editor->mode, EditorMode::FileErrorReport);
}

} // namespace
} // namespace fonted::testing
