#pragma once
// Shared by the fuzz targets and the seed writer: checks that stop the run,
// scratch directories, whole-file helpers and typing a line at a prompt.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/RecordFile.h"
#include "shell/CommandLoop.h"
#include "shell/Editor.h"
#include "shell/FontCommands.h"
#include "shell/KeyScript.h"
#include "shell/ScriptedPlatform.h"

namespace fonted::fuzz {

// A violated property: say which, then abort so that the fuzzer keeps the
// input as a crash artifact.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

#define FUZZ_FAIL(message)                                                                         \
    do {                                                                                           \
        std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", message, __FILE__, __LINE__);      \
        std::abort();                                                                              \
    } while (0)

namespace fs = std::filesystem;

// A fresh directory of this process under the system's temporary directory,
// removed with everything in it when the process ends normally.
struct ScratchDir {
    std::string path;
    explicit ScratchDir(const char* purpose) {
        std::string pattern = (fs::temp_directory_path() / "fonted-fuzz-").string();
        pattern += purpose;
        pattern += "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) FUZZ_FAIL("cannot make a scratch directory");
        path = name.data();
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Every pixel of the screen is a palette index 0..15. The loop reads the
// screen's own array from end to end, where the sanitizers have nothing to
// find; left out of them, it is a few vector instructions instead of a check
// for every byte.
__attribute__((no_sanitize("address", "undefined"))) inline bool
palettePixelsOnly(const Screen& screen) {
    std::uint8_t all = 0;
    for (const std::uint8_t pixel : screen.pixels) all |= pixel;
    return all <= 15;
}

// Empties a directory (files and sub-directories), keeping the directory.
inline void emptyDir(const std::string& dir) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored)) fs::remove_all(entry, ignored);
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) FUZZ_FAIL("cannot write a scratch file");
}

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) FUZZ_FAIL("cannot read a scratch file");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command of the editor that reads a line (the load and save prompts)
// with the text typed and Enter. The command must take exactly those keys and
// end without a file error.
template <typename Command>
void typeLine(Editor& editor, std::string_view text, Command&& command) {
    std::vector<KeyText> keys;
    for (char c : text) keys.push_back(KeyText::character(static_cast<std::uint8_t>(c)));
    keys.push_back(KeyText::character(KeyCode::Enter));
    ScriptedPlatform platform(std::move(keys));
    Platform* previous = editor.console.platform;
    editor.console.platform = &platform;
    try {
        command();
    } catch (const KeysExhausted&) {
        FUZZ_FAIL("the command waited for more keys than its name and Enter");
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "file error %d at place %d\n", failure.errorNumber, failure.place);
        FUZZ_FAIL("a file command failed in the scratch directory");
    }
    FUZZ_CHECK(platform.keysLeft() == 0);
    editor.console.platform = previous;
}

inline void setGlyph(GlyphTable& table, int record, std::initializer_list<int> bytes) {
    int slot = 1;
    for (int b : bytes) table[record][slot++] = static_cast<std::int16_t>(b);
    table[record][0] = static_cast<std::int16_t>(bytes.size());
}

// Glyphs of every kind of command: a segment, a curve, a polyline with marks,
// inert bytes, stops, moves that fail the length rule, the corners of the
// grid, and a glyph of 250 bytes.
inline void sampleGlyphs(GlyphTable& table) {
    setGlyph(table, 33, {20, 96, 10, 10, 33, 10, 200, 224});
    setGlyph(table, 34, {40, 96, 10, 10, 65, 10, 30, 30, 30, 30, 10, 224});
    setGlyph(table, 35, {30, 96, 0, 0, 36, 20, 0, 20, 20, 0, 20, 0, 0, 32, 96, 5, 5, 224});
    setGlyph(table, 36,
             {50, 96, 0, 0, 66, 0, 0, 0, 0, 64, 255, 255, 0, 9, 9, 40, 40, 7, 33, 1, 1, 224});
    setGlyph(table, 37, {12, 96, 4, 4, 0, 33, 5, 5, 224});
    setGlyph(table, 38, {12, 96, 4, 4});
    setGlyph(table, 39, {12, 33, 4, 4, 224});
    setGlyph(table, 40, {255, 96, 255, 255, 34, 0, 0, 255, 255, 0, 255, 224});
    GlyphRecord& full = table[41];
    full[0] = MaxGlyphBytes;
    full[1] = 100;
    full[2] = MoveCommand;
    for (int s = 3; s <= MaxGlyphBytes; ++s) full[s] = static_cast<std::int16_t>(s % 2 ? 64 : s);
    full[MaxGlyphBytes] = EndCommand;
}

// The bytes of a font saved by the editor under `name`, with the glyphs that
// `fill` puts into the empty font. Uses the directory `scratch`, emptied first.
template <typename Fill>
std::vector<std::uint8_t> savedFont(const std::string& scratch, const std::string& name,
                                    Fill&& fill) {
    emptyDir(scratch);
    auto editor = std::make_unique<Editor>();
    editor->files.workingDirectory = scratch;
    startUp(*editor);
    // Loading a name that does not exist gives the empty font and enables
    // saving.
    typeLine(*editor, "new", [&] { loadFont(*editor); });
    fill(editor->document.glyphTable);
    typeLine(*editor, name, [&] { saveFont(*editor); });
    const std::string fileName = name + ".FNT";
    return readFile(std::string(resolveRecordFileName(editor->files, fileName).view()));
}

} // namespace fonted::fuzz
