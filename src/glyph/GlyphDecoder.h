#pragma once
// The decoding pass over the current glyph: lists its bytes, applies and
// clears the pending transforms, repairs broken glyphs, fills the PointList
// and CommandList, and marks the slots after the end byte as empty.
#include <cstdint>

#include "console/Console.h"
#include "glyph/GlyphState.h"

namespace fonted {

// Where the listing stands while a pass writes it.
struct ListingState {
    int position = 0; // cells already on the current listing row, 0..8
};

void decodeGlyph(GlyphState& glyphs, Console& console);
// decodeGlyph, then renderGlyph.
void redrawGlyph(GlyphState& glyphs, Console& console);

// One listing cell: the value in upper-case hexadecimal, "0"-padded to two
// digits for 0..15, "FF" for any negative value, followed by a space except
// after the 8th cell of a row.
void listByte(Console& console, ListingState& listing, std::int16_t value, int colour);

// Text of a listing cell (without the separating space).
ShortText cellText(std::int16_t value);

} // namespace fonted
