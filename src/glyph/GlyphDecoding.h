#pragma once
// The decoding pass over one glyph record, as a value: it applies the pending
// transform to the record's points, repairs a broken glyph in the record and
// marks the slots after the end byte as empty, and returns what it read: the
// listing cells in order (each with the role of its byte), the points with
// the slot of each point's x byte, and the commands. Nothing here draws; the
// drawing level prints the cells and draws the points.
#include <array>
#include <cstdint>

#include "glyph/GlyphTable.h"

namespace fonted {

// One-shot transforms applied by the next decoding pass.
struct PendingTransform {
    float xOffset = 0;
    float yOffset = 0;
    float mirrorX = 0; // axis; a mirror is pending when above 0
    float mirrorY = 0;
};

inline constexpr int PointListSize = 101;
// One entry per slot, so that no glyph can overflow it.
inline constexpr int CommandListSize = SlotCount;

struct PointList {
    std::array<std::int16_t, PointListSize> X{};
    std::array<std::int16_t, PointListSize> Y{};
};

using CommandList = std::array<std::int16_t, CommandListSize>;

// What a listed byte is to the pass.
enum class CellRole : std::uint8_t {
    Marker,     // the width byte, a move or the end
    Command,    // every other byte in command position
    Coordinate, // a point's x or y byte
};

struct ListingCell {
    std::int16_t value = 0; // the slot's value as the pass listed it
    CellRole role = CellRole::Coordinate;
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
    // The record as the pass left it: its byte count, and whether it starts
    // with a move (a glyph that does not is empty or broken and draws
    // nothing).
    int byteCount = 0;
    bool drawable = false;
};

// The pass over `record` with `transform` pending, into `out`. The record is
// changed in place (transformed points, repairs, the empty fill); the
// transform is not cleared here. The CommandList entries after those the pass
// stores keep what they held, and so do the cells after those it lists.
void decodeGlyph(GlyphRecord& record, const PendingTransform& transform, GlyphDecoding& out);
// The same pass into a fresh value.
GlyphDecoding decodeGlyph(GlyphRecord& record, const PendingTransform& transform);

} // namespace fonted
