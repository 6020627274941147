#pragma once
// What the curve tests share: a sink that keeps every chord it is handed, in
// order, and a subdivision stack marked so that the entries a flattening
// leaves alone can be seen.
#include <cstdint>
#include <ostream>
#include <vector>

#include "glyph/CurveFlattening.h"
#include "glyph/CurveFlatteningBatch.h"

namespace fonted {

inline bool operator==(const Chord& a, const Chord& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x3 == b.x3 && a.y3 == b.y3;
}

inline void PrintTo(const Chord& c, std::ostream* os) {
    *os << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x3 << ", " << c.y3 << ")";
}

namespace testing {

class ChordRecorder final : public ChordSink {
  public:
    std::vector<Chord> chords;
    void chord(float x0, float y0, float x3, float y3) override {
        chords.push_back({x0, y0, x3, y3});
    }
};

inline constexpr std::int16_t Untouched = 12345;

inline SubdivisionStack markedStack() {
    SubdivisionStack stack;
    stack.x.fill(Untouched);
    stack.y.fill(Untouched);
    return stack;
}

} // namespace testing
} // namespace fonted
