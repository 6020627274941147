/*
 * Reads the name and offset entries out of the header elements and packs them again; both
 * directions find the entries from the name length, so that element has to be right first.
 */
#include "fontfile/FontHeader.h"

#include <algorithm>

namespace fonted {

std::string FontHeader::name() const {
    std::string text;
    for (int i = 0; i < nameLength(); ++i)
        text += static_cast<char>(elements[NameLengthPosition + 1 + i]);
    return text;
}

int FontHeader::offsetEntry(int j) const {
    const int first = NameLengthPosition + 1 + nameLength() + 2 * j;
    return 256 * elements[first] + elements[first + 1];
}

void buildFontHeader(FontHeader& header, std::string_view name, const GlyphTable& table) {
    auto& e = header.elements;
    const int length = static_cast<int>(std::min<std::size_t>(name.size(), MaxFontNameLength));
    e[NameLengthPosition] = static_cast<std::int16_t>(length);
    for (int i = 0; i < length; ++i)
        e[NameLengthPosition + 1 + i] =
            static_cast<std::int16_t>(static_cast<unsigned char>(name[i]));
    // Entry 0: the first glyph starts right after the header.
    const int entries = NameLengthPosition + 1 + length;
    e[entries] = 0;
    e[entries + 1] = 0;
    // Entry k + 1: the total length of glyphs 0..k, high byte first.
    int total = 0;
    // Glyphs of 200 and 100 bytes give totals 200 and 300, and 300 is stored as 1 and 44, which
    // offsetEntry(2) reads back as 256 * 1 + 44.
    for (int k = 0; k < FileGlyphCount; ++k) {
        total += std::clamp<int>(table[k][0], 0, MaxGlyphBytes);
        e[entries + 2 + 2 * k] = static_cast<std::int16_t>(total / 256);
        e[entries + 3 + 2 * k] = static_cast<std::int16_t>(total % 256);
    }
    // Comes after the name length is stored, because element 0 is computed from it.
    header.markLoaded();
}

} // namespace fonted
