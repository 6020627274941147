#pragma once
// The one reading of the glyph code: which command a byte is, how many points
// it takes, the length rule of a move and where a glyph stops. The decoding
// pass, the renderer, the font tool's encoder and its report all read the
// code through these.
//
// Command bytes, by value b:
//   96         move, one point
//   33..64     polyline through b - 32 points
//   65..255    (but 96 and 224) b - 64 cubic segments, 3 points each
//   224        end
//   32         polyline of no points: marks the pen
//   1..31      inert: no points; the drawing stops there, the listing goes on
//   0          stop: the drawing and the listing end
// A value no byte can hold (below 0 or above 255) ends the decoding pass.
#include "glyph/GlyphTable.h"

namespace fonted {

enum class CommandKind { Move, Polyline, Curve, Mark, Inert, Stop, End, NotAByte };

constexpr CommandKind commandKind(int b) {
    if (b < 0 || b > 255) return CommandKind::NotAByte;
    if (b == MoveCommand) return CommandKind::Move;
    if (b == EndCommand) return CommandKind::End;
    if (b == 0) return CommandKind::Stop;
    if (b < 32) return CommandKind::Inert;
    if (b == 32) return CommandKind::Mark;
    if (b <= 64) return CommandKind::Polyline;
    return CommandKind::Curve;
}

inline constexpr int PolylineBase = 32; // a polyline byte is 32 + its points
inline constexpr int CurveBase = 64;    // a curve byte is 64 + its segments
inline constexpr int PointsPerSegment = 3;

// Polyline points of a polyline byte, cubic segments of a curve byte.
constexpr int polylinePoints(int b) { return b - PolylineBase; }
constexpr int curveSegments(int b) { return b - CurveBase; }

// The points a command byte takes from the bytes after it: one for a move,
// b - 32 for a polyline, 3 (b - 64) for a curve, none for the others.
constexpr int pointsOf(int b) {
    switch (commandKind(b)) {
    case CommandKind::Move:
        return 1;
    case CommandKind::Polyline:
        return polylinePoints(b);
    case CommandKind::Curve:
        return PointsPerSegment * curveSegments(b);
    default:
        return 0;
    }
}

// True when the byte ends the drawing of a glyph: the end byte, a stop or
// inert byte, or a value no byte can hold. The listing of the decoding pass
// goes on past inert bytes.
constexpr bool endsDrawing(int b) {
    return b == EndCommand || b < PolylineBase || b > 255;
}

// A point whose x byte is at `slot` can be read when both its bytes' slot
// lies within the glyph of `byteCount` bytes and at or below LastPointSlot.
constexpr bool pointFits(int slot, int byteCount) {
    return slot <= byteCount && slot <= LastPointSlot;
}

// The length rule of a move: after its point (the next byte to read at
// `nextSlot`), at least one more byte lies within the glyph, and below slot
// 200. A move that breaks it empties the glyph.
constexpr bool moveFits(int nextSlot, int byteCount) {
    return byteCount >= nextSlot && nextSlot < LastPointSlot;
}

} // namespace fonted
