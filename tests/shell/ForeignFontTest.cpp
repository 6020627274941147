// Fonts written elsewhere, by the independent writer: F5 loads them exactly
// and the listing shows their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "support/EditorHarness.h"
#include "support/FileBytes.h"
#include "support/IndependentWriter.h"
#include "support/ScratchDirectory.h"

namespace fonted::testing {
namespace {

namespace fs = std::filesystem;

// What the table and the header hold before the load: values no file gives.
constexpr std::int16_t Stale = 777;

void fillStale(Editor& editor) {
    for (GlyphRecord& record : editor.document.glyphTable) record.fill(Stale);
    editor.document.glyphTable[124][0] = 9;
    editor.document.fontHeader.elements.fill(Stale);
}

class ForeignFontTest : public ScratchDirectoryTest {
  protected:
};

TEST_F(ForeignFontTest, LoadsExactly) {
    std::mt19937 rng(4101);
    for (int n = 0; n < 40; ++n) {
        // Every fifth font is the largest there is: 124 glyphs of 250 bytes.
        ForeignFont font = randomForeignFont(rng, LongestName, LongestGlyph, n % 5 == 0);
        if (n == 0) font.name = randomName(rng, LongestName);
        FileBytes file = writeForeignFont(font);
        // Bytes after the last glyph (left by a longer file saved over) are
        // not part of the font.
        if (n % 3 == 1) {
            const GlyphBytes surplus = randomBytes(rng, 1 + n * 37);
            file.insert(file.end(), surplus.begin(), surplus.end());
        }
        writeBytes(dir / "FOREIGN.FNT", file);
        const int L = static_cast<int>(font.name.size());
        SCOPED_TRACE("font " + std::to_string(n) + ", name of " + std::to_string(L));

        EditorRun loaded = runKeys("F5 \"foreign\" Enter", fillStale, dir.string());
        ASSERT_EQ(loaded.outcome.ended, Ending::Keys);
        for (int k = 0; k < StoredGlyphs; ++k) {
            const GlyphBytes& want = font.glyphs[k];
            const GlyphRecord& record = loaded.record(k);
            ASSERT_EQ(record[0], static_cast<int>(want.size())) << "glyph " << k;
            for (std::size_t s = 0; s < want.size(); ++s)
                ASSERT_EQ(record[s + 1], want[s]) << "glyph " << k << " byte " << s + 1;
            for (std::size_t s = want.size() + 1; s <= LongestGlyph; ++s)
                ASSERT_EQ(record[s], Stale) << "glyph " << k << " slot " << s << " is not its";
        }
        EXPECT_EQ(loaded.record(124)[0], 0) << "glyph 124 is never in a file";
        for (int s = 1; s <= LongestGlyph; ++s) ASSERT_EQ(loaded.record(124)[s], Stale);

        const auto& header = loaded.editor->document.fontHeader.elements;
        EXPECT_EQ(header[0], 256 + L);
        for (int i = 1; i <= 255 + L; ++i) ASSERT_EQ(header[i], file[i - 1]) << "element " << i;
        for (std::size_t i = 256 + L; i < header.size(); ++i)
            ASSERT_EQ(header[i], Stale) << "element " << i << " lies beyond the header";
        EXPECT_EQ(readBytes(dir / "FOREIGN.FNT"), file) << "loading leaves the file as it was";
    }
}

// The listing cell of a byte: two upper-case hexadecimal digits.
std::string cell(int byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

TEST_F(ForeignFontTest, ListsExactly) {
    std::mt19937 rng(4102);
    for (int n = 0; n < 5; ++n) {
        ForeignFont font = randomForeignFont(rng);
        for (GlyphBytes& glyph : font.glyphs) glyph = randomWellFormedGlyph(rng, 160);
        writeBytes(dir / "LISTED.FNT", writeForeignFont(font));

        for (int pick = 0; pick < 8; ++pick) {
            const int code = pick == 0   ? 32
                             : pick == 1 ? 155
                                         : std::uniform_int_distribution<int>(32, 155)(rng);
            const GlyphBytes& glyph = font.glyphs[code - 32];
            SCOPED_TRACE("font " + std::to_string(n) + ", code " + std::to_string(code));
            EditorRun shown = runKeys(
                "F5 \"listed\" Enter F1 \"" + std::to_string(code) + "\" Enter", {}, dir.string());
            ASSERT_EQ(shown.editor->session.currentGlyph, code - 32);

            // Rows 1 to 22, columns 1 to 23: the cells eight to a row, one
            // blank between them, and blanks after the last byte.
            std::string listing(22 * 23, ' ');
            for (std::size_t b = 0; b < glyph.size(); ++b) {
                const std::size_t row = b / 8, column = 3 * (b % 8);
                listing.replace(row * 23 + column, 2, cell(glyph[b]));
            }
            for (int row = 1; row <= 22; ++row)
                EXPECT_EQ(shown.row(row).substr(0, 23),
                          listing.substr(static_cast<std::size_t>(row - 1) * 23, 23))
                    << "row " << row << " of a glyph of " << glyph.size() << " bytes";

            // Listing a well-formed glyph leaves its bytes as they were.
            const GlyphRecord& record = shown.record(code - 32);
            ASSERT_EQ(record[0], static_cast<int>(glyph.size()));
            for (std::size_t s = 0; s < glyph.size(); ++s) EXPECT_EQ(record[s + 1], glyph[s]);
        }
    }
}

} // namespace
} // namespace fonted::testing
