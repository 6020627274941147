#pragma once
// The state the glyph level owns: the table, the chosen glyphs, the pending
// one-shot transforms, the lists the decoding pass fills for the renderer, the
// curve stack and the fixed grid mapping.
#include <array>
#include <cstdint>

#include "glyph/GlyphTable.h"

namespace fonted {

struct PendingTransform {
    float xOffset = 0;
    float yOffset = 0;
    float mirrorX = 0; // axis; a mirror is pending when above 0
    float mirrorY = 0;
};

inline constexpr int PointListSize = 101;
// One entry per slot, so that no glyph can overflow it.
inline constexpr int CommandListSize = SlotCount;
inline constexpr int SubdivisionStackSize = 51;

struct PointList {
    std::array<std::int16_t, PointListSize> X{};
    std::array<std::int16_t, PointListSize> Y{};
};

using CommandList = std::array<std::int16_t, CommandListSize>;

struct SubdivisionStack {
    std::array<std::int16_t, SubdivisionStackSize> x{};
    std::array<std::int16_t, SubdivisionStackSize> y{};
};

// Glyph point (X, Y) lies at pixel (gridOriginX + gridScaleX * X,
// gridOriginY + gridScaleY * Y); fixed at start-up.
struct GridMapping {
    float gridOriginX = 0;
    float gridOriginY = 0;
    float gridScaleX = 0;
    float gridScaleY = 0;
};

struct GlyphState {
    GlyphTable glyphTable{};
    // Record numbers 0..124 (code = number + 32); -1 for none.
    int currentGlyph = 0;
    int otherGlyph = 0;
    PendingTransform pendingTransform;
    bool renderSuppressed = false;
    // True while the screen shows the drawing of the last decoding pass: set
    // by the renderer (false when it was suppressed), cleared with the screen.
    bool drawingShown = false;
    // What the last decoding pass read, for the renderer and the pointer.
    PointList pointList;
    std::array<std::int16_t, PointListSize> pointSlots{}; // slot of each point's x byte
    int pointCount = 0;
    // Set by the renderer: whether it drew point i's marker (points of a move
    // no command draws from, and those after a stop, have none).
    std::array<bool, PointListSize> pointMarked{};
    CommandList commandList{};
    int commandCount = 0; // CommandList entries the last decoding pass stored
    SubdivisionStack subdivisionStack;
    GridMapping grid;
};

} // namespace fonted
