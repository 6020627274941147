// The font file functions on arbitrary file contents, all in memory. The input
// is parsed as a font file and applied to a glyph table and header whose every
// slot and element holds a stale value; then:
//  - every byte count is 0..250 and glyph 124's is 0;
//  - the header describes the file: element 0 = 256 + L, elements 1..255 + L =
//    the file's bytes (0 past its end), L = the file's byte 5; the elements
//    after them keep their stale values;
//  - every glyph holds the bytes its offset entries give it (a decreasing
//    entry: empty, read position kept; a length above 250: the first 250
//    bytes, the rest skipped), and its slots above them keep their stale
//    values;
//  - the input cut after its extent parses to the same font;
//  - packed for another name and serialised over the input, the bytes are
//    exactly the header and glyph bytes, then the input's surplus bytes;
//  - parsing those bytes gives back glyphs 0..123 and the header.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "fontfile/FontFile.h"

using namespace fonted;

namespace {

// What the table and the header hold before the font is applied: a value no
// file gives.
constexpr std::int16_t Stale = 777;

struct InputBytes {
    std::span<const std::uint8_t> bytes;
    // The byte at file position pos (from 1); 0 at or past the end.
    int at(std::int64_t pos) const {
        return pos >= 1 && static_cast<std::uint64_t>(pos) <= bytes.size() ? bytes[pos - 1] : 0;
    }
};

void checkApplied(const GlyphTable& table, const FontHeader& header, const InputBytes& file) {
    for (const GlyphRecord& record : table) FUZZ_CHECK(record[0] >= 0 && record[0] <= 250);
    FUZZ_CHECK(table[124][0] == 0);
    FUZZ_CHECK(std::all_of(table[124].begin() + 1, table[124].end(),
                           [](std::int16_t slot) { return slot == Stale; }));

    const auto& e = header.elements;
    const int L = file.at(5);
    FUZZ_CHECK(header.nameLength() == L);
    FUZZ_CHECK(e[0] == 256 + L);
    for (int i = 1; i <= 255 + L; ++i) FUZZ_CHECK(e[i] == file.at(i));
    for (std::size_t i = 256 + L; i < e.size(); ++i) FUZZ_CHECK(e[i] == Stale);

    auto entry = [&](int j) { return 256 * file.at(6 + L + 2 * j) + file.at(7 + L + 2 * j); };
    std::int64_t position = 256 + L;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const int length = entry(k + 1) - entry(k);
        const GlyphRecord& record = table[k];
        const int kept = std::clamp(length, 0, MaxGlyphBytes);
        FUZZ_CHECK(record[0] == kept);
        for (int s = 1; s <= kept; ++s) FUZZ_CHECK(record[s] == file.at(position + s - 1));
        for (int s = kept + 1; s < SlotCount; ++s) FUZZ_CHECK(record[s] == Stale);
        if (length > 0) position += length;
    }
}

// The file a save of the table under `name` must leave over `previous`.
std::vector<std::uint8_t> expectedSave(const GlyphTable& table, const FontHeader& header,
                                       std::string_view name,
                                       std::span<const std::uint8_t> previous) {
    const int L = static_cast<int>(name.size());
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(header.leadingByte(i)));
    bytes.push_back(static_cast<std::uint8_t>(L));
    for (char c : name) bytes.push_back(static_cast<std::uint8_t>(c));
    int total = 0;
    bytes.push_back(0);
    bytes.push_back(0);
    for (int k = 0; k < FileGlyphCount; ++k) {
        total += table[k][0];
        bytes.push_back(static_cast<std::uint8_t>(total / 256));
        bytes.push_back(static_cast<std::uint8_t>(total % 256));
    }
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[k];
        for (int s = 1; s <= record[0]; ++s) bytes.push_back(static_cast<std::uint8_t>(record[s]));
    }
    if (previous.size() > bytes.size())
        bytes.insert(bytes.end(), previous.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                     previous.end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept from run to run, refilled each time: the table is 62 KB.
    static GlyphTable table;
    static FontHeader header;
    for (GlyphRecord& record : table) record.fill(Stale);
    header.elements.fill(Stale);
    const std::span<const std::uint8_t> input(data, size);
    const InputBytes file{input};

    const ParsedFont font = parseFontFile(input);
    applyFont(font, table, header);
    checkApplied(table, header, file);

    // The bytes after the extent are no part of the font.
    const std::int64_t extent = fontFileExtent(input);
    FUZZ_CHECK(extent >= 255 + file.at(5) && extent <= FontFileReach);
    const ParsedFont cut = parseFontFile(
        input.first(static_cast<std::size_t>(std::min<std::int64_t>(extent, input.size()))));
    FUZZ_CHECK(cut.header.elements == font.header.elements && cut.glyphs == font.glyphs);

    // Saved under another name, over the input.
    buildFontHeader(header, "out", table);
    FUZZ_CHECK(header.elements[0] == 259 && header.nameLength() == 3 && header.name() == "out");
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(header.leadingByte(i) == file.at(1 + i));
    const std::vector<std::uint8_t> saved = serialiseFontFile(table, header, input);
    FUZZ_CHECK(saved == expectedSave(table, header, "out", input));

    // Parsed again: the same glyphs and header.
    const ParsedFont again = parseFontFile(saved);
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[k];
        const std::vector<std::uint8_t>& glyph = again.glyphs[k];
        FUZZ_CHECK(static_cast<int>(glyph.size()) == record[0]);
        FUZZ_CHECK(std::equal(glyph.begin(), glyph.end(), record.begin() + 1));
    }
    for (int i = 0; i <= 258; ++i) FUZZ_CHECK(again.header.elements[i] == header.elements[i]);
    return 0;
}
