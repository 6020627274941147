#pragma once
// The decoding pass over one glyph record, as a value: it applies the pending
// transform to the record's points, repairs a broken glyph in the record and
// marks the slots after the end byte as empty, and returns what it read: the
// listing cells in order, the points with the slot of each point's x byte,
// and the commands. Nothing here draws; the drawing level prints the cells
// and draws the points.
#include <array>
#include <cstdint>

#include "base/FixedText.h"
#include "glyph/GlyphState.h"

namespace fonted {

// Colours of the listing cells.
inline constexpr std::uint8_t HighlightCellColour = 14; // width byte, move and end
inline constexpr std::uint8_t CommandCellColour = 8;    // every other byte in command position
inline constexpr std::uint8_t CoordinateCellColour = 1; // coordinate bytes

struct ListingCell {
    std::int16_t value = 0; // the slot's value as the pass listed it
    std::uint8_t colour = 0;
};

// One cell per slot read: the width byte and at most slots 2 to 250.
inline constexpr int MaxListingCells = SlotCount - 1;

struct GlyphDecoding {
    std::array<ListingCell, MaxListingCells> cells{};
    int cellCount = 0;
    // Every entry the pass did not fill is EmptySlot.
    PointList pointList;
    // pointSlots[i]: the slot point i's x byte was read from.
    std::array<std::int16_t, PointListSize> pointSlots{};
    int pointCount = 0;
    // Entries 0..commandCount-1: the width byte, then each command byte read.
    CommandList commandList{};
    int commandCount = 0;
};

// The pass over `record` with `transform` pending. The record is changed in
// place (transformed points, repairs, the empty fill); the transform is not
// cleared here.
GlyphDecoding decodeGlyph(GlyphRecord& record, const PendingTransform& transform);

// The pass over the current glyph with the pending transform, which it then
// clears; the lists of the pass are kept in `glyphs` for the renderer (the
// CommandList entries after those the pass stored keep what they held).
GlyphDecoding decodeCurrentGlyph(GlyphState& glyphs);

// Text of a listing cell: the value in upper-case hexadecimal, two digits
// ("0"-padded) for 0..255, "FF" for any negative value, and the digits
// without leading zeros above 255.
using CellText = FixedText<4>;
CellText cellText(std::int16_t value);

} // namespace fonted
