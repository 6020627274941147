// Curve flattening: the chords of a cubic segment, their order, the roundings
// of the pending halves, the stack depth and its limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "glyph/CurveFlattening.h"
#include "support/ChordRecorder.h"

namespace fonted::testing {
namespace {

// Pieces pushed at the deepest point: a split at pending count n writes
// entries 4n to 4n + 3, so the highest written entry tells the depth.
int deepestPending(const SubdivisionStack& stack) {
    int highest = -1;
    for (int i = 0; i < SubdivisionStackSize; ++i)
        if (stack.x[i] != Untouched || stack.y[i] != Untouched) highest = i;
    return (highest + 1) / 4;
}

std::vector<Chord> chordsOf(const CurvePiece& piece, SubdivisionStack& stack) {
    ChordRecorder recorder;
    flattenCurve(stack, piece, recorder);
    return recorder.chords;
}

const CurvePiece Arch{10, 10, 30, 30, 10, 30, 30, 10};

TEST(FlatnessSum, MeasuresTheControlPolygonAlongTheAxes) {
    EXPECT_EQ(flatnessSum({0, 8, 16, 24, 0, 0, 0, 0}), 24.0f);
    EXPECT_EQ(flatnessSum({0, 4, 8, 12, 0, 0, 0, 0}), 12.0f);
    EXPECT_EQ(flatnessSum({5, 5, 5, 5, 7, 7, 7, 7}), 0.0f);
    // P0 and P3 coincide, P1 and P2 far off: every control point counts.
    EXPECT_EQ(flatnessSum({0, 0, 10, 0, 0, 10, 10, 0}), 40.0f);
}

TEST(FlattenCurve, ChordsOfSimplePieces) {
    struct Case {
        const char* name;
        CurvePiece piece;
        std::vector<Chord> chords;
    };
    const Case cases[] = {
        {"sum 24: one split, second half first",
         {0, 8, 16, 24, 0, 0, 0, 0},
         {{12, 0, 24, 0}, {0, 0, 12, 0}}},
        {"sum exactly 12: one chord", {0, 4, 8, 12, 0, 0, 0, 0}, {{0, 0, 12, 0}}},
        {"four equal points: a chord of length 0", {7, 7, 7, 7, 9, 9, 9, 9}, {{7, 9, 7, 9}}},
    };
    for (const Case& c : cases) {
        SubdivisionStack stack = markedStack();
        EXPECT_EQ(chordsOf(c.piece, stack), c.chords) << c.name;
    }
}

TEST(FlattenCurve, ArchGivesSixChordsFromTheEndBack) {
    SubdivisionStack stack = markedStack();
    const std::vector<Chord> chords = chordsOf(Arch, stack);
    const std::vector<Chord> expected = {
        {29.34375f, 16.34375f, 30, 10}, {27, 21, 29, 16},          {20, 25, 27, 21},
        {13, 21.375f, 20, 25},          {10.625f, 16.25f, 13, 21}, {10, 10, 11, 16},
    };
    EXPECT_EQ(chords, expected);

    EXPECT_EQ(deepestPending(stack), 3);
    // The last split pushes (10, 10), (10, 12), (11, 14), ...: its y entry 2
    // is (17 + 12) / 2 = 14.5, stored as 14.
    EXPECT_EQ(stack.y[1], 12);
    EXPECT_EQ(stack.y[2], 14);
}

TEST(FlattenCurve, SteepSegmentNeedsSevenPendingPiecesAnd39Chords) {
    SubdivisionStack stack = markedStack();
    const std::vector<Chord> chords = chordsOf({0, 0, 0, 64, 0, 0, 0, 255}, stack);
    EXPECT_EQ(chords.size(), 39u);
    EXPECT_EQ(deepestPending(stack), 7);
    ASSERT_FALSE(chords.empty());
    EXPECT_EQ(chords.front().x3, 64);
    EXPECT_EQ(chords.front().y3, 255);
    EXPECT_EQ(chords.back().x0, 0);
    EXPECT_EQ(chords.back().y0, 0);
}

TEST(FlattenCurve, FullStackDrawsThePieceAsItsChord) {
    // Control points 65,535 units apart would need a 13th pending piece.
    SubdivisionStack stack = markedStack();
    const CurvePiece wide{0, 32767, -32768, 0, 0, 32767, 32767, 0};
    const std::vector<Chord> chords = chordsOf(wide, stack);

    EXPECT_EQ(deepestPending(stack), 12);
    for (int i = 48; i < SubdivisionStackSize; ++i) {
        EXPECT_EQ(stack.x[i], Untouched) << i;
        EXPECT_EQ(stack.y[i], Untouched) << i;
    }
    ASSERT_FALSE(chords.empty());
    EXPECT_EQ(chords.front().x3, 0);
    EXPECT_EQ(chords.front().y3, 0);
    EXPECT_EQ(chords.back().x0, 0);
    EXPECT_EQ(chords.back().y0, 0);
    // Each chord ends where the next one (drawn after it) starts, up to the
    // rounding of the pushed half; pieces drawn at full depth are longer than
    // flat pieces may be.
    bool longChord = false;
    for (std::size_t i = 0; i + 1 < chords.size(); ++i) {
        EXPECT_LE(std::fabs(chords[i + 1].x3 - chords[i].x0), 0.5f) << i;
        EXPECT_LE(std::fabs(chords[i + 1].y3 - chords[i].y0), 0.5f) << i;
        if (std::fabs(chords[i].x3 - chords[i].x0) + std::fabs(chords[i].y3 - chords[i].y0) > 12)
            longChord = true;
    }
    EXPECT_TRUE(longChord);
}

TEST(FlattenCurve, HugeAndUndefinedCoordinatesEndWithoutLeavingTheStack) {
    const float huge = 1e30f;
    const CurvePiece pieces[] = {
        {-huge, huge, -huge, huge, huge, -huge, huge, -huge},
        {0, INFINITY, 0, 0, 0, 0, 0, 0},
        {NAN, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const CurvePiece& piece : pieces) {
        SubdivisionStack stack = markedStack();
        const std::vector<Chord> chords = chordsOf(piece, stack);
        EXPECT_FALSE(chords.empty());
        EXPECT_LE(deepestPending(stack), 12);
        for (int i = 48; i < SubdivisionStackSize; ++i) EXPECT_EQ(stack.x[i], Untouched) << i;
    }
}

TEST(FlattenCurveInto, GivesTheMostPiecesPendingAtOnceWhichTellTheEntriesWritten) {
    const float huge = 1e30f;
    struct Case {
        CurvePiece piece;
        int depth;
    };
    const Case cases[] = {
        {{0, 4, 8, 12, 0, 0, 0, 0}, 0},
        {{0, 8, 16, 24, 0, 0, 0, 0}, 1},
        {Arch, 3},
        {{0, 0, 0, 64, 0, 0, 0, 255}, 7},
        {{0, 32767, -32768, 0, 0, 32767, 32767, 0}, 12},
        {{-huge, huge, -huge, huge, huge, -huge, huge, -huge}, 12},
        {{NAN, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SubdivisionStack stack = markedStack();
        ChordRecorder recorder;
        const int depth = flattenCurveInto(stack, c.piece, recorder);
        EXPECT_EQ(depth, c.depth) << c.piece.x1;
        EXPECT_EQ(depth, deepestPending(stack)) << c.piece.x1;
    }
}

} // namespace
} // namespace fonted::testing
