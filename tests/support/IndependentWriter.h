#pragma once
// Test support: fonts "written elsewhere". A second writer of the .FNT layout,
// built from the layout alone and sharing no code with the editor's own
// reader and writer, plus generators of random fonts for it.
//
// The layout, positions counted from 1:
//   1..4             four leading bytes, whatever the writer chose
//   5                L, the length of the name (0..255)
//   6..5+L           the name, one character per byte
//   6+L+2j, 7+L+2j   offset entry j (j = 0..124), high byte first; entry j is
//                    the number of glyph bytes before glyph j
//   256+L+entry(k).. the bytes of glyph k (k = 0..123), one glyph after the
//                    other; glyph 124 is never stored
// A file is exactly 255 + L + T bytes long, T being the last entry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/FileBytes.h"

namespace fonted::testing {

using GlyphBytes = std::vector<std::uint8_t>;

inline constexpr int StoredGlyphs = 124;
inline constexpr int LongestGlyph = 250;
inline constexpr int LongestName = 255;

// A font as the writer elsewhere holds it.
struct ForeignFont {
    std::array<std::uint8_t, 4> leading{};
    std::string name;               // characters 32..126, at most 255
    std::vector<GlyphBytes> glyphs; // glyphs 0..123; missing ones are empty
};

// The file of a font: every byte placed at its own position.
inline FileBytes writeForeignFont(const ForeignFont& font) {
    const std::size_t L = font.name.size();
    std::vector<std::size_t> entry(126, 0); // entry[j], j = 0..124 (125 unused)
    for (int k = 0; k < StoredGlyphs; ++k) {
        const std::size_t length =
            k < static_cast<int>(font.glyphs.size()) ? font.glyphs[k].size() : 0;
        entry[k + 1] = entry[k] + length;
    }
    const std::size_t total = entry[StoredGlyphs];
    FileBytes file(255 + L + total, 0xEE); // every position is written below
    const auto put = [&](std::size_t position, std::size_t value) {
        file.at(position - 1) = static_cast<std::uint8_t>(value);
    };
    for (std::size_t i = 0; i < 4; ++i) put(1 + i, font.leading[i]);
    put(5, L);
    for (std::size_t i = 0; i < L; ++i) put(6 + i, static_cast<unsigned char>(font.name[i]));
    for (std::size_t j = 0; j <= 124; ++j) {
        put(6 + L + 2 * j, entry[j] / 256);
        put(7 + L + 2 * j, entry[j] % 256);
    }
    for (int k = 0; k < static_cast<int>(font.glyphs.size()) && k < StoredGlyphs; ++k) {
        const GlyphBytes& glyph = font.glyphs[k];
        for (std::size_t s = 0; s < glyph.size(); ++s) put(256 + L + entry[k] + s, glyph[s]);
    }
    return file;
}

// A length from 0 to `longest` that hits both ends often.
inline int randomLength(std::mt19937& rng, int longest) {
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0:
        return 0;
    case 1:
        return longest;
    default:
        return std::uniform_int_distribution<int>(0, longest)(rng);
    }
}

// A name of `length` characters of the codes 32..126, leaving out those of
// `excluded`.
inline std::string randomName(std::mt19937& rng, int length, const std::string& excluded = {}) {
    std::uniform_int_distribution<int> code(32, 126);
    std::string name;
    while (static_cast<int>(name.size()) < length) {
        const char c = static_cast<char>(code(rng));
        if (excluded.find(c) == std::string::npos) name.push_back(c);
    }
    return name;
}

// Any bytes at all, 0..255.
inline GlyphBytes randomBytes(std::mt19937& rng, int length) {
    std::uniform_int_distribution<int> byte(0, 255);
    GlyphBytes bytes(static_cast<std::size_t>(length));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
    return bytes;
}

// A font of random leading bytes, a random name and 124 glyphs of any bytes,
// each 0..`longestGlyph` long (every glyph that long when `full`).
inline ForeignFont randomForeignFont(std::mt19937& rng, int longestName = LongestName,
                                     int longestGlyph = LongestGlyph, bool full = false) {
    ForeignFont font;
    const GlyphBytes leading = randomBytes(rng, 4);
    for (int i = 0; i < 4; ++i) font.leading[i] = leading[i];
    font.name = randomName(rng, randomLength(rng, longestName));
    for (int k = 0; k < StoredGlyphs; ++k)
        font.glyphs.push_back(
            randomBytes(rng, full ? longestGlyph : randomLength(rng, longestGlyph)));
    return font;
}

// A well-formed glyph that the decoding pass lists in full and leaves as it
// is: the width, a move and its point, commands with all their points, the
// end byte. At most `longest` bytes (at least 5) and at most 30 command
// bytes after the width, so that the listing stays above the status rows and
// every command is kept for drawing.
inline GlyphBytes randomWellFormedGlyph(std::mt19937& rng, int longest) {
    std::uniform_int_distribution<int> byte(0, 255);
    const auto point = [&](GlyphBytes& g) {
        g.push_back(static_cast<std::uint8_t>(byte(rng)));
        g.push_back(static_cast<std::uint8_t>(byte(rng)));
    };
    GlyphBytes glyph = {static_cast<std::uint8_t>(byte(rng)), 96};
    point(glyph);
    int commands = 1; // the move
    const int target = std::uniform_int_distribution<int>(5, longest)(rng);
    for (int misses = 0; commands < 29 && misses < 8;) {
        // Pick a command and the number of points it takes.
        int b = 0, points = 0;
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            b = 96, points = 1;
            break; // move
        case 1:
            b = 32;
            break; // marks the pen
        case 2:
            b = std::uniform_int_distribution<int>(1, 31)(rng);
            break; // stepped over
        case 3:
        case 4:
            b = std::uniform_int_distribution<int>(33, 64)(rng), points = b - 32;
            break;
        default: // a curve of one to three segments
            b = std::uniform_int_distribution<int>(65, 67)(rng), points = 3 * (b - 64);
        }
        const int after = static_cast<int>(glyph.size()) + 1 + 2 * points;
        if (after + 1 > target) { // no room for it and the end byte
            ++misses;
            continue;
        }
        glyph.push_back(static_cast<std::uint8_t>(b));
        for (int p = 0; p < points; ++p) point(glyph);
        ++commands;
    }
    glyph.push_back(224);
    return glyph;
}

} // namespace fonted::testing
