#include "fontfile/FontHeader.h"

#include <algorithm>

namespace fonted {

namespace {

// Element 5 is the name length, a byte as read from the file or packed.
int nameLength(const FontHeader& header) {
    return header.elements[5] & 0xFF;
}

} // namespace

int offsetEntry(const FontHeader& header, int j) {
    const int first = 6 + nameLength(header) + 2 * j;
    return 256 * header.elements[first] + header.elements[first + 1];
}

void buildFontHeader(FontHeader& header, std::string_view name, const GlyphTable& table) {
    auto& e = header.elements;
    const int length = static_cast<int>(std::min<std::size_t>(name.size(), MaxFontNameLength));
    e[5] = static_cast<std::int16_t>(length);
    for (int i = 0; i < length; ++i)
        e[6 + i] = static_cast<std::int16_t>(static_cast<unsigned char>(name[i]));
    // Entry 0: the first glyph starts right after the header.
    e[6 + length] = 0;
    e[7 + length] = 0;
    e[0] = static_cast<std::int16_t>(256 + length);
    // Entry k + 1: the total length of glyphs 0..k, high byte first.
    int total = 0;
    for (int k = 0; k < FileGlyphCount; ++k) {
        total += std::clamp<int>(table[k][0], 0, MaxGlyphBytes);
        e[8 + length + 2 * k] = static_cast<std::int16_t>(total / 256);
        e[9 + length + 2 * k] = static_cast<std::int16_t>(total % 256);
    }
}

} // namespace fonted
