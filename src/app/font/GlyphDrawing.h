#pragma once
// Glyphs as the editor sees them: a scratch copy of the editor's glyph state
// and screen in which the decoding pass and the renderer run on a copy of a
// record, and the drawing commands read back from what the pass extracted.
#include <memory>
#include <vector>

#include "app/font/Outline.h"
#include "console/Console.h"
#include "glyph/GlyphState.h"
#include "shell/Editor.h"

namespace fonted::font {

class GlyphScratch {
  public:
    GlyphScratch();

    // Runs the decoding pass over a copy of the record (slots beyond the
    // byte count included, as they may matter to the pass).
    void decode(const GlyphRecord& record);
    // Clears the screen, then decodes and draws the copy as the editor does.
    void draw(const GlyphRecord& record);

    const GlyphState& glyphs() const { return editor_->glyphs; }
    const GlyphRecord& decoded() const { return editor_->glyphs.glyphTable[0]; }
    Console& console() { return editor_->console; }
    const Screen& screen() const { return editor_->console.screen; }

  private:
    // A whole editor after its start-up, for the grid mapping and screen the
    // pass and the renderer expect.
    std::unique_ptr<Editor> editor_;
};

struct GlyphDrawing {
    // Moves, polylines and curves in grid units, as the renderer would draw
    // them; a polyline of no points (the pen marker) is left out.
    std::vector<OutlinePiece> pieces;
    // False when the drawing stops before the end byte: at a stop or inert
    // byte, or at a command whose points the pass could not read.
    bool complete = true;
};

// The drawing of the glyph that the scratch state decoded last.
GlyphDrawing decodedDrawing(const GlyphScratch& scratch);

} // namespace fonted::font
