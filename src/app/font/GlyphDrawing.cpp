#include "app/font/GlyphDrawing.h"

#include "view/GlyphRedraw.h"
#include "view/GlyphRenderer.h"
#include "shell/CommandLoop.h"

namespace fonted::font {

GlyphScratch::GlyphScratch() : editor_(std::make_unique<Editor>()) {
    startUp(*editor_);
}

void GlyphScratch::decode(const GlyphRecord& record) {
    GlyphState& glyphs = editor_->glyphs;
    glyphs.glyphTable[0] = record;
    glyphs.currentGlyph = 0;
    glyphs.pendingTransform = PendingTransform{};
    glyphs.renderSuppressed = false;
    listGlyph(glyphs, editor_->console);
}

void GlyphScratch::draw(const GlyphRecord& record) {
    clearScreen(editor_->console);
    decode(record);
    renderGlyph(editor_->glyphs, editor_->console);
}

GlyphDrawing decodedDrawing(const GlyphScratch& scratch) {
    GlyphDrawing drawing;
    const GlyphState& glyphs = scratch.glyphs();
    if (scratch.decoded()[2] != MoveCommand) return drawing;
    const PointList& points = glyphs.pointList;
    // The points the pass read come first; the rest of the list is -1.
    int read = 0;
    while (read < PointListSize && points.X[static_cast<std::size_t>(read)] >= 0 &&
           points.Y[static_cast<std::size_t>(read)] >= 0)
        ++read;
    auto pointAt = [&](int i) {
        return OutlinePoint{static_cast<double>(points.X[static_cast<std::size_t>(i)]),
                            static_cast<double>(points.Y[static_cast<std::size_t>(i)])};
    };

    int p = 0;
    for (int command = 1; command < glyphs.commandCount && command < CommandListSize; ++command) {
        const int b = glyphs.commandList[static_cast<std::size_t>(command)];
        if (b == EndCommand) return drawing;
        if (b < 32 || b > 255) break;
        const PieceKind kind = b == MoveCommand ? PieceKind::Move
                               : b <= 64        ? PieceKind::Lines
                                                : PieceKind::Curves;
        const int needed = kind == PieceKind::Move    ? 1
                           : kind == PieceKind::Lines ? b - 32
                                                      : 3 * (b - 64);
        if (p + needed > read) break;
        if (needed > 0) {
            OutlinePiece piece{kind, {}};
            for (int i = 0; i < needed; ++i) piece.points.push_back(pointAt(p + i));
            drawing.pieces.push_back(std::move(piece));
        }
        p += needed;
    }
    drawing.complete = false;
    return drawing;
}

} // namespace fonted::font
