// The batched flattening against flattenCurve: the same chords in the same
// order for every segment of a batch, the same stack entries, and segments
// beyond a lane's room left to be flattened alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "glyph/CurveFlattening.h"
#include "glyph/CurveFlatteningBatch.h"
#include "support/ChordRecorder.h"

namespace fonted::testing {
namespace {

std::string describe(const CurvePiece& c) {
    std::ostringstream text;
    text << "(" << c.x0 << ", " << c.y0 << ") (" << c.x1 << ", " << c.y1 << ") (" << c.x2 << ", "
         << c.y2 << ") (" << c.x3 << ", " << c.y3 << ")";
    return text.str();
}

// The first difference between the batch's result for segment i and
// flattenCurve's, or "".
template <int Capacity>
std::string differenceFromReference(const CurveBatch<Capacity>& batch, int i,
                                    const CurvePiece& segment) {
    SubdivisionStack expectedStack = markedStack();
    ChordRecorder recorder;
    flattenCurve(expectedStack, segment, recorder);
    if (!batch.complete(i)) return "segment left unfinished";
    const auto chords = batch.chords(i);
    if (chords.size() != recorder.chords.size())
        return std::to_string(chords.size()) + " chords, flattenCurve " +
               std::to_string(recorder.chords.size());
    for (std::size_t k = 0; k < chords.size(); ++k) {
        const Chord& a = chords[k];
        const Chord& b = recorder.chords[k];
        if (a.x0 != b.x0 || a.y0 != b.y0 || a.x3 != b.x3 || a.y3 != b.y3) {
            std::ostringstream text;
            text << "chord " << k << ": (" << a.x0 << ", " << a.y0 << ") to (" << a.x3 << ", "
                 << a.y3 << "), flattenCurve (" << b.x0 << ", " << b.y0 << ") to (" << b.x3 << ", "
                 << b.y3 << ")";
            return text.str();
        }
    }
    SubdivisionStack stack = markedStack();
    batch.storeStack(i, stack);
    for (int e = 0; e < SubdivisionStackSize; ++e)
        if (stack.x[e] != expectedStack.x[e] || stack.y[e] != expectedStack.y[e])
            return "stack entry " + std::to_string(e) + ": (" + std::to_string(stack.x[e]) + ", " +
                   std::to_string(stack.y[e]) + "), flattenCurve (" +
                   std::to_string(expectedStack.x[e]) + ", " + std::to_string(expectedStack.y[e]) +
                   ")";
    return "";
}

template <int Capacity>
void expectBatchAgrees(CurveBatch<Capacity>& batch, const std::vector<CurvePiece>& segments) {
    batch.flatten(segments.data(), static_cast<int>(segments.size()));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string d = differenceFromReference(batch, static_cast<int>(i), segments[i]);
        EXPECT_EQ(d, "") << "segment " << i << " of " << segments.size() << ": "
                         << describe(segments[i]);
    }
}

// Glyph points: 0 to 255, and -1 for the points past the end of the list.
CurvePiece glyphSegment(std::mt19937& random) {
    std::uniform_int_distribution<int> coordinate(-1, 255);
    std::uniform_int_distribution<int> kind(0, 9);
    auto c = [&] {
        // Some points on the edges of the grid, where the curves are longest.
        const int k = kind(random);
        return static_cast<float>(k == 0 ? 0 : (k == 1 ? 255 : coordinate(random)));
    };
    return CurvePiece{c(), c(), c(), c(), c(), c(), c(), c()};
}

TEST(CurveBatch, RandomGlyphSegmentsGiveFlattenCurvesChordsInEveryBatchSize) {
    auto batch = std::make_unique<CurveBatch<96>>();
    std::mt19937 random(0xC0FFEEu);
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + round % CurveBatchLanes;
        std::vector<CurvePiece> segments;
        for (int i = 0; i < count; ++i) segments.push_back(glyphSegment(random));
        expectBatchAgrees(*batch, segments);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(CurveBatch, SegmentsOfEveryShapeInOneBatch) {
    auto batch = std::make_unique<CurveBatch<96>>();
    // x0..x3, then y0..y3.
    expectBatchAgrees(*batch, {
                                  {0, 0, 0, 64, 0, 0, 0, 255},          // 39 chords, 7 pending
                                  {7, 7, 7, 7, 9, 9, 9, 9},             // one point
                                  {0, 4, 8, 12, 0, 0, 0, 0},            // flat from the start
                                  {0, 8, 16, 24, 0, 0, 0, 0},           // one split
                                  {-1, 255, 255, -1, -1, 255, 255, -1}, // the most chords: 85
                                  {255, 0, 255, 0, 0, 255, 0, 255},     // a zigzag
                                  {10, 10, 30, 30, 10, 30, 30, 10},     // the arch
                                  {100, 90, 30, 25, 60, 40, 40, 75},    // a letter's curve
                                  {250, 250, 0, 250, 248, 0, 255, 255}, // across the grid
                              });
}

TEST(CurveBatch, SixteenBitSegmentsThatFillTheStack) {
    // Room for every chord: these segments reach the twelfth pending piece.
    auto batch = std::make_unique<CurveBatch<4096>>();
    const std::vector<CurvePiece> segments = {
        {0, 0, 0, 20000, 0, 0, 0, 0},                 // 2327 chords, 12 pending
        {0, 4000, -4000, 0, 0, 4000, 4000, 0},        // 1279 chords, 11 pending
        {0, 0, 0, 3000, 0, 0, 0, 3000},               // 678 chords
        {-32768, -32768, -32768, -32768, 5, 5, 5, 5}, // one point at the edge of the range
        {30000, 30000, 30000, 32767, -32768, -32768, -32768, -30000}, // at the ends of the range
        {100, 90, 30, 25, 60, 40, 40, 75},
    };
    expectBatchAgrees(*batch, segments);
    int deepest = 0;
    SubdivisionStack stack = markedStack();
    batch->storeStack(0, stack);
    for (int e = 0; e < SubdivisionStackSize; ++e)
        if (stack.x[e] != Untouched) deepest = e / 4 + 1;
    EXPECT_EQ(deepest, MaxPendingPieces);
}

TEST(CurveBatch, RandomSixteenBitSegments) {
    auto batch = std::make_unique<CurveBatch<4096>>();
    std::mt19937 random(0x5EEDu);
    std::uniform_int_distribution<int> coordinate(-3000, 3000);
    for (int round = 0; round < 40; ++round) {
        std::vector<CurvePiece> segments;
        for (int i = 0; i < CurveBatchLanes; ++i) {
            auto c = [&] { return static_cast<float>(coordinate(random)); };
            segments.push_back({c(), c(), c(), c(), c(), c(), c(), c()});
        }
        expectBatchAgrees(*batch, segments);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(CurveBatch, ASegmentWithMoreChordsThanALaneHoldsIsLeftUnfinished) {
    auto batch = std::make_unique<CurveBatch<96>>();
    const std::vector<CurvePiece> segments = {
        {100, 90, 30, 25, 60, 40, 40, 75},
        {0, 32767, -32768, 0, 0, 32767, 32767, 0}, // thousands of chords
        {0, 0, 0, 64, 0, 0, 0, 255},
    };
    batch->flatten(segments.data(), 3);
    EXPECT_FALSE(batch->complete(1));
    EXPECT_EQ(differenceFromReference(*batch, 0, segments[0]), "");
    EXPECT_EQ(differenceFromReference(*batch, 2, segments[2]), "");
}

TEST(CurveBatch, ABatchStartsAfresh) {
    // A batch of many segments, then one of few: nothing of the first is left.
    auto batch = std::make_unique<CurveBatch<96>>();
    std::mt19937 random(7u);
    std::vector<CurvePiece> many;
    for (int i = 0; i < CurveBatchLanes; ++i) many.push_back(glyphSegment(random));
    batch->flatten(many.data(), CurveBatchLanes);
    expectBatchAgrees(*batch, {{0, 8, 16, 24, 0, 0, 0, 0}});
}

} // namespace
} // namespace fonted::testing
