// Glyph code from strokes: moves, polylines split at 32 points, curves split
// at 31 segments, the end byte; merging and command-for-command encoding;
// glyphs too long for the decoding pass simplified until they fit, with the
// error they report bounding what was lost.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FontToolSupport.h"
#include "app/font/outline/GlyphEncoder.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// Builds glyphs from small move, line and curve pieces, runs them through encodeGlyph and compares
// the bytes, or what they draw, with the source. The bytes open with the width; then 96 is a move,
// 33 to 64 a polyline of that number less 32 points, 65 to 95 a curve run of that number less 64
// segments, and 224 the end. Results are also put to decodesUnchanged, and several to checkGlyph
// by way of recordOf, so the encoder's own view is held against the editor's. The long glyphs are
// measured with distanceToDrawing, since their exact bytes are not fixed.
OutlinePiece move(double x, double y) {
    return {PieceKind::Move, {{x, y}}};
}
OutlinePiece lines(std::vector<OutlinePoint> points) {
    return {PieceKind::Lines, std::move(points)};
}
OutlinePiece curves(std::vector<OutlinePoint> points) {
    return {PieceKind::Curves, std::move(points)};
}

// Widens the bytes to int so that they compare directly with the plain number lists in the cases.
std::vector<int> toInts(const std::vector<std::int16_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Lays the bytes out as checkGlyph takes them: the count in slot 0, byte i in slot i + 1, zeros
// after the last. Nothing here checks the length, so the bytes have to fit the record with one
// slot to spare.
GlyphRecord recordOf(const std::vector<std::int16_t>& bytes) {
    GlyphRecord record{};
    record[0] = static_cast<std::int16_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) record[i + 1] = bytes[i];
    return record;
}

struct EncodeCase {
    const char* what;
    std::vector<OutlinePiece> pieces;
    // True keeps each piece as a command of its own; false lets the encoder merge runs and drop
    // what draws nothing.
    bool commandForCommand;
    std::vector<int> bytes;
};

class Encoding : public ::testing::TestWithParam<EncodeCase> {};

// The width goes in as 20.4 and comes out as the first byte, 20, in every case. A case must also
// fit without thinning and pass the decoding check, so an expected list that the editor could not
// read fails too.
TEST_P(Encoding, GivesTheGlyphCode) {
    const EncodedGlyph glyph = encodeGlyph(GetParam().pieces, 20.4, GetParam().commandForCommand);
    EXPECT_EQ(toInts(glyph.bytes), GetParam().bytes);
    EXPECT_FALSE(glyph.simplified);
    EXPECT_TRUE(decodesUnchanged(glyph.bytes));
}

// In the rounding case 2.5 becomes 2 and 3.5 becomes 4, while -4 and 300 are held to 0 and 255. In
// the merging case three line points make one command, 35, and two curve pieces one command, 66;
// the same kind of input command for command keeps 33, then 34 with its repeated point, then the
// move onto the pen.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, Encoding,
    ::testing::Values(
        EncodeCase{"nothing to draw: the pen at the origin", {}, false, {20, 96, 0, 0, 224}},
        EncodeCase{"coordinates rounded, halves to even, and kept on the grid",
                   {move(2.5, 3.5), lines({{-4, 300}, {254.6, 0.4}})},
                   false,
                   {20, 96, 2, 4, 34, 0, 255, 255, 0, 224}},
        EncodeCase{
            "runs of one kind merge; a move onto the pen and repeated points go",
            {move(1, 1), lines({{2, 2}}), lines({{3, 3}, {3, 3}}), move(3, 3), lines({{4, 4}}),
             curves({{5, 5}, {6, 6}, {7, 7}}), curves({{8, 8}, {9, 9}, {10, 10}})},
            false,
            {20, 96, 1, 1, 35, 2, 2, 3, 3, 4, 4, 66, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 224}},
        EncodeCase{"moves with nothing drawn after them go, but the first stays",
                   {move(1, 1), move(5, 5), lines({{6, 6}}), move(9, 9)},
                   false,
                   {20, 96, 5, 5, 33, 6, 6, 224}},
        EncodeCase{"command for command: nothing merged or dropped",
                   {move(1, 1), lines({{2, 2}}), lines({{3, 3}, {3, 3}}), move(3, 3),
                    lines({{4, 4}}), move(9, 9)},
                   true,
                   {20, 96, 1, 1, 33, 2, 2, 34, 3, 3, 3, 3, 96, 3, 3, 33, 4, 4, 96, 9, 9, 224}},
        EncodeCase{
            "command for command, a lone move", {move(7, 250)}, true, {20, 96, 7, 250, 224}}),
    FONTED_CASE_NAMES(what));

TEST(LongRuns, SplitIntoFullCommandsThatGoOnFromTheSamePoint) {
    // 40 straight points: a polyline of 32, then one of 8 from where it ended.
    std::vector<OutlinePoint> points;
    // The y values go 10, 0, 10, 0, so no point lies on the line between its neighbours.
    for (int i = 1; i <= 40; ++i) points.push_back({static_cast<double>(i), i % 2 * 10.0});
    const EncodedGlyph line = encodeGlyph({move(0, 0), lines(points)}, 50, false);
    // Width, move, command, 32 points, command, 8 points and end: 87 bytes.
    ASSERT_EQ(line.bytes.size(), 1u + 3u + 1u + 64u + 1u + 16u + 1u);
    // Index 4 is the first byte after the width and the three bytes of the move; 64 is 32 + 32,
    // the fullest polyline, as 65 already means a curve.
    EXPECT_EQ(line.bytes[4], 64);
    EXPECT_EQ(line.bytes[4 + 65], 40);
    // This 33 is a coordinate, the x of point 33, not the command byte of the same value.
    EXPECT_EQ(line.bytes[4 + 65 + 1], 33) << "the 33rd point follows with no move between";

    // 32 cubic segments: a curve command of 31, then one of 1.
    std::vector<OutlinePoint> controls;
    // Each segment is an arch 7 wide that starts where the last one ended; the last ends at x =
    // 224, still on the grid.
    for (int i = 0; i < 32; ++i)
        controls.insert(controls.end(), {{i * 7 + 2.0, 40}, {i * 7 + 5.0, 40}, {i * 7 + 7.0, 0}});
    const EncodedGlyph curve = encodeGlyph({move(0, 0), curves(controls)}, 50, false);
    // 1 + 3 + (1 + 31 * 6) + (1 + 6) + 1 = 199 bytes, which still fits without thinning.
    ASSERT_EQ(curve.bytes.size(), 199u);
    // 95 is 64 + 31. One segment more would give 96, the move command, hence the split.
    EXPECT_EQ(curve.bytes[4], 95);
    EXPECT_EQ(curve.bytes[4 + 1 + 31 * 6], 65);
    EXPECT_FALSE(curve.simplified);
    EXPECT_TRUE(decodesUnchanged(curve.bytes));
    EXPECT_TRUE(checkGlyph(recordOf(curve.bytes)).drawnInFull);
}

// Distance from the point to the nearest segment of the polylines drawn.
double distanceToDrawing(const OutlinePoint& p, const std::vector<std::int16_t>& bytes) {
    // Stays at this value if the bytes draw no line at all, which fails any comparison with a
    // reported error.
    double best = 1e9;
    int at = 1, penX = 0, penY = 0;
    while (at < static_cast<int>(bytes.size())) {
        const int b = bytes[static_cast<std::size_t>(at++)];
        if (b == EndCommand) break;
        // Reads every command but a move as a polyline, so the bytes must hold no curves: a 65
        // would be taken for 33 points. The tests that call this encode straight lines only.
        const int n = b == MoveCommand ? 1 : b - 32;
        for (int i = 0; i < n; ++i) {
            const int x = bytes[static_cast<std::size_t>(at)],
                      y = bytes[static_cast<std::size_t>(at + 1)];
            at += 2;
            if (b != MoveCommand) {
                const double dx = x - penX, dy = y - penY, l2 = dx * dx + dy * dy;
                // How far along the segment the nearest point lies, held between its ends; a
                // segment of no length counts as its one point.
                const double t =
                    l2 > 0 ? std::clamp(((p.x - penX) * dx + (p.y - penY) * dy) / l2, 0.0, 1.0) : 0;
                best = std::min(best, std::hypot(penX + t * dx - p.x, penY + t * dy - p.y));
            }
            // The pen follows moves as well, so the next segment starts from the right place, but
            // a move itself adds no distance.
            penX = x;
            penY = y;
        }
    }
    return best;
}

TEST(LongGlyphs, AreThinnedUntilTheyFitAndStayWithinTheErrorTheyReport) {
    // A wavy circle of 150 points: 300 bytes of points.
    std::vector<OutlinePoint> points;
    for (int i = 1; i <= 150; ++i) {
        const double a = i * 2 * 3.14159265358979 / 150;
        // Fifteen small waves round the circle, the radius between 97 and 103, so the outline
        // stays on the grid and has no straight stretch to thin for nothing.
        const double r = 100 + 3 * std::sin(a * 15);
        points.push_back({128 + r * std::cos(a), 128 + r * std::sin(a)});
    }
    const EncodedGlyph glyph = encodeGlyph({move(228, 128), lines(points)}, 255, false);
    EXPECT_TRUE(glyph.simplified);
    EXPECT_GT(glyph.bytesBefore, 202);
    EXPECT_LE(glyph.bytes.size(), 202u);
    // Leaving out a point frees two bytes, or three when its command goes with it, so thinning
    // that stops at the first fit ends close below 202.
    EXPECT_GE(glyph.bytes.size(), 199u) << "no more points dropped than it takes";
    EXPECT_GT(glyph.error, 0);
    EXPECT_FALSE(glyph.curvesFlattened);
    const GlyphCheck check = checkGlyph(recordOf(glyph.bytes));
    EXPECT_TRUE(check.unchanged && check.endFilled && check.drawnInFull);
    // Every source point lies within the reported error of the drawing
    // (plus the rounding of the kept points to the grid).
    for (const OutlinePoint& p : points)
        EXPECT_LE(distanceToDrawing(p, glyph.bytes), glyph.error + 0.71);
}

// Glyphs of as many points as a glyph may have, most of them rounding onto
// their neighbours' grid points or lying close to the line of the rest.
struct HugeGlyph {
    const char* what;
    std::vector<OutlinePiece> pieces;
};

class HugeGlyphs : public ::testing::TestWithParam<HugeGlyph> {};

TEST_P(HugeGlyphs, AreThinnedUntilTheyFitWithinTheErrorTheyReport) {
    const EncodedGlyph glyph = encodeGlyph(GetParam().pieces, 255, false);
    EXPECT_TRUE(glyph.simplified);
    EXPECT_LE(glyph.bytes.size(), 202u);
    EXPECT_TRUE(decodesUnchanged(glyph.bytes));
    EXPECT_FALSE(glyph.curvesFlattened);
    // Strokes may lose points here but none may vanish.
    EXPECT_EQ(glyph.strokesDropped, 0);
    double farthest = 0;
    for (const OutlinePiece& piece : GetParam().pieces)
        if (piece.kind == PieceKind::Lines)
            for (const OutlinePoint& p : piece.points)
                farthest = std::max(farthest, distanceToDrawing(p, glyph.bytes));
    // 0.71 is just over half the diagonal of a grid square, the farthest that rounding can shift a
    // point.
    EXPECT_LE(farthest, glyph.error + 0.71);
}

// Gives `count` points from just after (x0, y0), which the move before them supplies, to x1. The
// wave is added to y at the last point too, so the run ends exactly at y1 only when `wave` is 0.
std::vector<OutlinePoint> dense(int count, double x0, double y0, double x1, double y1,
                                double wave) {
    std::vector<OutlinePoint> points;
    for (int i = 1; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + wave * std::sin(t * 40)});
    }
    return points;
}

// In the first case neighbours are 0.01 apart, so about a hundred round to each column. Merging
// those is not enough: 200 grid points would still take 400 bytes.
INSTANTIATE_TEST_SUITE_P(
    Points, HugeGlyphs,
    ::testing::Values(HugeGlyph{"20,000 points on one row, 200 grid points",
                                {move(20, 100), lines(dense(19999, 20, 100, 220, 100, 0))}},
                      HugeGlyph{"two waves of 9,000 points",
                                {move(0, 50), lines(dense(9000, 0, 50, 250, 50, 30)),
                                 move(150, 150), lines(dense(9000, 150, 150, 0, 250, 4))}},
                      HugeGlyph{"twenty strokes of a thousand points",
                                [] {
                                    std::vector<OutlinePiece> pieces;
                                    // Each stroke needs at least a move and one line, 6 bytes, so
                                    // all twenty can be kept in 20 * 6 + 2 = 122 bytes; what is
                                    // left of the room goes to points between.
                                    for (int s = 0; s < 20; ++s) {
                                        pieces.push_back(move(s * 12.5, 0));
                                        pieces.push_back(
                                            lines(dense(1000, s * 12.5, 0, s * 12.5 + 8, 250, 1)));
                                    }
                                    return pieces;
                                }()}),
    FONTED_CASE_NAMES(what));

TEST(LongGlyphs, FlattenCurvesWhenThinningLinesIsNotEnough) {
    // 40 curve segments (240 bytes) and nothing straight to thin.
    std::vector<OutlinePoint> controls;
    for (int i = 0; i < 40; ++i)
        controls.insert(controls.end(), {{i * 6 + 2.0, 60}, {i * 6 + 4.0, 60}, {i * 6 + 6.0, 20}});
    const EncodedGlyph glyph = encodeGlyph({move(0, 20), curves(controls)}, 255, false);
    EXPECT_TRUE(glyph.simplified);
    EXPECT_TRUE(glyph.curvesFlattened);
    EXPECT_EQ(glyph.strokesDropped, 0);
    EXPECT_TRUE(decodesUnchanged(glyph.bytes));
    // An arch peaks at 20 + 3/4 * 40 = 50, which is 30 above its ends, so even lines straight
    // across the arches would stay under this bound.
    EXPECT_LT(glyph.error, 40);
}

TEST(LongGlyphs, LeaveOutTheSmallestStrokesWhenNothingElseFits) {
    // 40 separate strokes take at least 6 bytes each; the 6 shortest go.
    std::vector<OutlinePiece> pieces;
    for (int i = 0; i < 40; ++i) {
        const double length = i < 6 ? 2 : 50;
        pieces.push_back(move(i * 6.0, 10));
        pieces.push_back(lines({{i * 6.0, 10 + length}}));
    }
    const EncodedGlyph glyph = encodeGlyph(pieces, 255, false);
    EXPECT_TRUE(glyph.simplified);
    // 34 strokes would take 34 * 6 + 2 = 206 bytes and 33 take 200, so seven go: the six of length
    // 2 and then the first of the equally long ones.
    EXPECT_EQ(glyph.strokesDropped, 7);
    EXPECT_FALSE(glyph.curvesFlattened);
    EXPECT_TRUE(decodesUnchanged(glyph.bytes));
    // The 33 strokes left are long ones, in their order.
    std::vector<int> starts;
    // Every stroke left is 96 x y 33 x y, six bytes, so the step lands on each move; the condition
    // stops the loop at the end byte.
    for (std::size_t at = 1; at + 1 < glyph.bytes.size(); at += 6) {
        ASSERT_EQ(glyph.bytes[at], MoveCommand);
        starts.push_back(glyph.bytes[at + 1]);
    }
    ASSERT_EQ(starts.size(), 33u);
    // Strokes 0 to 6 are gone, so the first start is 6 * 7 = 42.
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], 6 * (static_cast<int>(i) + 7));
}

struct CodeCase {
    const char* what;
    std::vector<int> bytes;
    bool passes;
};

class DecodingPassCheck : public ::testing::TestWithParam<CodeCase> {};

// The encoder's own check agrees with what the editor's decoding pass does.
TEST_P(DecodingPassCheck, AgreesWithTheEditor) {
    const std::vector<std::int16_t> bytes(GetParam().bytes.begin(), GetParam().bytes.end());
    EXPECT_EQ(decodesUnchanged(bytes), GetParam().passes);
    const GlyphCheck check = checkGlyph(recordOf(bytes));
    // A case that passes needs all three findings; for one that fails, a single false one is
    // enough.
    EXPECT_EQ(check.unchanged && check.endFilled && check.drawnInFull, GetParam().passes);
}

// Makes a glyph of exactly the length the limit cases need. `points` must be at least 32, as the
// first full polyline is always written. With 96 points it takes 5 + 64 + 2 * 65 + 1 = 200 bytes.
std::vector<int> longGlyph(int points, bool endMove) {
    std::vector<int> bytes{10, 96, 0, 0, 64};
    for (int i = 0; i < 32; ++i) bytes.insert(bytes.end(), {i, 1});
    int left = points - 32;
    while (left > 0) {
        const int n = std::min(left, 32);
        bytes.push_back(32 + n);
        for (int i = 0; i < n; ++i) bytes.insert(bytes.end(), {i, 2});
        left -= n;
    }
    // Three bytes that draw nothing, to test where the last move may stand.
    if (endMove) bytes.insert(bytes.end(), {96, 5, 5});
    bytes.push_back(224);
    return bytes;
}

// Length alone does not decide: the case with a move at byte 198 is 201 bytes long and fails,
// though the encoder may fill 202. In "too few points" 34 calls for two points and only one comes
// before the 224.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, DecodingPassCheck,
    ::testing::Values(CodeCase{"plain", {20, 96, 10, 10, 33, 10, 200, 224}, true},
                      CodeCase{"no move first", {20, 33, 10, 10, 224}, false},
                      CodeCase{"no end", {20, 96, 10, 10, 33, 10, 200}, false},
                      CodeCase{"a stop byte", {20, 96, 10, 10, 0, 224}, false},
                      CodeCase{"an inert byte", {20, 96, 10, 10, 5, 224}, false},
                      CodeCase{"too few points", {20, 96, 10, 10, 34, 1, 1, 224}, false},
                      CodeCase{"200 bytes", longGlyph(96, false), true},
                      CodeCase{"203 bytes: a point at slot 201", longGlyph(97, false), false},
                      CodeCase{"a last move at byte 196", longGlyph(94, true), true},
                      CodeCase{"a last move at byte 198", longGlyph(95, true), false}),
    FONTED_CASE_NAMES(what));

} // namespace
} // namespace fonted::font::testing
