#include "fontfile/FontFile.h"

#include <algorithm>

namespace fonted {

namespace {

// The byte at file position `position` (from 1); 0 past the end.
int byteAt(std::span<const std::uint8_t> file, std::int64_t position) {
    return position <= static_cast<std::int64_t>(file.size()) ? file[position - 1] : 0;
}

int nameLengthOf(std::span<const std::uint8_t> file) {
    return byteAt(file, NameLengthPosition);
}

int offsetEntryOf(std::span<const std::uint8_t> file, int nameLength, int j) {
    const int first = NameLengthPosition + 1 + nameLength + 2 * j;
    return 256 * byteAt(file, first) + byteAt(file, first + 1);
}

// Calls visit(k, position, kept) for each glyph 0..123 that its offset
// entries do not make empty by a decrease: the file position of its first
// byte and the number of bytes it keeps.
template <typename Visit> void forEachStoredGlyph(std::span<const std::uint8_t> file, Visit visit) {
    const int nameLength = nameLengthOf(file);
    std::int64_t position = fontHeaderLength(nameLength) + 1;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const int bytes =
            offsetEntryOf(file, nameLength, k + 1) - offsetEntryOf(file, nameLength, k);
        if (bytes < 0) continue;
        visit(k, position, std::min(bytes, MaxGlyphBytes));
        position += bytes;
    }
}

// The byte a glyph slot is stored as: a value that does not fit a byte is
// written as 255.
std::uint8_t storedByte(std::int16_t value) {
    return static_cast<std::uint8_t>(value < 0 || value > 255 ? 255 : value);
}

int storedLength(const GlyphRecord& record) {
    return std::clamp<int>(record[0], 0, MaxGlyphBytes);
}

} // namespace

ParsedFont parseFontFile(std::span<const std::uint8_t> file) {
    ParsedFont font;
    auto& e = font.header.elements;
    const int headerLength = fontHeaderLength(nameLengthOf(file));
    for (int i = 1; i <= headerLength; ++i) e[i] = static_cast<std::int16_t>(byteAt(file, i));
    font.header.markLoaded();
    forEachStoredGlyph(file, [&](int k, std::int64_t position, int kept) {
        std::vector<std::uint8_t>& glyph = font.glyphs[k];
        glyph.resize(static_cast<std::size_t>(kept));
        for (int s = 0; s < kept; ++s)
            glyph[s] = static_cast<std::uint8_t>(byteAt(file, position + s));
    });
    return font;
}

std::int64_t fontFileExtent(std::span<const std::uint8_t> file) {
    std::int64_t extent = fontHeaderLength(nameLengthOf(file));
    forEachStoredGlyph(file, [&](int, std::int64_t position, int kept) {
        if (kept > 0) extent = std::max(extent, position + kept - 1);
    });
    return extent;
}

void applyFont(const ParsedFont& font, GlyphTable& table, FontHeader& header) {
    const int headerLength = font.header.length();
    std::copy_n(font.header.elements.begin(), headerLength + 1, header.elements.begin());
    for (int k = 0; k < FileGlyphCount; ++k) {
        const std::vector<std::uint8_t>& glyph = font.glyphs[k];
        GlyphRecord& record = table[k];
        record[0] = static_cast<std::int16_t>(glyph.size());
        std::copy(glyph.begin(), glyph.end(), record.begin() + 1);
    }
    // The last record is never stored in a file.
    table[GlyphCount - 1][0] = 0;
}

std::vector<std::uint8_t> serialiseFontFile(const GlyphTable& table, const FontHeader& header,
                                            std::span<const std::uint8_t> existing) {
    std::vector<std::uint8_t> file;
    const int headerLength = header.length();
    file.reserve(static_cast<std::size_t>(headerLength + FileGlyphCount * MaxGlyphBytes));
    for (int i = 1; i <= headerLength; ++i)
        file.push_back(static_cast<std::uint8_t>(header.byteAt(i) & 255));
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[k];
        const int bytes = storedLength(record);
        for (int s = 1; s <= bytes; ++s) file.push_back(storedByte(record[s]));
    }
    if (existing.size() > file.size())
        file.insert(file.end(), existing.begin() + static_cast<std::ptrdiff_t>(file.size()),
                    existing.end());
    return file;
}

} // namespace fonted
