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
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

bool isFontFileName(std::string_view name) {
    return name.size() >= 4 && name.substr(name.size() - 4) == ".FNT";
}

// Calls `visit` with the name of every entry of the directory but "." and
// "..", and the entry's type as the directory gives it. Read with the
// system's own calls into a buffer on the stack: the standard library's
// directory iterators, and the C library's directory streams, allocate for
// every directory read, several times an input.
template <typename Visit> void forEachEntry(const char* dir, Visit&& visit) {
    const int descriptor = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FUZZ_CHECK(descriptor >= 0);
    alignas(dirent64) char buffer[8192];
    ssize_t got;
    while ((got = getdents64(descriptor, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") visit(descriptor, entry->d_name, entry->d_type);
        }
    }
    FUZZ_CHECK(got == 0);
    close(descriptor);
}

// A regular file, or a link to one (as the directory's type, or a look at
// the file where the directory does not say).
bool isRegularFile(int dir, const char* name, unsigned char type) {
    if (type == DT_REG) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat status;
    return fstatat(dir, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// Checks that the only files are font files in the editor's working
// directory, then removes them there, so that the next input finds that
// directory empty.
void checkAndClearFiles(const std::string& root, const std::string& work) {
    const std::string_view workName = std::string_view(work).substr(root.size() + 1);
    forEachEntry(root.c_str(), [&](int, const char* name, unsigned char) {
        FUZZ_CHECK(std::string_view(name) == workName);
    });
    // Read again until empty: a directory read while its entries go need
    // not list them all the first time.
    for (bool any = true; any;) {
        any = false;
        forEachEntry(work.c_str(), [&](int dir, const char* name, unsigned char type) {
            any = true;
            FUZZ_CHECK(isRegularFile(dir, name, type));
            FUZZ_CHECK(isFontFileName(name));
            FUZZ_CHECK(unlinkat(dir, name, 0) == 0);
        });
    }
    // The process's own directory: nothing the editor could have named.
    forEachEntry(".",
                 [&](int, const char* name, unsigned char) { FUZZ_CHECK(!isFontFileName(name)); });
}

// The start of every input: the sample font written into the working
// directory (empty), with the system's own calls.
void writeSampleFont(const std::string& path, const std::vector<std::uint8_t>& sample) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    FUZZ_CHECK(descriptor >= 0);
    FUZZ_CHECK(write(descriptor, sample.data(), sample.size()) ==
               static_cast<ssize_t>(sample.size()));
    FUZZ_CHECK(close(descriptor) == 0);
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
    // The scratch root holds the working directory alone, which the end of
    // the input before left empty.
    static const bool madeWork = fs::create_directory(work);
    FUZZ_CHECK(madeWork);
    static const std::string samplePath = work + "/A.FNT";
    writeSampleFont(samplePath, sample);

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
    checkAndClearFiles(root, work);
    resetEditor(*editor);
    return 0;
}
