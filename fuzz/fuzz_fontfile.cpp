// The font reader on arbitrary file contents. The input is written as a font
// file and loaded through F5's own procedure with its name typed at the
// prompt; then:
//  - every byte count is 0..250 and glyph 124 is empty;
//  - the FontHeader describes the file: element 0 = 256 + L, elements
//    1..255 + L = the file's bytes (0 past its end), L = the file's byte 5;
//  - every glyph holds the bytes its offset entries give it (a decreasing
//    entry: empty, read position kept; a length above 250: the first 250
//    bytes, the rest skipped);
//  - the file is not changed by loading;
//  - saving under another name over a copy of the input writes exactly the
//    header and glyph bytes, leaving the copy's surplus bytes after them;
//  - loading that file into a fresh editor gives back glyphs 0..123.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "fontfile/FontFile.h"
#include "shell/CommandLoop.h"

using namespace fonted;
using namespace fonted::fuzz;

namespace {

struct FileBytes {
    const std::uint8_t* data;
    std::size_t size;
    // The byte at file position pos (from 1); 0 at or past the end.
    int at(std::int64_t pos) const {
        return pos >= 1 && static_cast<std::uint64_t>(pos) <= size ? data[pos - 1] : 0;
    }
};

std::unique_ptr<Editor> freshEditor(const std::string& dir) {
    auto editor = std::make_unique<Editor>();
    editor->files.workingDirectory = dir;
    startUp(*editor);
    return editor;
}

void load(Editor& editor, std::string_view name) {
    typeLine(editor, name, [&] {
        loadFont(editor.console, editor.files, editor.glyphs.glyphTable, editor.fontHeader);
    });
}

void checkLoaded(const Editor& editor, const FileBytes& file) {
    const GlyphTable& table = editor.glyphs.glyphTable;
    const auto& header = editor.fontHeader.elements;
    for (const GlyphRecord& record : table) FUZZ_CHECK(record[0] >= 0 && record[0] <= 250);
    FUZZ_CHECK(table[124][0] == 0);

    const int L = file.at(5);
    FUZZ_CHECK(header[5] == L);
    FUZZ_CHECK(header[0] == 256 + L);
    for (int i = 1; i <= 255 + L; ++i) FUZZ_CHECK(header[i] == file.at(i));

    auto entry = [&](int j) { return 256 * file.at(6 + L + 2 * j) + file.at(7 + L + 2 * j); };
    std::int64_t position = 256 + L;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const int length = entry(k + 1) - entry(k);
        const GlyphRecord& record = table[k];
        if (length < 0) {
            FUZZ_CHECK(record[0] == 0);
            continue;
        }
        FUZZ_CHECK(record[0] == std::min(length, MaxGlyphBytes));
        for (int s = 1; s <= record[0]; ++s) FUZZ_CHECK(record[s] == file.at(position + s - 1));
        position += length;
    }
    FUZZ_CHECK(editor.glyphs.currentGlyph == -1 && editor.glyphs.otherGlyph == -1);
}

// The file a save of `editor` under `name` must leave over `previous`.
std::vector<std::uint8_t> expectedSave(const Editor& editor, std::string_view name,
                                       const std::vector<std::uint8_t>& previous) {
    const auto& header = editor.fontHeader.elements;
    const int L = static_cast<int>(name.size());
    std::vector<std::uint8_t> bytes;
    for (int i = 1; i <= 4; ++i) bytes.push_back(static_cast<std::uint8_t>(header[i]));
    bytes.push_back(static_cast<std::uint8_t>(L));
    for (char c : name) bytes.push_back(static_cast<std::uint8_t>(c));
    int total = 0;
    bytes.push_back(0);
    bytes.push_back(0);
    for (int k = 0; k < FileGlyphCount; ++k) {
        total += editor.glyphs.glyphTable[k][0];
        bytes.push_back(static_cast<std::uint8_t>(total / 256));
        bytes.push_back(static_cast<std::uint8_t>(total % 256));
    }
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = editor.glyphs.glyphTable[k];
        for (int s = 1; s <= record[0]; ++s) bytes.push_back(static_cast<std::uint8_t>(record[s]));
    }
    if (previous.size() > bytes.size())
        bytes.insert(bytes.end(), previous.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                     previous.end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchDir scratch("fontfile");
    const std::string& dir = scratch.path;
    emptyDir(dir);
    const FileBytes file{data, size};
    // Names are upper-cased on the way to the file system, but kept as typed
    // in the file.
    const std::string input = dir + "/IN.FNT";
    const std::string output = dir + "/OUT.FNT";
    writeFile(input, data, size);
    writeFile(output, data, size);

    auto first = freshEditor(dir);
    load(*first, "in");
    checkLoaded(*first, file);
    const std::vector<std::uint8_t> unchanged = readFile(input);
    FUZZ_CHECK(unchanged.size() == size && std::equal(unchanged.begin(), unchanged.end(), data));

    // Save under another name, over a copy of the input.
    const std::vector<std::uint8_t> before = readFile(output);
    typeLine(*first, "out", [&] {
        saveFont(first->console, first->files, first->glyphs.glyphTable, first->fontHeader);
    });
    const auto& header = first->fontHeader.elements;
    FUZZ_CHECK(header[0] == 259 && header[5] == 3);
    FUZZ_CHECK(header[6] == 'o' && header[7] == 'u' && header[8] == 't');
    for (int i = 1; i <= 4; ++i) FUZZ_CHECK(header[i] == file.at(i));
    FUZZ_CHECK(readFile(output) == expectedSave(*first, "out", before));

    // Load it again into a fresh editor: the same glyphs.
    auto second = freshEditor(dir);
    load(*second, "out");
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& a = first->glyphs.glyphTable[k];
        const GlyphRecord& b = second->glyphs.glyphTable[k];
        FUZZ_CHECK(a[0] == b[0]);
        FUZZ_CHECK(std::equal(a.begin() + 1, a.begin() + 1 + a[0], b.begin() + 1));
    }
    FUZZ_CHECK(second->glyphs.glyphTable[124][0] == 0);
    for (int i = 0; i <= 258; ++i) FUZZ_CHECK(second->fontHeader.elements[i] == header[i]);
    return 0;
}
