/*
 * Places an outline font on the glyph grid and fills the glyph table from it. One pass over the
 * whole font finds a common scale and offset; a second moves each present glyph there, encodes it
 * and stores the bytes. Because the placement is shared, one unusually large glyph shrinks the
 * entire font.
 */
#include "app/font/FontPlacement.h"

#include <algorithm>
#include <cstdio>

#include "app/font/CharacterCodes.h"
#include "app/font/GlyphEncoder.h"

namespace fonted::font {

namespace {

constexpr double GridSpan = 255; // grid units from the first to the last grid line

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

FontPlacement placeFont(const OutlineFont& font) {
    // Zero is the glyphs' origin, so the left edge can move below it but not above: a font whose
    // strokes start at x 30 keeps that margin.
    double minX = 0, maxX = 0;
    bool anyY = font.hasBand;
    double minY = font.hasBand ? std::min(font.bandTop, font.bandBottom) : 0;
    double maxY = font.hasBand ? std::max(font.bandTop, font.bandBottom) : 0;
    for (const OutlineGlyph& glyph : font.glyphs) {
        if (!glyph.present) continue;
        maxX = std::max(maxX, glyph.advance);
        for (const OutlinePiece& piece : glyph.pieces) {
            for (const OutlinePoint& point : piece.points) {
                minX = std::min(minX, point.x);
                maxX = std::max(maxX, point.x);
                // Without a band the first point sets both limits; starting from 0 would stretch
                // the extent to a line the font may not reach.
                if (!anyY) {
                    minY = maxY = point.y;
                    anyY = true;
                }
                minY = std::min(minY, point.y);
                maxY = std::max(maxY, point.y);
            }
        }
    }
    const double extent = std::max(maxX - minX, maxY - minY);
    FontPlacement placement;
    // With x from -20 to 600 and y from 0 to 1000 the extent is 1000 and the scale 0.255, so x 600
    // lands at 158.1. An empty font has no extent and keeps scale 1.
    placement.scale = extent > 0 ? GridSpan / extent : 1;
    placement.left = minX;
    placement.top = minY;
    return placement;
}

void encodeFont(const OutlineFont& font, GlyphTable& table, std::vector<std::string>& notes) {
    for (GlyphRecord& record : table) record.fill(0);
    const FontPlacement placement = placeFont(font);
    for (int k = 0; k < FileGlyphCount; ++k) {
        const OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(k)];
        if (!glyph.present) continue;
        std::vector<OutlinePiece> pieces = glyph.pieces;
        for (OutlinePiece& piece : pieces)
            for (OutlinePoint& point : piece.points) point = onGrid(placement, point);
        const EncodedGlyph encoded =
            encodeGlyph(pieces, glyph.advance * placement.scale, font.commandForCommand);
        GlyphRecord& record = table[static_cast<std::size_t>(k)];
        record[0] = static_cast<std::int16_t>(encoded.bytes.size());
        // Slot 0 holds the count, so byte i goes to slot i + 1; the encoder's result must fit the
        // slots that remain.
        for (std::size_t i = 0; i < encoded.bytes.size(); ++i) record[i + 1] = encoded.bytes[i];
        if (encoded.simplified) notes.push_back(describeSimplification(k + FirstCode, encoded));
    }
}

} // namespace fonted::font
