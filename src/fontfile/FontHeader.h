#pragma once
// The header of the last loaded or saved font file, in memory. Element i
// (1 <= i <= 255 + L) holds the byte at file position i; element 0 holds
// 256 + L, the position of the first glyph byte, or 0 while no font has been
// loaded or saved.
//
// File layout (positions from 1):
//   1..4          four leading bytes, carried unchanged
//   5             L, the length of the font name (0..255)
//   6..5+L        the name
//   6+L..255+L    125 offset entries, two bytes each, high byte first;
//                 entry j = total length of glyphs 0..j-1
//   256+L..       glyph bytes of glyphs 0..123, one after the other
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "glyph/GlyphTable.h"

namespace fonted {

inline constexpr int MaxFontNameLength = 255;
inline constexpr int OffsetEntries = 125;
inline constexpr int LeadingByteCount = 4; // positions 1..4
inline constexpr int NameLengthPosition = 5;
// The largest header is 255 + 255 bytes; elements 0..510.
inline constexpr int FontHeaderSize = 256 + MaxFontNameLength;

// The length in the file of the header of a name of `nameLength` characters:
// positions 1..255 + L.
constexpr int fontHeaderLength(int nameLength) {
    return 255 + nameLength;
}

struct FontHeader {
    std::array<std::int16_t, FontHeaderSize> elements{};

    // A font has been loaded or saved: element 0 is 256 + L.
    bool loaded() const { return elements[0] != 0; }
    // Marks the header as that of a loaded font: element 0 = 256 + L, the
    // position of the first glyph byte.
    void markLoaded() { elements[0] = static_cast<std::int16_t>(length() + 1); }
    // No font loaded or saved since start-up.
    void markNotLoaded() { elements[0] = 0; }

    // Leading byte i (0..3), file position 1 + i.
    int leadingByte(int i) const { return elements[1 + i]; }
    void setLeadingByte(int i, int value) { elements[1 + i] = static_cast<std::int16_t>(value); }

    // L, the length of the name (a byte, as read from the file or packed).
    int nameLength() const { return elements[NameLengthPosition] & 0xFF; }
    // The name, one character per element.
    std::string name() const;
    // The header's length in the file, 255 + L.
    int length() const { return fontHeaderLength(nameLength()); }
    // Offset entry j (0..124) as stored: high byte first.
    int offsetEntry(int j) const;

    // The element of file position 1..255 + L.
    int byteAt(int position) const { return elements[position]; }

    bool operator==(const FontHeader&) const = default;
};

// Packs the header for the name and the byte counts of glyphs 0..123:
// element 5 = L, the name, the offset entries and element 0 = 256 + L.
// Elements 1..4 are left as they are. Names longer than 255 characters are
// not passed in (the line entry takes at most 255).
void buildFontHeader(FontHeader& header, std::string_view name, const GlyphTable& table);

} // namespace fonted
