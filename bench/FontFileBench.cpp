// loadFont and saveFont of the largest font (124 glyphs of 250 bytes, a name
// of 45 characters) through the record file service, in a fresh temporary
// directory, with the file system calls each one makes; and the pure parse
// and serialise of its bytes, in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BenchGlyphs.h"
#include "BenchSupport.h"
#include "Counters.h"
#include "files/RecordFile.h"
#include "fontfile/FontFile.h"
#include "shell/FontCommands.h"
#include "shell/ScriptedPlatform.h"

namespace fonted::bench {

namespace {

// The name is 45 characters long, so with 124 glyphs of 250 bytes the size below comes to 255 + 45
// + 31,000 = 31,300 bytes. Changing the name changes the expected size with it, and fileSize looks
// for the file under the same name.
constexpr std::string_view FontName = "LARGEST-FONT-124-GLYPHS-OF-250-BYTES-ABCDEFGH";
constexpr std::uintmax_t FontFileSize = 255 + FontName.size() + FileGlyphCount * MaxGlyphBytes;

void fillLargestFont(GlyphTable& table) {
    for (int k = 0; k < FileGlyphCount; ++k) putGlyph(table[k], longestGlyph(k));
}

// A spot check of two bytes in each record, the length at index 0 and EndCommand at index
// MaxGlyphBytes. The bytes between them are not compared.
bool holdsLargestFont(const GlyphTable& table) {
    for (int k = 0; k < FileGlyphCount; ++k)
        if (table[k][0] != MaxGlyphBytes || table[k][MaxGlyphBytes] != EndCommand) return false;
    return true;
}

// A temporary directory with the largest font file in it, written by the
// editor's own save; an editor whose table holds that font.
class FontFileSetup {
  public:
    FontFileSetup() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/fonted-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::perror("fonted-bench: mkdtemp");
            std::abort();
        }
        directory_ = pattern;
        editor_ = startedEditor(neverAsked_);
        editor_->files.workingDirectory = directory_;
        // A load of the missing file creates it empty and enables saving.
        run([this] { loadFont(*editor_); });
        // The table is filled after the load, so nothing the load does to the table can reach the
        // file that the save then writes.
        fillLargestFont(table());
        run([this] { saveFont(*editor_); });
    }
    ~FontFileSetup() {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    // A copy would share the directory, and the first of the two to be destroyed would delete it
    // under the other.
    FontFileSetup(const FontFileSetup&) = delete;
    FontFileSetup& operator=(const FontFileSetup&) = delete;

    Editor& editor() { return *editor_; }
    Console& console() { return editor_->console; }
    GlyphTable& table() { return editor_->document.glyphTable; }

    // A fresh platform that types the font name and Enter at the prompt.
    ScriptedPlatform& typeName() {
        // A command uses up the typed keys, so each one needs a new platform. The assignment
        // destroys the previous platform, which leaves the console with a dangling pointer until
        // the next line sets it.
        platform_ = std::make_unique<ScriptedPlatform>(typedLine(FontName));
        editor_->console.platform = platform_.get();
        return *platform_;
    }

    std::uintmax_t fileSize() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(
            std::filesystem::path(directory_) / (std::string(FontName) + ".FNT"), error);
        // A missing or unreadable file counts as 0 bytes, which can't equal FontFileSize, so the
        // round trip check fails without a case of its own.
        return error ? 0 : size;
    }

  private:
    template <typename Command> void run(Command command) {
        typeName();
        command();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // editor goes before the two platforms its console may point to.
    std::string directory_;
    NeverAskedPlatform neverAsked_;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<Editor> editor_;
};

enum class FileCommand { Load, Save };

void runCommand(FontFileSetup& setup, FileCommand which) {
    if (which == FileCommand::Load)
        loadFont(setup.editor());
    else
        saveFont(setup.editor());
}

// Times one command per iteration with fresh keys and a cleared screen prepared off the clock.
// After the loop it runs the command once more under the tracer, then checks the font and the file
// size, and leaves a note for the summary.
void fontFile(benchmark::State& state, const char* name, FileCommand which) {
    FontFileSetup setup;
    Editor& editor = setup.editor();
    std::uint64_t fileCalls = 0;
    FileCallTally last;
    for (auto _ : state) {
        state.PauseTiming();
        setup.typeName();
        clearScreen(editor.console); // as the command loop does before F5 and F6
        state.ResumeTiming();
        startCountingFileCalls();
        try {
            runCommand(setup, which);
        } catch (const FileFailure& failure) {
            // An exception skips the normal stop after the try block, so both handlers end the
            // counting themselves. The break is needed too, because SkipWithError does not leave
            // the loop.
            stopCountingFileCalls();
            state.SkipWithError(
                ("the record file service failed with error " + std::to_string(failure.errorNumber))
                    .c_str());
            break;
        } catch (const KeysExhausted&) {
            stopCountingFileCalls();
            state.SkipWithError("the prompt wanted more keys than the name and Enter");
            break;
        }
        last = stopCountingFileCalls();
        fileCalls += last.total();
    }
    // The sum over the run is divided by the number of iterations: 36 calls in 3 iterations show
    // as 12. The text of the note comes from the last iteration alone.
    state.counters["file_calls"] =
        benchmark::Counter(static_cast<double>(fileCalls), benchmark::Counter::kAvgIterations);
    SummaryNote note{"file functions called: " + last.breakdown()};
    if (!state.error_occurred()) {
        // Once more in a traced child: the system calls the kernel sees.
        setup.typeName();
        clearScreen(editor.console);
        // The child works on a copy of this process's memory, so the keys typed here are there for
        // it, but what it does to the table is lost. What it writes to the file stays and is seen
        // by the size check below.
        const SyscallTrace trace = traceSyscalls([&] { runCommand(setup, which); });
        if (trace.traced) {
            state.counters["syscalls"] = static_cast<double>(trace.total);
            note.text += "; system calls traced: " + trace.breakdown;
        } else {
            note.text += "; system calls not traced (tracing not allowed here)";
        }
    }
    if (!holdsLargestFont(setup.table()) || setup.fileSize() != FontFileSize) {
        note.text += "; the font did not make the round trip: the file commands are not in yet";
        note.unfinished = true;
    }
    // The library may call this function several times while it settles on an iteration count; the
    // assignment keeps the note of the latest call.
    summaryNotes()[name] = note;
}

void registerFontFile(const char* name, FileCommand which) {
    registerBenchmark(name, [name, which](benchmark::State& state) {
        fontFile(state, name, which);
    })->Unit(benchmark::kMicrosecond);
}

// The largest font with its header packed, as a save leaves them.
void packLargestFont(GlyphTable& table, FontHeader& header) {
    fillLargestFont(table);
    buildFontHeader(header, FontName, table);
}

void parseLargest(benchmark::State& state) {
    auto table = std::make_unique<GlyphTable>();
    auto header = std::make_unique<FontHeader>();
    packLargestFont(*table, *header);
    const std::vector<std::uint8_t> bytes = serialiseFontFile(*table, *header);
    // The parse fills a table of its own, so the check after the loop can't be met by the glyphs
    // packed above.
    auto loaded = std::make_unique<GlyphTable>();
    for (auto _ : state) {
        applyFont(parseFontFile(bytes), *loaded, *header);
        benchmark::DoNotOptimize(loaded->data());
    }
    if (!holdsLargestFont(*loaded)) state.SkipWithError("the parse did not give the font back");
}

void serialiseLargest(benchmark::State& state) {
    auto table = std::make_unique<GlyphTable>();
    auto header = std::make_unique<FontHeader>();
    packLargestFont(*table, *header);
    for (auto _ : state) {
        // The vector is made and freed in each iteration, so its allocation is part of the
        // measured time.
        std::vector<std::uint8_t> file = serialiseFontFile(*table, *header);
        benchmark::DoNotOptimize(file.data());
    }
    if (serialiseFontFile(*table, *header).size() != FontFileSize)
        state.SkipWithError("the file is not the largest font's");
}

} // namespace

void registerFontFileBenchmarks() {
    registerFontFile("FontFile/loadFont_largest", FileCommand::Load);
    registerFontFile("FontFile/saveFont_largest", FileCommand::Save);
    registerBenchmark("FontFile/parse_largest", parseLargest)->Unit(benchmark::kMicrosecond);
    registerBenchmark("FontFile/serialise_largest", serialiseLargest)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace fonted::bench
