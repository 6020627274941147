// Saving and loading random fonts, up to the largest there is and names of
// up to 255 characters: save, load and save again give the same file and the
// same glyphs, and the file is the one the independent writer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "fontfile/FontFile.h"
#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/IndependentWriter.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;

// Every file under a directory with its bytes.
std::map<std::string, FileBytes> snapshot(const fs::path& dir) {
    std::map<std::string, FileBytes> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        entries[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? readBytes(entry.path()) : FileBytes{'/'};
    return entries;
}

// The keys that type a text at a prompt.
std::string typed(const std::string& text) {
    std::string token = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') token += '\\';
        token += c;
    }
    return token + "\"";
}

std::string upperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void expectGlyphs(const GlyphTable& table, const ForeignFont& font) {
    for (int k = 0; k < StoredGlyphs; ++k) {
        const GlyphBytes& want = font.glyphs[k];
        ASSERT_EQ(table[k][0], static_cast<int>(want.size())) << "glyph " << k;
        for (std::size_t s = 0; s < want.size(); ++s)
            ASSERT_EQ(table[k][s + 1], want[s]) << "glyph " << k << " byte " << s + 1;
    }
    EXPECT_EQ(table[124][0], 0);
}

class RoundTripTest : public ScratchDirectoryTest {
  protected:
};

// A name typed at the save prompt is also the file's name, and a file name
// holds at most 255 bytes: 255 typed characters and ".FNT" do not fit. A
// typed name longer than 251 characters is therefore made a path, a
// directory that the test creates, "/", and a last component of at most 251
// characters, so that the font's name is long and its file can exist.
struct TypedName {
    std::string name;     // as typed, and as stored in the file
    fs::path directory;   // relative to the working directory, as typed
    std::string fileName; // the last component upper-cased, with ".FNT"
};

TypedName randomTypedName(std::mt19937& rng, int length) {
    TypedName typed;
    std::string last;
    if (length <= 251) {
        last = randomName(rng, length, "/");
    } else {
        const int lastLength = std::uniform_int_distribution<int>(1, 251)(rng);
        std::string directory;
        do directory = randomName(rng, length - 1 - lastLength, "/");
        while (directory == "." || directory == "..");
        last = randomName(rng, lastLength, "/");
        typed.directory = directory;
        typed.name = directory + "/";
    }
    typed.name += last;
    typed.fileName = upperCased(last) + ".FNT";
    return typed;
}

TEST_F(RoundTripTest, ThroughTheKeys) {
    std::mt19937 rng(4201);
    for (int n = 0; n < 16; ++n) {
        const fs::path work = dir / std::to_string(n);
        fs::create_directory(work);
        // The font comes in from elsewhere, with its own name and leading
        // bytes; every fourth one is the largest there is.
        ForeignFont font = randomForeignFont(rng, LongestName, LongestGlyph, n % 4 == 0);
        writeBytes(work / "SOURCE.FNT", writeForeignFont(font));
        // The longest name, on the largest font and on another; the longest
        // name without a directory; then any length from 1.
        const int length = n <= 1 ? LongestName : n == 2 ? 251 : randomLength(rng, LongestName);
        const TypedName name = randomTypedName(rng, std::max(1, length));
        SCOPED_TRACE("font " + std::to_string(n) + ", name " + name.name);
        if (!name.directory.empty()) fs::create_directory(work / name.directory);
        const fs::path file = work / name.directory / name.fileName;

        EditorRun first =
            runKeys("F5 \"source\" Enter F6 " + typed(name.name) + " Enter", {}, work.string());
        ASSERT_EQ(first.outcome.ended, Ending::Keys);
        const FileBytes saved = readBytes(file);
        font.name = name.name; // the file carries the name typed, the leading bytes loaded
        EXPECT_EQ(saved, writeForeignFont(font));

        EditorRun second =
            runKeys("F5 " + typed(name.name) + " Enter F6 " + typed(name.name) + " Enter", {},
                    work.string());
        ASSERT_EQ(second.outcome.ended, Ending::Keys);
        expectGlyphs(second.editor->document.glyphTable, font);
        EXPECT_EQ(readBytes(file), saved);
        const auto& header = second.editor->document.fontHeader.elements;
        const int L = static_cast<int>(name.name.size());
        EXPECT_EQ(header[0], 256 + L);
        for (int i = 1; i <= 255 + L; ++i) ASSERT_EQ(header[i], saved[i - 1]) << "element " << i;
    }
}

// Through the interface the font's name and its file's name are apart, so
// names of any characters, '/' too, go in the file whatever their length.
TEST_F(RoundTripTest, ThroughTheInterface) {
    struct Side {
        GlyphTable table{};
        FontHeader header;
    };
    std::mt19937 rng(4202);
    for (int n = 0; n < 60; ++n) {
        ForeignFont font = randomForeignFont(rng, LongestName, LongestGlyph, n % 6 == 0);
        if (n <= 1) font.name = randomName(rng, LongestName); // on the largest font too
        SCOPED_TRACE("font " + std::to_string(n) + ", name of " + std::to_string(font.name.size()));
        const auto out = std::make_unique<Side>();
        for (int i = 0; i < 4; ++i) out->header.setLeadingByte(i, font.leading[i]);
        for (int k = 0; k < StoredGlyphs; ++k) {
            out->table[k][0] = static_cast<std::int16_t>(font.glyphs[k].size());
            for (std::size_t s = 0; s < font.glyphs[k].size(); ++s)
                out->table[k][s + 1] = font.glyphs[k][s];
        }
        buildFontHeader(out->header, font.name, out->table);
        const FileBytes saved = serialiseFontFile(out->table, out->header);
        EXPECT_EQ(saved, writeForeignFont(font));

        const auto in = std::make_unique<Side>();
        for (GlyphRecord& record : in->table) record.fill(-5);
        applyFont(parseFontFile(saved), in->table, in->header);
        expectGlyphs(in->table, font);
        const int L = static_cast<int>(font.name.size());
        for (int i = 0; i <= 255 + L; ++i)
            ASSERT_EQ(in->header.elements[i], out->header.elements[i]) << "element " << i;

        buildFontHeader(in->header, font.name, in->table);
        EXPECT_EQ(serialiseFontFile(in->table, in->header), saved);
    }
}

// 255 characters with no directory make a file name of 259 bytes, more than
// a directory can hold: both prompts report it as a file error, leave every
// file and the font as they were, and go on after the next key.
TEST_F(RoundTripTest, ABareNameOf255CharactersIsAFileError) {
    std::mt19937 rng(4203);
    ForeignFont font = randomForeignFont(rng, 10, 20);
    writeBytes(dir / "SOURCE.FNT", writeForeignFont(font));
    const std::string name = randomName(rng, 255, "/");
    const auto before = snapshot(dir);
    for (const auto& [earlier, prompt] : {std::pair{"", "F5 "}, {"F5 \"source\" Enter", "F6 "}}) {
        SCOPED_TRACE(prompt);
        const std::string script = std::string(earlier) + " " + prompt + typed(name) + " Enter";
        EditorRun start = runKeys(earlier, {}, dir.string());
        EditorRun failed = runKeys(script, {}, dir.string());
        EditorRun goneOn = runKeys(script + " + +", {}, dir.string());
        ASSERT_EQ(failed.editor->fileErrors.size(), 1u);
        const FileFailure error = failed.editor->fileErrors[0];
        EXPECT_EQ(error.errorNumber, 51);
        const std::string report = "Error 51  at pgm-ctr: " + std::to_string(error.place) + " ";
        bool shown = false;
        for (int row = 1; row <= 25; ++row) shown |= failed.row(row).starts_with(report);
        EXPECT_TRUE(shown) << report;
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_EQ(failed.editor->document.fontHeader, start.editor->document.fontHeader);
        EXPECT_EQ(failed.editor->document.glyphTable, start.editor->document.glyphTable);
        EXPECT_EQ(goneOn.outcome.ended, Ending::Keys);
        EXPECT_EQ(goneOn.outcome.keysLeft, 0u);
        EXPECT_EQ(goneOn.editor->session.currentGlyph, 0)
            << "the key after the report only ends it";
    }
}

} // namespace
} // namespace fonted::testing
