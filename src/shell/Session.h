#pragma once
// What the user has chosen in this run, apart from the document: the glyph on
// the screen, the one the banner names and F2 copies onto, and the transform
// the next redraw applies.
#include "glyph/GlyphDecoding.h"

namespace fonted {

struct Session {
    // Record numbers 0..124 (code = number + 32); -1 for none.
    int currentGlyph = 0;
    int otherGlyph = 0;
    PendingTransform pendingTransform;
};

} // namespace fonted
