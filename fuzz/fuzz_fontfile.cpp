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
//
// The target reads the bytes on its own, and from that reading writes out
// the whole table and header that applying the font must leave, stale slots
// and all, so that each is checked by one comparison of memory. The table is
// 62 KB, and a font writes at most half of it: rather than copying a stale
// table in each run, a run makes stale again just the slots it wrote, once
// the check has shown that the font wrote those and no others.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "FuzzSupport.h"
#include "fontfile/FontFile.h"

using namespace fonted;

namespace {

// What the table and the header hold before the font is applied: a value no
// file gives.
constexpr std::int16_t Stale = 777;

// The name the font is saved under, and the length of the header it gives.
constexpr std::string_view SaveName = "out";
constexpr int SavedHeaderLength = fontHeaderLength(static_cast<int>(SaveName.size()));

// The byte at file position pos (from 1); 0 at or past the end.
int byteAt(std::span<const std::uint8_t> file, std::int64_t pos) {
    return pos >= 1 && static_cast<std::uint64_t>(pos) <= file.size() ? file[pos - 1] : 0;
}

// Whether two values hold the same bytes: for arrays of integers, the same
// elements.
template <typename T> bool sameBytes(const T& a, const T& b) {
    static_assert(std::has_unique_object_representations_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The font as this target reads the file, apart from src/fontfile.
struct Reading {
    int nameLength = 0;
    // How many bytes each glyph keeps: 0..250.
    std::array<int, FileGlyphCount> kept{};
    // The bytes they keep, one glyph after the other: the file's, then 0s
    // past its end. Only the first `total` are this file's.
    std::array<std::uint8_t, FileGlyphCount * MaxGlyphBytes> glyphBytes{};
    std::size_t total = 0;

    std::span<const std::uint8_t> allGlyphBytes() const {
        return std::span(glyphBytes).first(total);
    }
};

void readFont(std::span<const std::uint8_t> file, Reading& reading) {
    const int L = byteAt(file, 5);
    reading.nameLength = L;
    auto entry = [&](int j) {
        return 256 * byteAt(file, 6 + L + 2 * j) + byteAt(file, 7 + L + 2 * j);
    };
    std::int64_t position = 256 + L;
    std::uint8_t* out = reading.glyphBytes.data();
    for (int k = 0; k < FileGlyphCount; ++k) {
        // A decreasing entry: an empty glyph, and the read position stays.
        const int length = entry(k + 1) - entry(k);
        const int kept = std::clamp(length, 0, MaxGlyphBytes);
        reading.kept[k] = kept;
        const std::int64_t held = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(file.size()) - (position - 1), 0, kept);
        if (held > 0)
            std::memcpy(out, file.data() + (position - 1), static_cast<std::size_t>(held));
        std::memset(out + held, 0, static_cast<std::size_t>(kept - held));
        out += kept;
        if (length > 0) position += length;
    }
    reading.total = static_cast<std::size_t>(out - reading.glyphBytes.data());
}

GlyphTable staleTable() {
    GlyphTable table;
    for (GlyphRecord& record : table) record.fill(Stale);
    return table;
}

FontHeader staleHeader() {
    FontHeader header;
    header.elements.fill(Stale);
    return header;
}

// Writes the byte counts and bytes of the reading into a stale table: what
// applying the font must leave in it. Glyph 124's byte count is 0.
void writeGlyphs(const Reading& reading, GlyphTable& table) {
    const std::uint8_t* bytes = reading.glyphBytes.data();
    for (int k = 0; k < FileGlyphCount; ++k) {
        std::int16_t* slots = table[k].data();
        const int kept = reading.kept[k];
        slots[0] = static_cast<std::int16_t>(kept);
        for (int i = 0; i < kept; ++i) slots[1 + i] = bytes[i];
        bytes += kept;
    }
    table[GlyphCount - 1][0] = 0;
}

// Makes the slots that writeGlyphs writes stale again.
void clearGlyphs(const Reading& reading, GlyphTable& table) {
    for (int k = 0; k < FileGlyphCount; ++k) {
        std::int16_t* slots = table[k].data();
        for (int i = 0; i <= reading.kept[k]; ++i) slots[i] = Stale;
    }
    table[GlyphCount - 1][0] = Stale;
}

// Stops the run unless the table is the expected one; names the first slot
// that is not.
void checkTable(const GlyphTable& table, const GlyphTable& expected) {
    if (sameBytes(table, expected)) return;
    for (int r = 0; r < GlyphCount; ++r)
        for (int s = 0; s < SlotCount; ++s)
            if (table[r][s] != expected[r][s]) {
                std::fprintf(stderr, "glyph %d slot %d holds %d, not %d\n", r, s, table[r][s],
                             expected[r][s]);
                FUZZ_FAIL("the table is not what the font gives");
            }
}

// The header that applying the font must leave over a stale one.
FontHeader appliedHeader(std::span<const std::uint8_t> file, const Reading& reading) {
    FontHeader header = staleHeader();
    const int length = fontHeaderLength(reading.nameLength);
    header.elements[0] = static_cast<std::int16_t>(length + 1);
    for (int i = 1; i <= length; ++i)
        header.elements[i] = static_cast<std::int16_t>(byteAt(file, i));
    return header;
}

// The header that a save under SaveName writes: the leading bytes of the
// file, the name, and the offset entries of the reading's byte counts.
std::array<std::uint8_t, SavedHeaderLength> savedHeader(std::span<const std::uint8_t> file,
                                                        const Reading& reading) {
    std::array<std::uint8_t, SavedHeaderLength> bytes{};
    auto out = bytes.begin();
    for (int i = 1; i <= LeadingByteCount; ++i) *out++ = static_cast<std::uint8_t>(byteAt(file, i));
    *out++ = static_cast<std::uint8_t>(SaveName.size());
    out = std::copy(SaveName.begin(), SaveName.end(), out);
    int total = 0;
    *out++ = 0;
    *out++ = 0;
    for (int k = 0; k < FileGlyphCount; ++k) {
        total += reading.kept[k];
        *out++ = static_cast<std::uint8_t>(total / 256);
        *out++ = static_cast<std::uint8_t>(total % 256);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept from run to run, and stale at the start of each: a run makes stale
    // again the slots it wrote.
    static GlyphTable table = staleTable();
    static GlyphTable expected = staleTable();
    static Reading reading;
    const std::span<const std::uint8_t> input(data, size);
    readFont(input, reading);

    FontHeader header = staleHeader();
    const ParsedFont font = parseFontFile(input);
    applyFont(font, table, header);
    // The byte counts (0..250 in the reading), the glyph bytes and every
    // stale slot, glyph 124's among them.
    writeGlyphs(reading, expected);
    checkTable(table, expected);
    clearGlyphs(reading, expected);
    FUZZ_CHECK(sameBytes(header, appliedHeader(input, reading)));

    // The bytes after the extent are no part of the font.
    const std::int64_t extent = fontFileExtent(input);
    FUZZ_CHECK(extent >= fontHeaderLength(reading.nameLength) && extent <= FontFileReach);
    if (extent < static_cast<std::int64_t>(input.size()))
        FUZZ_CHECK(parseFontFile(input.first(static_cast<std::size_t>(extent))) == font);

    // Saved under another name, over the input.
    buildFontHeader(header, SaveName, table);
    FUZZ_CHECK(header.elements[0] == SavedHeaderLength + 1 && header.name() == SaveName);
    for (int i = 0; i < LeadingByteCount; ++i)
        FUZZ_CHECK(header.leadingByte(i) == byteAt(input, 1 + i));
    const std::vector<std::uint8_t> saved = serialiseFontFile(table, header, input);
    // The table is still the one checked above.
    clearGlyphs(reading, table);
    // The header, the glyph bytes, then the input's surplus bytes.
    const std::span<const std::uint8_t> file(saved);
    const std::size_t written = SavedHeaderLength + reading.total;
    FUZZ_CHECK(file.size() == std::max(written, input.size()));
    FUZZ_CHECK(sameBytes(file.first(SavedHeaderLength), savedHeader(input, reading)));
    FUZZ_CHECK(sameBytes(file.subspan(SavedHeaderLength, reading.total), reading.allGlyphBytes()));
    if (input.size() > written)
        FUZZ_CHECK(sameBytes(file.subspan(written), input.subspan(written)));

    // Parsed again: the same glyphs and header.
    const ParsedFont again = parseFontFile(saved);
    FUZZ_CHECK(again.glyphBytes == font.glyphBytes && again.glyphStart == font.glyphStart);
    const auto& packed = header.elements;
    const auto& parsed = again.header.elements;
    FUZZ_CHECK(std::equal(parsed.begin(), parsed.begin() + SavedHeaderLength + 1, packed.begin()));
    FUZZ_CHECK(std::all_of(parsed.begin() + SavedHeaderLength + 1, parsed.end(),
                           [](std::int16_t e) { return e == 0; }));
    return 0;
}
