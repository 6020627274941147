/*
 * Turns an outline font into glyph records. One placement is worked out for the whole font; then
 * each glyph that is present has its points moved onto the grid, is encoded to bytes and goes into
 * the record of the same index, with a line in the notes if it was simplified.
 */
#include "app/font/FontImport.h"

#include <cstdio>

#include "app/font/CharacterCodes.h"
#include "app/font/FontPlacement.h"
#include "app/font/GlyphEncoder.h"
#include "fontfile/FontHeader.h"

namespace fonted::font {

namespace {

std::string describeSimplification(int code, const EncodedGlyph& glyph) {
    std::string line = "code " + codeName(code) + ": simplified from " +
                       std::to_string(glyph.bytesBefore) + " to " +
                       std::to_string(glyph.bytes.size()) + " bytes";
    if (glyph.curvesFlattened) line += ", curves flattened";
    if (glyph.strokesDropped > 0)
        line += ", " + std::to_string(glyph.strokesDropped) +
                (glyph.strokesDropped == 1 ? " stroke" : " strokes") + " left out";
    char error[64];
    std::snprintf(error, sizeof error, ", error %.2f grid units", glyph.error);
    return line + error;
}

} // namespace

void encodeFont(const OutlineFont& font, GlyphTable& table, std::vector<std::string>& notes) {
    // Clearing first gives a byte count of 0 to the glyphs the loop skips.
    for (GlyphRecord& record : table) record.fill(0);
    const FontPlacement placement = placeFont(font);
    for (int k = 0; k < FileGlyphCount; ++k) {
        const OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(k)];
        if (!glyph.present) continue;
        // Copied because the font is const and the points are rewritten in place.
        std::vector<OutlinePiece> pieces = glyph.pieces;
        for (OutlinePiece& piece : pieces)
            for (OutlinePoint& point : piece.points) point = onGrid(placement, point);
        const EncodedGlyph encoded =
            encodeGlyph(pieces, glyph.advance * placement.scale, font.commandForCommand);
        GlyphRecord& record = table[static_cast<std::size_t>(k)];
        // Element 0 holds the byte count, so byte i of the encoding goes to element i + 1.
        record[0] = static_cast<std::int16_t>(encoded.bytes.size());
        for (std::size_t i = 0; i < encoded.bytes.size(); ++i) record[i + 1] = encoded.bytes[i];
        if (encoded.simplified) notes.push_back(describeSimplification(k + FirstCode, encoded));
    }
}

std::string fontFileName(const std::string& name) {
    std::string stored = name.substr(0, MaxFontNameLength);
    // Works byte by byte, so a two-byte UTF-8 character becomes "__".
    for (char& c : stored)
        if (c < 32 || c > 126) c = '_';
    return stored;
}

} // namespace fonted::font
