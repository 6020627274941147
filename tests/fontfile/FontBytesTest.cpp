// The font file level on its own: parsing byte arrays into fonts, applying
// them to the glyph table, and serialising fonts into the bytes a save
// writes. No files, no console.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fontfile/FontFile.h"
#include "support/IndependentWriter.h"
#include "support/RawFontFiles.h"

namespace fonted::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Glyphs = std::vector<std::vector<int>>; // glyphs 0, 1, ... as their bytes; the rest empty

// A table holding the glyphs (byte counts and bytes) and nothing else.
std::unique_ptr<GlyphTable> tableOf(const Glyphs& glyphs) {
    // make_unique value-initialises the table, so the glyphs past the list start with a byte count
    // of 0.
    auto table = std::make_unique<GlyphTable>();
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        GlyphRecord& record = (*table)[k];
        // Slot 0 of a record is its byte count, so byte s of the glyph goes to slot s + 1.
        record[0] = static_cast<std::int16_t>(glyphs[k].size());
        for (std::size_t s = 0; s < glyphs[k].size(); ++s)
            record[s + 1] = static_cast<std::int16_t>(glyphs[k][s]);
    }
    return table;
}

// The header packed for the name, with the four leading bytes.
FontHeader packed(const std::string& name, const GlyphTable& table,
                  const std::vector<int>& leading = {0, 0, 0, 0}) {
    FontHeader header;
    // The leading bytes go in before the build, which has to leave them alone: the first test
    // finds its 11, 22, 33, 44 again at the start of the file.
    for (int i = 0; i < 4; ++i) header.setLeadingByte(i, leading[i]);
    buildFontHeader(header, name, table);
    return header;
}

void expectGlyphs(const ParsedFont& font, const Glyphs& glyphs) {
    // Runs over all glyphs of a file, not just the listed ones, so a stray byte in a glyph that
    // should be empty fails too.
    for (int k = 0; k < FileGlyphCount; ++k) {
        const std::vector<int> want =
            k < static_cast<int>(glyphs.size()) ? glyphs[k] : std::vector<int>{};
        const std::span<const std::uint8_t> glyph = font.glyph(k);
        EXPECT_EQ(std::vector<int>(glyph.begin(), glyph.end()), want) << "glyph " << k;
    }
}

TEST(FontBytes, TheFontNamedABIsSerialisedByteForByte) {
    const Glyphs glyphs = {{100, 96, 1}, {}, {120, 33, 5, 6, 224}};
    const auto table = tableOf(glyphs);
    const FontHeader header = packed("AB", *table, {11, 22, 33, 44});
    // Four leading bytes, the name's length and its letters, then entries 0, 1 and 2 as two bytes
    // each: 0, 3, 3. An entry is the sum of the byte counts before its glyph, so the empty glyph 1
    // makes entries 1 and 2 equal.
    Bytes expected = {11, 22, 33, 44, 2, 'A', 'B', 0, 0, 0, 3, 0, 3}; // 1..13
    // Entries 3 to 124 all say 8, the end of glyph 2, as nothing follows it. They take 244 bytes,
    // which ends the header at 13 + 244 = 257; the 8 glyph bytes make 265.
    for (int j = 3; j <= 124; ++j) {                                  // 14..257
        expected.push_back(0);
        expected.push_back(8);
    }
    for (int b : {100, 96, 1, 120, 33, 5, 6, 224}) expected.push_back(static_cast<std::uint8_t>(b));
    ASSERT_EQ(expected.size(), 265u);
    EXPECT_EQ(serialiseFontFile(*table, header), expected);
    EXPECT_EQ(fontFileExtent(expected), 265);

    const ParsedFont font = parseFontFile(expected);
    expectGlyphs(font, glyphs);
    // Compares the whole array, so the elements past the header's 257 bytes have to agree as well.
    EXPECT_EQ(font.header.elements, header.elements);
    EXPECT_TRUE(font.header.loaded());
    EXPECT_EQ(font.header.elements[0], 258);
    EXPECT_EQ(font.header.name(), "AB");
    EXPECT_EQ(font.header.length(), 257);
    EXPECT_EQ(font.header.leadingByte(3), 44);
    EXPECT_EQ(font.header.offsetEntry(2), 3);
    EXPECT_EQ(font.header.offsetEntry(124), 8);
}

TEST(FontBytes, AnEntryOf300IsStoredHighByteFirst) {
    const auto table = tableOf({std::vector<int>(250, 7), std::vector<int>(50, 8)});
    const Bytes file = serialiseFontFile(*table, packed("w", *table));
    // The header takes 255 bytes and the name's one letter; the glyphs add 250 + 50.
    ASSERT_EQ(file.size(), 256u + 300u);
    // Entry 2 lies at positions 6 + L + 4 and 7 + L + 4, L = 1.
    EXPECT_EQ(file[10], 1);
    // 300 is 1 * 256 + 44. Positions count from 1, so 11 and 12 are the indexes 10 and 11.
    EXPECT_EQ(file[11], 44);
    EXPECT_EQ(parseFontFile(file).header.offsetEntry(2), 300);
}

TEST(FontBytes, SerialisingKeepsTheSurplusOfALongerFile) {
    const auto table = tableOf({{1, 2, 3}, {}, {4, 5}});
    const FontHeader header = packed("long", *table);
    const Bytes font = serialiseFontFile(*table, header);
    ASSERT_EQ(font.size(), 255u + 4u + 5u);
    struct Case {
        const char* what;
        std::size_t existing;
    } cases[] = {{"no file", 0},
                 {"a shorter file", 100},
                 {"a file as long", font.size()},
                 {"a longer file", font.size() + 1},
                 {"a much longer file", 3000}};
    // The sizes lie on both sides of the font's 264 bytes. With 265 existing bytes just one is
    // kept, index 264, whose value is 264 % 251 = 13; the first three cases give the font alone.
    for (const Case& c : cases) {
        Bytes existing(c.existing);
        for (std::size_t i = 0; i < existing.size(); ++i)
            existing[i] = static_cast<std::uint8_t>(i % 251);
        Bytes expected = font;
        if (existing.size() > font.size())
            expected.insert(expected.end(),
                            existing.begin() + static_cast<std::ptrdiff_t>(font.size()),
                            existing.end());
        const Bytes saved = serialiseFontFile(*table, header, existing);
        EXPECT_EQ(saved, expected) << c.what;
        // The surplus must not show up in any glyph when the saved bytes are parsed again.
        expectGlyphs(parseFontFile(saved), {{1, 2, 3}, {}, {4, 5}});
    }
}

TEST(FontBytes, SlotsThatDoNotFitAByteAreWrittenAs255AndByteCountsAreHeldTo0To250) {
    Glyphs glyphs = {{10, -1, 300, 255, 0, -32768, 32767}, {}, {}};
    auto table = tableOf(glyphs);
    (*table)[1][0] = -3;  // taken as 0
    (*table)[2][0] = 300; // taken as 250
    for (int s = 1; s <= 250; ++s) (*table)[2][s] = static_cast<std::int16_t>(s);
    // The header is built from the same odd byte counts, so buildFontHeader and serialiseFontFile
    // must hold them to the same range; otherwise the entries would not match the glyph bytes and
    // the parse below would go astray.
    const Bytes file = serialiseFontFile(*table, packed("v", *table));
    const ParsedFont font = parseFontFile(file);
    expectGlyphs(font, {{10, 255, 255, 255, 0, 255, 255}, {}, counting(1, 250)});
    EXPECT_EQ(file.size(), 256u + 7u + 250u);
}

TEST(FontBytes, HostileFilesParseAsDecided) {
    struct Case {
        const char* what;
        Bytes file;
        Glyphs glyphs;
        // Counts the header and the glyph bytes up to the last one kept, even past the file's end.
        // Glyph bytes follow one another whatever the entries say: 0, 5, 3, 7 gives 5 + 0 + 4 = 9,
        // not 7.
        std::int64_t extent;
    } cases[] = {
        {"an empty file", {}, {}, 255},
        // Glyph 1 has a decreasing entry: empty, and glyph 2 starts where
        // glyph 1 would have.
        {"a decreasing entry",
         rawFile(0, {0, 5, 3, 7}, 20),
         {counting(1, 5), {}, counting(6, 4)},
         255 + 9},
        // Glyph 0 claims 300 bytes: 250 kept, 50 skipped; glyph 1 follows
        // them; glyph 2 keeps 250 bytes, the last 7 of the file and then 0s
        // from past its end; entry 4 decreases back to 0, so glyphs 3 on
        // are empty.
        {"huge entries",
         rawFile(0, {0, 300, 303, 65535, 0}, 310),
         {counting(1, 250), counting(301, 3), padded(counting(304, 7), 250)},
         255 + 303 + 250},
        {"a name of 255 bytes", rawFile(255, {0, 2, 2, 5}, 5), {{1, 2}, {}, {3, 4, 5}}, 510 + 5},
        {"a file shorter than its header", Bytes{9, 9, 9, 9, 3, 'x'}, {}, 258},
        {"a file cut short in a glyph",
         rawFile(1, {0, 10}, 4),
         {{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}},
         256 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedFont font = parseFontFile(c.file);
        expectGlyphs(font, c.glyphs);
        // The fifth byte is the name's length; a file too short to have one counts as having no
        // name.
        const int L = c.file.size() >= 5 ? c.file[4] : 0;
        const auto& e = font.header.elements;
        EXPECT_EQ(e[0], 256 + L);
        // Elements 1 to 255 + L mirror the file's bytes, shifted by one. Those past the file's end
        // or past the header are 0: the six-byte file fills elements 1 to 6 only.
        for (int i = 1; i < FontHeaderSize; ++i) {
            const int byte =
                i <= 255 + L && i <= static_cast<int>(c.file.size()) ? c.file[i - 1] : 0;
            ASSERT_EQ(e[i], byte) << "element " << i;
        }
        EXPECT_EQ(fontFileExtent(c.file), c.extent);
    }
}

// The bytes after the extent are no part of the font, and the extent needs
// only the header to be known.
TEST(FontBytes, TheExtentCoversEveryByteAParseReads) {
    std::mt19937 rng(4301);
    for (int n = 0; n < 20; ++n) {
        ForeignFont font = randomForeignFont(rng, LongestName, LongestGlyph, n == 0);
        FileBytes file = writeForeignFont(font);
        const std::size_t fontSize = file.size();
        // From 1 to 1008 bytes, so there is a surplus in every round.
        const GlyphBytes surplus = randomBytes(rng, 1 + n * 53);
        file.insert(file.end(), surplus.begin(), surplus.end());
        const std::int64_t extent = fontFileExtent(file);
        EXPECT_EQ(extent, static_cast<std::int64_t>(fontSize)) << n;
        const std::size_t headerLength = 255 + font.name.size();
        EXPECT_EQ(fontFileExtent(std::span(file).first(headerLength)), extent) << n;
        const ParsedFont whole = parseFontFile(file);
        // Had the parse read into the surplus, the cut file would give 0s there and the two fonts
        // could differ.
        const ParsedFont cut = parseFontFile(std::span(file).first(fontSize));
        EXPECT_TRUE(cut == whole) << n;
    }
}

TEST(FontBytes, ApplyingAFontKeepsTheSlotsAboveEachByteCount) {
    // Too large for a byte, so a slot still holding it cannot have been filled from the file.
    constexpr std::int16_t Stale = 777;
    auto table = std::make_unique<GlyphTable>();
    for (GlyphRecord& record : *table) record.fill(Stale);
    FontHeader header;
    header.elements.fill(Stale);
    // Glyph 0 of 2 bytes, glyph 1 decreasing to empty, glyph 2 of 3 bytes.
    const Bytes file = rawFile(2, {0, 2, 1, 4}, 5);
    applyFont(parseFontFile(file), *table, header);

    const std::vector<std::vector<int>> held = {{1, 2}, {}, {3, 4, 5}};
    // Covers the whole table: glyphs the font leaves empty must get a byte count of 0 in place of
    // the stale one.
    for (int k = 0; k < GlyphCount; ++k) {
        const GlyphRecord& record = (*table)[k];
        const std::vector<int> want = k < 3 ? held[k] : std::vector<int>{};
        ASSERT_EQ(record[0], static_cast<int>(want.size())) << "glyph " << k;
        for (std::size_t s = 0; s < want.size(); ++s) EXPECT_EQ(record[s + 1], want[s]);
        for (std::size_t s = want.size() + 1; s < SlotCount; ++s)
            ASSERT_EQ(record[s], Stale) << "glyph " << k << " slot " << s;
    }
    EXPECT_EQ(header.elements[0], 258);
    for (int i = 1; i <= 257; ++i) ASSERT_EQ(header.elements[i], file[i - 1]) << "element " << i;
    // A parsed header has 0s past its last byte, so applyFont may copy only elements 0 to 257
    // here; copying the whole array would wipe these.
    for (int i = 258; i < FontHeaderSize; ++i) ASSERT_EQ(header.elements[i], Stale) << i;
    EXPECT_EQ(header.name(), "ab");
}

} // namespace
} // namespace fonted::testing
