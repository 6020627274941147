#include "app/font/FontPlacement.h"

#include <algorithm>

namespace fonted::font {

namespace {

constexpr double GridSpan = 255; // grid units from the first to the last grid line

} // namespace

FontPlacement placeFont(const OutlineFont& font) {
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
    placement.scale = extent > 0 ? GridSpan / extent : 1;
    placement.left = minX;
    placement.top = minY;
    return placement;
}

} // namespace fonted::font
