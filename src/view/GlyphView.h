#pragma once
// What the view keeps between redraws: the last decoding pass (the listing
// and the drawing on the screen are its), the grid mapping, whether the
// drawing is shown or suppressed, the renderer's subdivision stack, which
// points' markers it drew and the long segments it keeps to draw again. The
// pointer reads them to find what is under it.
#include "glyph/CurveFlattening.h"
#include "glyph/GlyphDecoding.h"
#include "view/GlyphRenderer.h"
#include "view/GridMapping.h"

namespace fonted {

struct GlyphView {
    // The last decoding pass, decoded into in place: its CommandList entries
    // after those the pass stored keep what earlier passes left.
    GlyphDecoding decoding;
    GridMapping grid;
    // True while a change the screen does not show yet (an insertion or a
    // deletion) keeps the next redraw from drawing.
    bool renderSuppressed = false;
    // True while the screen shows the drawing of the last decoding pass: set
    // by each redraw (false when it was suppressed), cleared with the screen.
    bool drawingShown = false;
    SubdivisionStack subdivisionStack;
    PointMarks pointMarked{};
    LongSegmentMemory longSegments{};
};

} // namespace fonted
