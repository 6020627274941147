#include "fontfile/FontFile.h"

#include <algorithm>

namespace fonted {

namespace {

// The bytes at file positions 1..510, the most a header takes up (element i
// = position i; 0 past the end of the file).
using HeaderBytes = std::array<std::uint8_t, FontHeaderSize>;

HeaderBytes headerBytes(std::span<const std::uint8_t> file) {
    HeaderBytes bytes{};
    std::copy_n(file.begin(), std::min(file.size(), bytes.size() - 1), bytes.begin() + 1);
    return bytes;
}

// Where a glyph's bytes start in the file (a position from 1) and how many of
// them it keeps.
struct GlyphPlace {
    std::int64_t position = 0;
    int kept = 0;
};
using GlyphPlaces = std::array<GlyphPlace, FileGlyphCount>;

// Each glyph starts where the one before it ended. A decreasing entry gives an
// empty glyph and leaves the read position where it is; a glyph longer than a
// record holds keeps its first bytes and the rest is skipped.
GlyphPlaces glyphPlaces(const HeaderBytes& header) {
    const int nameLength = header[NameLengthPosition];
    const std::uint8_t* entries = header.data() + NameLengthPosition + 1 + nameLength;
    GlyphPlaces places;
    std::int64_t position = fontHeaderLength(nameLength) + 1;
    int entry = 256 * entries[0] + entries[1];
    for (int k = 0; k < FileGlyphCount; ++k) {
        const int next = 256 * entries[2 * k + 2] + entries[2 * k + 3];
        const int bytes = next - entry;
        entry = next;
        places[k].position = position;
        if (bytes < 0) continue;
        places[k].kept = std::min(bytes, MaxGlyphBytes);
        position += bytes;
    }
    return places;
}

// The byte a glyph slot is stored as: a value that does not fit a byte is
// written as 255.
std::uint8_t storedByte(std::int16_t value) {
    // Negative values are above 255 as unsigned ones.
    const auto bits = static_cast<std::uint16_t>(value);
    return bits > 255 ? std::uint8_t{255} : static_cast<std::uint8_t>(bits);
}

int storedLength(const GlyphRecord& record) {
    return std::clamp<int>(record[0], 0, MaxGlyphBytes);
}

} // namespace

ParsedFont parseFontFile(std::span<const std::uint8_t> file) {
    ParsedFont font;
    const HeaderBytes header = headerBytes(file);
    const int headerLength = fontHeaderLength(header[NameLengthPosition]);
    std::copy_n(header.begin() + 1, headerLength, font.header.elements.begin() + 1);
    font.header.markLoaded();

    // The byte counts, then the bytes: the file's, and 0s for those past its
    // end.
    const GlyphPlaces places = glyphPlaces(header);
    for (int k = 0; k < FileGlyphCount; ++k)
        font.glyphStart[k + 1] = font.glyphStart[k] + static_cast<std::size_t>(places[k].kept);
    font.glyphBytes.resize(font.glyphStart[FileGlyphCount]);
    for (int k = 0; k < FileGlyphCount; ++k) {
        const auto [position, kept] = places[k];
        const std::int64_t held = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(file.size()) - (position - 1), 0, kept);
        if (held > 0)
            std::copy_n(file.subspan(position - 1).begin(), held,
                        font.glyphBytes.begin() + static_cast<std::ptrdiff_t>(font.glyphStart[k]));
    }
    return font;
}

std::int64_t fontFileExtent(std::span<const std::uint8_t> file) {
    const HeaderBytes header = headerBytes(file);
    std::int64_t extent = fontHeaderLength(header[NameLengthPosition]);
    for (const auto [position, kept] : glyphPlaces(header))
        if (kept > 0) extent = std::max(extent, position + kept - 1);
    return extent;
}

void applyFont(const ParsedFont& font, GlyphTable& table, FontHeader& header) {
    const int headerLength = font.header.length();
    std::copy_n(font.header.elements.begin(), headerLength + 1, header.elements.begin());
    for (int k = 0; k < FileGlyphCount; ++k) {
        const std::span<const std::uint8_t> glyph = font.glyph(k);
        GlyphRecord& record = table[k];
        record[0] = static_cast<std::int16_t>(glyph.size());
        std::copy(glyph.begin(), glyph.end(), record.begin() + 1);
    }
    // The last record is never stored in a file.
    table[GlyphCount - 1][0] = 0;
}

std::vector<std::uint8_t> serialiseFontFile(const GlyphTable& table, const FontHeader& header,
                                            std::span<const std::uint8_t> existing) {
    const int headerLength = header.length();
    std::size_t length = static_cast<std::size_t>(headerLength);
    for (int k = 0; k < FileGlyphCount; ++k)
        length += static_cast<std::size_t>(storedLength(table[k]));
    std::vector<std::uint8_t> file(length);
    auto out = file.begin();
    for (int i = 1; i <= headerLength; ++i)
        *out++ = static_cast<std::uint8_t>(header.byteAt(i) & 255);
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[k];
        out = std::transform(record.begin() + 1, record.begin() + 1 + storedLength(record), out,
                             [](std::int16_t slot) { return storedByte(slot); });
    }
    if (existing.size() > file.size())
        file.insert(file.end(), existing.begin() + static_cast<std::ptrdiff_t>(file.size()),
                    existing.end());
    return file;
}

} // namespace fonted
