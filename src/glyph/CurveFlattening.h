#pragma once
// One cubic Bezier segment as a chain of chords, split adaptively at its
// parameter midpoint on an explicit stack (no recursion). Chords come out from
// P3 back towards P0, each handed to a sink as end points in glyph units.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/Rounding.h"

namespace fonted {

inline constexpr int SubdivisionStackSize = 51;

// The explicit stack of pieces still to split, in whole glyph units.
struct SubdivisionStack {
    std::array<std::int16_t, SubdivisionStackSize> x{};
    std::array<std::int16_t, SubdivisionStackSize> y{};
};

} // namespace fonted

namespace fonted {

struct CurvePiece {
    float x0, x1, x2, x3;
    float y0, y1, y2, y3;
};

// |x1 - x2| + |x0 - x1| + |x2 - x3| + |y0 - y1| + |y1 - y2| + |y2 - y3|,
// summed in that order in single precision.
inline float flatnessSum(const CurvePiece& c) {
    float sum = std::fabs(c.x1 - c.x2);
    sum += std::fabs(c.x0 - c.x1);
    sum += std::fabs(c.x2 - c.x3);
    sum += std::fabs(c.y0 - c.y1);
    sum += std::fabs(c.y1 - c.y2);
    sum += std::fabs(c.y2 - c.y3);
    return sum;
}

// Receives the chords of a segment one at a time, in drawing order.
class ChordSink {
  public:
    virtual void chord(float x0, float y0, float x3, float y3) = 0;

  protected:
    ~ChordSink() = default;
};

// Every chord of the curve handed to `sink`.
void flattenCurve(SubdivisionStack& stack, const CurvePiece& curve, ChordSink& sink);

// A piece whose control polygon is at most this long (along the axes) is
// drawn as its chord.
inline constexpr float CurveFlatEnough = 12;
// Each pending piece takes four entries of the stack, so 12 fit in 51.
inline constexpr int MaxPendingPieces = SubdivisionStackSize / 4;

namespace detail {

// A pending control point as the stack stores it: rounded halves to even.
inline std::int16_t stored(float value) {
    return static_cast<std::int16_t>(roundClamped(value, INT16_MIN, INT16_MAX));
}

// flatnessSum of a piece with the whole coordinates x[0..3], y[0..3].
inline int integerFlatness(const std::int16_t* x, const std::int16_t* y) {
    auto distance = [](int a, int b) { return a > b ? a - b : b - a; };
    return (distance(x[1], x[2]) + distance(x[0], x[1])) +
           (distance(x[2], x[3]) + distance(y[0], y[1])) +
           (distance(y[1], y[2]) + distance(y[2], y[3]));
}

} // namespace detail

// The subdivision itself, for any sink with a `chord` member: with a final
// sink class the chord call is direct and inlined, which is how the renderer
// draws; flattenCurve above goes through ChordSink's virtual call. Gives the
// most pieces that were pending at once: the stack entries written are
// 0 .. 4 x that - 1, and the rest keep what they held.
template <class Sink>
int flattenCurveInto(SubdivisionStack& stack, const CurvePiece& curve, Sink& sink) {
    CurvePiece c = curve;
    int pending = 0;
    int deepest = 0;
    bool rough = flatnessSum(c) > CurveFlatEnough;
    for (;;) {
        // Split until the piece is flat enough, pushing the first half and
        // going on with the second; with the stack full the piece is drawn
        // as it stands.
        while (rough && pending < MaxPendingPieces) {
            const int k = 4 * pending;
            stack.x[k] = detail::stored(c.x0);
            stack.y[k] = detail::stored(c.y0);
            const std::int16_t x1 = detail::stored((c.x1 + c.x0) / 2);
            const std::int16_t y1 = detail::stored((c.y1 + c.y0) / 2);
            const float mx = (c.x2 + c.x1) / 2;
            const float my = (c.y2 + c.y1) / 2;
            // The first half is built from its rounded points, and so is the
            // start of the second half.
            const std::int16_t x2 = detail::stored((mx + static_cast<float>(x1)) / 2);
            const std::int16_t y2 = detail::stored((my + static_cast<float>(y1)) / 2);
            c.x2 = (c.x3 + c.x2) / 2;
            c.y2 = (c.y3 + c.y2) / 2;
            c.x1 = (c.x2 + mx) / 2;
            c.y1 = (c.y2 + my) / 2;
            c.x0 = (c.x1 + static_cast<float>(x2)) / 2;
            c.y0 = (c.y1 + static_cast<float>(y2)) / 2;
            stack.x[k + 1] = x1;
            stack.y[k + 1] = y1;
            stack.x[k + 2] = x2;
            stack.y[k + 2] = y2;
            stack.x[k + 3] = detail::stored(c.x0);
            stack.y[k + 3] = detail::stored(c.y0);
            ++pending;
            rough = flatnessSum(c) > CurveFlatEnough;
        }
        deepest = std::max(deepest, pending);
        sink.chord(c.x0, c.y0, c.x3, c.y3);
        --pending;
        if (pending < 0) return deepest;
        const int k = 4 * pending;
        const std::int16_t* const px = &stack.x[static_cast<std::size_t>(k)];
        const std::int16_t* const py = &stack.y[static_cast<std::size_t>(k)];
        c = CurvePiece{static_cast<float>(px[0]), static_cast<float>(px[1]),
                       static_cast<float>(px[2]), static_cast<float>(px[3]),
                       static_cast<float>(py[0]), static_cast<float>(py[1]),
                       static_cast<float>(py[2]), static_cast<float>(py[3])};
        // A popped piece has whole coordinates of 16 bits, so flatnessSum adds
        // whole numbers below 2^24 without rounding: the integer sum is the
        // same number, found sooner.
        rough = detail::integerFlatness(px, py) > static_cast<int>(CurveFlatEnough);
    }
}

} // namespace fonted
