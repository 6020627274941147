/*
 * Turns a glyph record into drawable pieces by running the decoding pass on a copy, then walking
 * its command list and point list in step. Pieces gathered before an early stop are still
 * returned, with the drawing marked incomplete.
 */
#include "app/font/GlyphDrawing.h"

#include <cstddef>

#include "glyph/GlyphCode.h"
#include "glyph/GlyphDecoding.h"

namespace fonted::font {

GlyphDrawing glyphDrawing(const GlyphRecord& record) {
    GlyphRecord decoded = record;
    const GlyphDecoding pass = decodeGlyph(decoded, PendingTransform{});
    GlyphDrawing drawing;
    // Overrides the member's default of true, so each early return reports a partial drawing; only
    // an end byte sets it back.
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
        // With 1 point used, 3 needed and 3 extracted, 1 + 3 > 3 stops here: the command is
        // dropped whole and no point is read past the extracted ones.
        if (p + needed > pass.pointCount) return drawing;
        if (needed > 0) {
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
    // The command list ran out without an end byte, so the drawing stays incomplete.
    return drawing;
}

bool drawsStrokes(const GlyphDrawing& drawing) {
    for (const OutlinePiece& piece : drawing.pieces)
        if (piece.kind != PieceKind::Move) return true;
    return false;
}

} // namespace fonted::font
