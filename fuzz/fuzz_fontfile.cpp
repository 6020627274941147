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

// What the table and the header hold before the font is applied.
struct StaleState {
    GlyphTable table;
    FontHeader header;
    StaleState() {
        for (GlyphRecord& record : table) record.fill(Stale);
        header.elements.fill(Stale);
    }
};
const StaleState stale;

// True when every slot or element in [begin, end) holds the stale value
// (at most FontHeaderSize of them).
bool allStale(const std::int16_t* begin, const std::int16_t* end) {
    return std::equal(begin, end, stale.header.elements.data());
}

void checkApplied(const GlyphTable& table, const FontHeader& header, const InputBytes& file) {
    for (const GlyphRecord& record : table) FUZZ_CHECK(record[0] >= 0 && record[0] <= 250);
    FUZZ_CHECK(table[124][0] == 0);
    FUZZ_CHECK(allStale(table[124].data() + 1, table[124].data() + SlotCount));

    const auto& e = header.elements;
    const int L = file.at(5);
    FUZZ_CHECK(header.nameLength() == L);
    FUZZ_CHECK(e[0] == 256 + L);
    for (int i = 1; i <= 255 + L; ++i) FUZZ_CHECK(e[i] == file.at(i));
    FUZZ_CHECK(allStale(e.data() + 256 + L, e.data() + e.size()));

    auto entry = [&](int j) { return 256 * file.at(6 + L + 2 * j) + file.at(7 + L + 2 * j); };
    std::int64_t position = 256 + L;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const int length = entry(k + 1) - entry(k);
        const GlyphRecord& record = table[k];
        const int kept = std::clamp(length, 0, MaxGlyphBytes);
        FUZZ_CHECK(record[0] == kept);
        // The file's bytes, then 0s past its end.
        const std::span<const std::int16_t> slots(record.data() + 1,
                                                  static_cast<std::size_t>(kept));
        const std::size_t held = static_cast<std::size_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(file.bytes.size()) - (position - 1), 0, kept));
        FUZZ_CHECK(std::equal(slots.begin(), slots.begin() + held,
                              file.bytes.begin() + (held > 0 ? position - 1 : 0)));
        FUZZ_CHECK(std::all_of(slots.begin() + held, slots.end(),
                               [](std::int16_t slot) { return slot == 0; }));
        FUZZ_CHECK(allStale(record.data() + 1 + kept, record.data() + SlotCount));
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
    // Every slot was loaded from a byte.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(total) + previous.size());
    for (const GlyphRecord& record : std::span(table).first(FileGlyphCount))
        bytes.insert(bytes.end(), record.begin() + 1, record.begin() + 1 + record[0]);
    if (previous.size() > bytes.size())
        bytes.insert(bytes.end(), previous.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                     previous.end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept from run to run, made stale again each time: the table is 62 KB.
    static GlyphTable table;
    static FontHeader header;
    table = stale.table;
    header = stale.header;
    const std::span<const std::uint8_t> input(data, size);
    const InputBytes file{input};

    const ParsedFont font = parseFontFile(input);
    applyFont(font, table, header);
    checkApplied(table, header, file);

    // The bytes after the extent are no part of the font.
    const std::int64_t extent = fontFileExtent(input);
    FUZZ_CHECK(extent >= 255 + file.at(5) && extent <= FontFileReach);
    if (extent < static_cast<std::int64_t>(input.size()))
        FUZZ_CHECK(parseFontFile(input.first(static_cast<std::size_t>(extent))) == font);

    // Saved under another name, over the input.
    buildFontHeader(header, "out", table);
    FUZZ_CHECK(header.elements[0] == 259 && header.nameLength() == 3 && header.name() == "out");
    for (int i = 0; i < 4; ++i) FUZZ_CHECK(header.leadingByte(i) == file.at(1 + i));
    const std::vector<std::uint8_t> saved = serialiseFontFile(table, header, input);
    FUZZ_CHECK(saved == expectedSave(table, header, "out", input));

    // Parsed again: the same glyphs and header.
    const ParsedFont again = parseFontFile(saved);
    FUZZ_CHECK(again.glyphBytes == font.glyphBytes && again.glyphStart == font.glyphStart);
    const auto& packed = header.elements;
    const auto& parsed = again.header.elements;
    FUZZ_CHECK(std::equal(parsed.begin(), parsed.begin() + 259, packed.begin()));
    FUZZ_CHECK(
        std::all_of(parsed.begin() + 259, parsed.end(), [](std::int16_t e) { return e == 0; }));
    return 0;
}
