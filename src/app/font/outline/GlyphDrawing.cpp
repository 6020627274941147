/*
 * Reads glyph records back into outline pieces in grid units. glyphDrawing runs the decoder and
 * pairs its command list with its point list; drawGlyph adds the advance, and drawFont does this
 * for a whole table on top of the placement that gridOutline sets up.
 */
#include "app/font/outline/GlyphDrawing.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "glyph/GlyphCode.h"
#include "glyph/GlyphDecoding.h"

namespace fonted::font {

GlyphDrawing glyphDrawing(const GlyphRecord& record) {
    // The decoder gets a copy, so the caller's record stays as it was.
    GlyphRecord decoded = record;
    const GlyphDecoding pass = decodeGlyph(decoded, PendingTransform{});
    GlyphDrawing drawing;
    // Only reaching EndCommand sets this to true; the other ways out return the pieces gathered so
    // far as an incomplete drawing.
    drawing.complete = false;
    // A glyph the pass found empty or broken is not drawn.
    if (decoded[2] != MoveCommand) return drawing;

    int p = 0; // points used so far
    for (int command = 1; command < pass.commandCount; ++command) {
        const int b = pass.commandList[static_cast<std::size_t>(command)];
        if (b == EndCommand) {
            drawing.complete = true;
            return drawing;
        }
        if (endsDrawing(b)) return drawing;
        const int needed = pointsOf(b);
        // A command short of points adds nothing, not even a partial piece: with 5 of 7 points
        // used, one that needs 3 stops the drawing.
        if (p + needed > pass.pointCount) return drawing;
        if (needed > 0) {
            // A command with points that is neither a move nor a curve is taken as lines.
            OutlinePiece piece{commandKind(b) == CommandKind::Move    ? PieceKind::Move
                               : commandKind(b) == CommandKind::Curve ? PieceKind::Curves
                                                                      : PieceKind::Lines,
                               {}};
            piece.points.reserve(static_cast<std::size_t>(needed));
            for (int i = p; i < p + needed; ++i)
                piece.points.push_back(OutlinePoint{
                    static_cast<double>(pass.pointList.X[static_cast<std::size_t>(i)]),
                    static_cast<double>(pass.pointList.Y[static_cast<std::size_t>(i)])});
            drawing.pieces.push_back(std::move(piece));
        }
        p += needed;
    }
    return drawing;
}

bool drawsStrokes(const std::vector<OutlinePiece>& pieces) {
    for (const OutlinePiece& piece : pieces)
        if (piece.kind != PieceKind::Move) return true;
    return false;
}

OutlineFont gridOutline() {
    OutlineFont font;
    // With this em, baseline and origin, placeFont gives a scale of 1 and onGrid returns each
    // point unchanged, so grid coordinates survive a trip through encodeFont's placement.
    font.unitsPerEm = GridUnitsPerEm;
    font.baseline = BaselineRow;
    font.emTop = 0;
    font.emBottom = GridLast;
    font.origin = OriginColumn;
    return font;
}

bool drawGlyph(const GlyphRecord& record, OutlineGlyph& glyph) {
    GlyphDrawing drawing = glyphDrawing(record);
    // Set even when the drawing turns out incomplete; the return value is what tells the caller.
    glyph.present = true;
    glyph.advance = std::clamp<int>(record[1], 0, GridLast);
    glyph.pieces = std::move(drawing.pieces);
    return drawing.complete;
}

OutlineFont drawFont(const GlyphTable& table) {
    OutlineFont font = gridOutline();
    // Records with no length are passed over, so their glyphs keep their defaults. An incomplete
    // glyph still keeps the pieces read before it stopped.
    for (std::size_t k = 0; k < FileGlyphCount; ++k)
        if (table[k][0] > 0) drawGlyph(table[k], font.glyphs[k]);
    return font;
}

} // namespace fonted::font
