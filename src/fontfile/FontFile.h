#pragma once
// The .FNT font file as bytes: a whole file parsed into a font, a parsed font
// put into the glyph table as loading does, and the bytes a save writes.
// Pure functions: reading and writing the file is the caller's.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontfile/FontHeader.h"
#include "glyph/GlyphTable.h"

namespace fonted {

// A font as a file gives it.
struct ParsedFont {
    // Element 0 = 256 + L; elements 1..255 + L = the file's bytes 1..255 + L,
    // 0 past its end. The elements after them are 0.
    FontHeader header;
    // The bytes that glyphs 0..123 keep (at most 250 each), one glyph after
    // the other: glyph k is glyphBytes[glyphStart[k]] up to
    // glyphBytes[glyphStart[k + 1]]. Each glyph starts in the file where the
    // one before it ended. A decreasing offset entry gives an empty glyph and
    // leaves the read position where it is; a glyph longer than a record
    // holds keeps its first 250 bytes and the rest is skipped, so that the
    // glyphs after it come from their own places. Positions past the end of
    // the file read as 0.
    std::vector<std::uint8_t> glyphBytes;
    std::array<std::size_t, FileGlyphCount + 1> glyphStart{};

    std::span<const std::uint8_t> glyph(int k) const {
        return std::span(glyphBytes).subspan(glyphStart[k], glyphStart[k + 1] - glyphStart[k]);
    }
    bool operator==(const ParsedFont&) const = default;
};

ParsedFont parseFontFile(std::span<const std::uint8_t> file);

// No parse reads further into a file than this: the header of the longest
// name and 124 glyphs, each as far on as an offset entry can take it.
inline constexpr std::int64_t FontFileReach =
    fontHeaderLength(MaxFontNameLength) + std::int64_t{FileGlyphCount} * 65535;

// How many bytes from the start of a file its parse reads: the header and up
// to the last glyph byte kept, given the file's first bytes up to at least the
// end of the header (position 255 + L; missing ones read as 0). The bytes
// after that are no part of the font.
std::int64_t fontFileExtent(std::span<const std::uint8_t> file);

// Loads a parsed font: glyphs 0..123 take their byte counts and bytes, the
// slots above each byte count keep what they held, glyph 124's byte count
// becomes 0 (its slots are kept), and header elements 0..255 + L are
// replaced.
void applyFont(const ParsedFont& font, GlyphTable& table, FontHeader& header);

// The file a save leaves: header positions 1..255 + L (each element's low
// byte) and the glyph bytes of glyphs 0..123 (byte counts taken as 0..250;
// a slot that does not fit a byte is written as 255), then the bytes of the
// file written over that lie past them, since a file is never shortened.
// The header is one packed by buildFontHeader.
std::vector<std::uint8_t> serialiseFontFile(const GlyphTable& table, const FontHeader& header,
                                            std::span<const std::uint8_t> existing = {});

} // namespace fonted
