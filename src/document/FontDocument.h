#pragma once
// The font being edited, as one value: the glyph table and the header of the
// font file it was last loaded from or saved to. A load replaces it whole; the
// undo history keeps the version a load replaced.
#include "fontfile/FontHeader.h"
#include "glyph/GlyphTable.h"

namespace fonted {

struct FontDocument {
    GlyphTable glyphTable{};
    FontHeader fontHeader;

    bool operator==(const FontDocument&) const = default;
};

} // namespace fonted
