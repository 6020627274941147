// The whole editor on arbitrary key sequences (see FuzzKeys.h for how bytes
// become keys), headless, in a scratch directory of its own. Before every key
// it reads, the ranges of the state hold:
//  - currentGlyph and otherGlyph are -1..124;
//  - every byte count is 0..250;
//  - the edit cursor is 1..200, the text cursor on the 40 x 25 grid, the text
//    colour 0..15;
//  - the undo history holds at most its capacity of steps, within its budget.
// The run ends when the keys run out or at the exit question. The only file
// error it may meet is the one a name too long for the file system gives,
// and the run goes on after it.
// The working directory starts with one font, A.FNT, that holds glyphs of
// every kind (F5 "a" Enter loads it).
// Afterwards every pixel is a palette index, and the only files are font
// files in the working directory given to the editor.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzKeys.h"
#include "FuzzSupport.h"
#include "document/UndoHistory.h"
#include "files/RecordFile.h"
#include "shell/ScriptedRun.h"

using namespace fonted;
using namespace fonted::fuzz;

namespace {

void checkState(const Editor& editor) {
    FUZZ_CHECK(editor.session.currentGlyph >= -1 && editor.session.currentGlyph < GlyphCount);
    FUZZ_CHECK(editor.session.otherGlyph >= -1 && editor.session.otherGlyph < GlyphCount);
    for (const GlyphRecord& record : editor.document.glyphTable)
        FUZZ_CHECK(record[0] >= 0 && record[0] <= MaxGlyphBytes);
    FUZZ_CHECK(editor.edit.editCursor >= 1 && editor.edit.editCursor <= LastEditableByte);
    const Console& console = editor.console;
    FUZZ_CHECK(console.cursorRow >= 1 && console.cursorRow <= TextRows);
    FUZZ_CHECK(console.cursorColumn >= 1 && console.cursorColumn <= TextColumns);
    FUZZ_CHECK(console.textColour >= 0 && console.textColour <= 15);
    const UndoHistory& history = editor.history;
    FUZZ_CHECK(undoCount(history) >= 0 && redoCount(history) >= 0);
    FUZZ_CHECK(undoCount(history) + redoCount(history) <= HistoryCapacity);
    FUZZ_CHECK(historyBytes(history) <= HistoryBudget);
}

// Checks the editor's state each time it asks for a key.
class CheckingPlatform : public ScriptedPlatform {
  public:
    CheckingPlatform(std::vector<KeyText> keys, const Editor& editor)
        : ScriptedPlatform(std::move(keys)), editor_(editor) {}
    KeyText pollKey() override {
        checkState(editor_);
        return ScriptedPlatform::pollKey();
    }

  private:
    const Editor& editor_;
};

bool isFontFileName(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".FNT") == 0;
}

void checkFiles(const std::string& root, const std::string& work) {
    for (const auto& entry : fs::directory_iterator(root))
        FUZZ_CHECK(entry.path() == fs::path(work));
    for (const auto& entry : fs::directory_iterator(work)) {
        FUZZ_CHECK(entry.is_regular_file());
        FUZZ_CHECK(isFontFileName(entry.path().filename().string()));
    }
    // The process's own directory: nothing the editor could have named.
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        FUZZ_CHECK(!isFontFileName(entry.path().filename().string()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDir scratch("editor");
    const std::string& root = scratch.path;
    static const std::string work = root + "/work";
    static const std::vector<std::uint8_t> sample = [&] {
        const std::string maker = root + "/maker";
        fs::create_directory(maker);
        std::vector<std::uint8_t> bytes = savedFont(maker, "sample", sampleGlyphs);
        fs::remove_all(maker);
        return bytes;
    }();
    emptyDir(root);
    fs::create_directory(work);
    writeFile(work + "/A.FNT", sample.data(), sample.size());

    // One editor's storage for every input: made fresh again at the end of
    // each, which also frees within the input what it allocated (the
    // fuzzer's leak check counts the allocations of each input).
    static const auto editor = std::make_unique<Editor>();
    editor->files.workingDirectory = work;
    CheckingPlatform platform(decodeKeys(data, size), *editor);
    runReplay(*editor, platform);
    checkState(*editor);
    for (const FileFailure& failure : editor->fileErrors) {
        if (failure.errorNumber != FileError::BadFileMode) {
            std::fprintf(stderr, "file error %d at place %d\n", failure.errorNumber, failure.place);
            FUZZ_FAIL("a file error in the scratch directory");
        }
    }
    FUZZ_CHECK(editor->files.descriptor < 0);
    FUZZ_CHECK(palettePixelsOnly(editor->console.screen));
    checkFiles(root, work);
    resetEditor(*editor);
    return 0;
}
