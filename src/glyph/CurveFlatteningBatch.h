#pragma once
// Several cubic segments flattened side by side. Each lane holds one segment
// and runs exactly the splits, roundings and stack of flattenCurve for it; the
// lanes advance together, one step each per pass of plain loops over arrays,
// loops the compiler turns into vector instructions. Within one segment every
// split waits on the one before; the segments do not wait on each other, so
// their chains of steps overlap here.
//
// The control points must be whole numbers in the 16-bit range, as every
// glyph point is. Every value of the subdivision then stays below 2^22 in
// magnitude, where rounding to a whole number is an addition and a
// subtraction of one constant, and where the stored halves never reach the
// limits that flattenCurve clamps them to.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "glyph/CurveFlattening.h"

namespace fonted {

// One chord in glyph units, from (x0, y0) to (x3, y3): what flattenCurve hands
// to its sink.
struct Chord {
    float x0, y0, x3, y3;
};

// Segments flattened at once.
inline constexpr int CurveBatchLanes = 16;

namespace batch {

// The value rounded to a whole number, halves to even, for |value| <= 2^22:
// adding 1.5 * 2^23 leaves no bits after the point and rounds to nearest
// with ties to even; taking it away again is exact. A result of zero is +0,
// as the value converted to a 16-bit stack entry and back would be.
inline float wholeNumber(float value) {
    constexpr float Shift = 12582912.0f;
    return (value + Shift) - Shift;
}

// The bits of a float and back.
inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline float floatOf(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// `a` where the mask is all ones, `b` where it is zero. Written with the bits
// so that the compiler selects without a branch, in vector form too.
inline float pick(std::uint32_t mask, float a, float b) {
    return floatOf((bitsOf(a) & mask) | (bitsOf(b) & ~mask));
}

// All ones for true, zero for false.
inline std::uint32_t maskOf(bool condition) {
    return 0u - static_cast<std::uint32_t>(condition);
}

// flatnessSum of the piece (a0..a3, b0..b3), in its order.
inline float flatness(float a0, float a1, float a2, float a3, float b0, float b1, float b2,
                      float b3) {
    float sum = std::fabs(a1 - a2);
    sum += std::fabs(a0 - a1);
    sum += std::fabs(a2 - a3);
    sum += std::fabs(b0 - b1);
    sum += std::fabs(b1 - b2);
    sum += std::fabs(b2 - b3);
    return sum;
}

} // namespace batch

// Holds the chords of up to CurveBatchLanes segments, at most Capacity per
// segment (a segment of glyph points from 0 to 255 has at most 85). A segment
// with more is left unfinished: its caller flattens it alone.
template <int Capacity> class CurveBatch {
  public:
    // Flattens segments[0 .. count), count from 1 to CurveBatchLanes.
    void flatten(const CurvePiece* segments, int count);

    // Whether every chord of segment i is here.
    bool complete(int i) const { return pending_[i] < 0; }

    // The chords of segment i, in the order flattenCurve hands them on.
    std::span<const Chord> chords(int i) const {
        return {chords_[i], static_cast<std::size_t>(count_[i])};
    }

    // Writes the entries segment i pushed to `stack`, so that it holds what
    // flattenCurve leaves in it after the segment (entries it never reached
    // keep what they held).
    // From entry `from` of the segment's pieces on, for a caller whose later
    // segments write the entries before it anyway.
    void storeStack(int i, SubdivisionStack& stack, int from = 0) const;

    // How many pieces of the stack segment i wrote.
    int depth(int i) const { return depth_[i]; }

  private:
    static constexpr int Lanes = CurveBatchLanes;
    // Entries 0..11 are the stack; a step that pushes nothing writes entry 12.
    static constexpr int Slots = MaxPendingPieces + 1;
    static constexpr int NoPush = MaxPendingPieces;

    // A piece as the stack keeps it.
    struct Piece {
        float x0, x1, x2, x3, y0, y1, y2, y3;
    };

    // Pieces and chords of every lane, one array per value, so that the
    // vector loop reads and writes each value of four lanes as one vector.
    struct PieceLanes {
        float x0[Lanes], x1[Lanes], x2[Lanes], x3[Lanes];
        float y0[Lanes], y1[Lanes], y2[Lanes], y3[Lanes];
    };
    struct ChordLanes {
        float x0[Lanes], y0[Lanes], x3[Lanes], y3[Lanes];
    };

    // One step of every lane; false when no lane was live. The top of the
    // stack it takes is top_[Parity].
    template <int Parity> bool step(int lanes);

    // The half a step goes on with, where it goes on with one (keep_).
    PieceLanes next_;
    std::uint32_t keep_[Lanes];
    // The top of each stack as it stood before the last step, and before the
    // one before (see flatten).
    PieceLanes top_[2];
    // What the last step pushes and draws.
    PieceLanes firstHalf_;
    int pushSlot_[Lanes];
    ChordLanes drawn_[2];
    int countBefore_[Lanes];
    // Pieces pending (-1 once the segment is done), chords so far, and how
    // many entries the segment has written.
    int pending_[Lanes];
    int count_[Lanes];
    int depth_[Lanes];
    Piece stack_[Lanes][Slots];
    // Two more than Capacity: a step may add two chords past the last.
    Chord chords_[Lanes][Capacity + 2];
};

// One step of a lane takes its piece (the half the last step went on with, or
// the top of the stack) and, as flattenCurve would,
//  - draws it as its chord and pops the stack, when it is flat enough or the
//    stack is full;
//  - otherwise splits it and pushes the first half, then looks at the second
//    half: while it is rough, the lane goes on with it; when it is flat, its
//    chord is drawn at once and the first half is popped again: the lane
//    goes on with it when it is rough, or draws it too and pops the stack.
// The last case does in one step what flattenCurve does in three (split, draw,
// draw), with the same roundings, chords and stack entries.
//
// The stack is reached by a different index in every lane, so the copies to
// and from it are a second, scalar loop. The piece below the top is fetched a
// step ahead: a step that pops takes the top as it stood before the step,
// which the scalar loop of the step before fetched. The vector loop thus never
// waits on the scalar one.
template <int Capacity> void CurveBatch<Capacity>::flatten(const CurvePiece* segments, int count) {
    // Whole groups of four lanes; the lanes past `count` are done from the
    // start.
    const int lanes = std::min(Lanes, (count + 3) / 4 * 4);
    for (int i = 0; i < lanes; ++i) {
        const CurvePiece& s = segments[std::min(i, count - 1)];
        next_.x0[i] = s.x0;
        next_.x1[i] = s.x1;
        next_.x2[i] = s.x2;
        next_.x3[i] = s.x3;
        next_.y0[i] = s.y0;
        next_.y1[i] = s.y1;
        next_.y2[i] = s.y2;
        next_.y3[i] = s.y3;
        keep_[i] = ~0u;
        for (PieceLanes& top : top_) {
            top.x0[i] = top.x1[i] = top.x2[i] = top.x3[i] = 0.0f;
            top.y0[i] = top.y1[i] = top.y2[i] = top.y3[i] = 0.0f;
        }
        stack_[i][0] = Piece{};
        pending_[i] = i < count ? 0 : -1;
        count_[i] = 0;
        depth_[i] = 0;
    }
    // Steps two at a time, so that each step's top of the stack is a fixed
    // array.
    while (step<0>(lanes) && step<1>(lanes)) {
    }
}

template <int Capacity> template <int Parity> bool CurveBatch<Capacity>::step(int lanes) {
    using batch::flatness;
    using batch::maskOf;
    using batch::pick;
    using batch::wholeNumber;
    PieceLanes& next = next_;
    const PieceLanes& top = top_[Parity];
    std::uint32_t anyLive = 0;
    for (int i = 0; i < lanes; ++i) {
        const std::uint32_t keep = keep_[i];
        const float x0 = pick(keep, next.x0[i], top.x0[i]), x1 = pick(keep, next.x1[i], top.x1[i]);
        const float x2 = pick(keep, next.x2[i], top.x2[i]), x3 = pick(keep, next.x3[i], top.x3[i]);
        const float y0 = pick(keep, next.y0[i], top.y0[i]), y1 = pick(keep, next.y1[i], top.y1[i]);
        const float y2 = pick(keep, next.y2[i], top.y2[i]), y3 = pick(keep, next.y3[i], top.y3[i]);
        // flattenCurve's split: the first half from its rounded points,
        // the second half from the rounded start of the first.
        const float fx1 = wholeNumber((x1 + x0) / 2), fy1 = wholeNumber((y1 + y0) / 2);
        const float mx = (x2 + x1) / 2, my = (y2 + y1) / 2;
        const float fx2 = wholeNumber((mx + fx1) / 2), fy2 = wholeNumber((my + fy1) / 2);
        const float sx2 = (x3 + x2) / 2, sy2 = (y3 + y2) / 2;
        const float sx1 = (sx2 + mx) / 2, sy1 = (sy2 + my) / 2;
        const float sx0 = (sx1 + fx2) / 2, sy0 = (sy1 + fy2) / 2;
        const float fx0 = wholeNumber(x0), fy0 = wholeNumber(y0);
        const float fx3 = wholeNumber(sx0), fy3 = wholeNumber(sy0);

        const int p = pending_[i];
        const int drawnSoFar = count_[i];
        const std::uint32_t live = maskOf(p >= 0) & maskOf(drawnSoFar + 2 <= Capacity);
        const std::uint32_t splits =
            live & maskOf(p < MaxPendingPieces) &
            maskOf(flatness(x0, x1, x2, x3, y0, y1, y2, y3) > CurveFlatEnough);
        // The second half is pushed upon (pending p + 1), the first half
        // is popped back at pending p.
        const std::uint32_t secondRough =
            maskOf(p + 1 < MaxPendingPieces) &
            maskOf(flatness(sx0, sx1, sx2, x3, sy0, sy1, sy2, y3) > CurveFlatEnough);
        const std::uint32_t firstRough =
            maskOf(flatness(fx0, fx1, fx2, fx3, fy0, fy1, fy2, fy3) > CurveFlatEnough);
        const std::uint32_t goesOnWithSecond = splits & secondRough;
        const std::uint32_t goesOnWithFirst = splits & ~secondRough & firstRough;
        const std::uint32_t drawsBothHalves = splits & ~secondRough & ~firstRough;
        const std::uint32_t drawsPiece = live & ~splits;

        const std::uint32_t second = goesOnWithSecond;
        next.x0[i] = pick(second, sx0, fx0);
        next.x1[i] = pick(second, sx1, fx1);
        next.x2[i] = pick(second, sx2, fx2);
        next.x3[i] = pick(second, x3, fx3);
        next.y0[i] = pick(second, sy0, fy0);
        next.y1[i] = pick(second, sy1, fy1);
        next.y2[i] = pick(second, sy2, fy2);
        next.y3[i] = pick(second, y3, fy3);
        keep_[i] = goesOnWithSecond | goesOnWithFirst | ~live;

        firstHalf_.x0[i] = fx0;
        firstHalf_.x1[i] = fx1;
        firstHalf_.x2[i] = fx2;
        firstHalf_.x3[i] = fx3;
        firstHalf_.y0[i] = fy0;
        firstHalf_.y1[i] = fy1;
        firstHalf_.y2[i] = fy2;
        firstHalf_.y3[i] = fy3;
        pushSlot_[i] = (splits & 1u) != 0 ? p : NoPush;
        // The piece itself, or the second half; then the first half.
        drawn_[0].x0[i] = pick(drawsPiece, x0, sx0);
        drawn_[0].y0[i] = pick(drawsPiece, y0, sy0);
        drawn_[0].x3[i] = x3;
        drawn_[0].y3[i] = y3;
        drawn_[1].x0[i] = fx0;
        drawn_[1].y0[i] = fy0;
        drawn_[1].x3[i] = fx3;
        drawn_[1].y3[i] = fy3;
        countBefore_[i] = drawnSoFar;
        count_[i] = drawnSoFar + static_cast<int>((drawsPiece | goesOnWithFirst) & 1u) +
                    static_cast<int>(drawsBothHalves & 2u);
        pending_[i] = p + static_cast<int>(goesOnWithSecond & 1u) -
                      static_cast<int>((drawsPiece | drawsBothHalves) & 1u);
        depth_[i] = std::max(depth_[i], p + static_cast<int>(splits & 1u));
        anyLive |= live;
    }
    if (anyLive == 0) return false;

    // The stack and the chords, lane by lane; then the top of the stack as it
    // stands now, for the step after next.
    PieceLanes& nextTop = top_[Parity];
    for (int i = 0; i < lanes; ++i) {
        stack_[i][pushSlot_[i]] =
            Piece{firstHalf_.x0[i], firstHalf_.x1[i], firstHalf_.x2[i], firstHalf_.x3[i],
                  firstHalf_.y0[i], firstHalf_.y1[i], firstHalf_.y2[i], firstHalf_.y3[i]};
        Chord* const out = &chords_[i][countBefore_[i]];
        out[0] = Chord{drawn_[0].x0[i], drawn_[0].y0[i], drawn_[0].x3[i], drawn_[0].y3[i]};
        out[1] = Chord{drawn_[1].x0[i], drawn_[1].y0[i], drawn_[1].x3[i], drawn_[1].y3[i]};
        const Piece& below = stack_[i][std::max(pending_[i] - 1, 0)];
        nextTop.x0[i] = below.x0;
        nextTop.x1[i] = below.x1;
        nextTop.x2[i] = below.x2;
        nextTop.x3[i] = below.x3;
        nextTop.y0[i] = below.y0;
        nextTop.y1[i] = below.y1;
        nextTop.y2[i] = below.y2;
        nextTop.y3[i] = below.y3;
    }
    return true;
}

template <int Capacity>
void CurveBatch<Capacity>::storeStack(int i, SubdivisionStack& stack, int from) const {
    for (int k = from; k < depth_[i]; ++k) {
        const Piece& piece = stack_[i][k];
        const float xs[4] = {piece.x0, piece.x1, piece.x2, piece.x3};
        const float ys[4] = {piece.y0, piece.y1, piece.y2, piece.y3};
        for (int j = 0; j < 4; ++j) {
            stack.x[static_cast<std::size_t>(4 * k + j)] = static_cast<std::int16_t>(xs[j]);
            stack.y[static_cast<std::size_t>(4 * k + j)] = static_cast<std::int16_t>(ys[j]);
        }
    }
}

} // namespace fonted
