// export-hershey: one .jhf record a line for the codes 32 to 126, the grid
// taken back to Hershey units; importing the export gives back the same
// strokes within half a unit of flattening and half a unit of rounding, for
// every font of the Hershey test set.
#include <cmath>
#include <sstream>

#include "FontToolSupport.h"
#include "app/font/outline/GlyphDrawing.h"
#include "app/font/outline/Polylines.h"

namespace fonted::font::testing {
namespace {

TEST_F(FontToolTest, HersheyRecordsComeOutOneALineInCodeOrder) {
    // The glyph the Hershey pair's first record makes (see ImportTest.cpp),
    // a curve, and a glyph past the format's codes.
    writeFont(at("IN.FNT"), {{32, {64, 96, 96, 92, 33, 96, 148, 224}},
                             {34, glyph(32, {{96, 64, 176}, {65, 64, 144, 96, 144, 96, 176}})},
                             {130, glyph(10, {{96, 64, 176}, {33, 70, 170}})}});
    const ToolRun run = runTool({"export-hershey", at("IN.FNT"), at("out.jhf")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(readFile(at("out.jhf")));
    ASSERT_EQ(lines.size(), 95u);
    EXPECT_EQ(lines[0], "   32  3JZRFRT");
    // Code 33 has no glyph: an empty record of no width.
    EXPECT_EQ(lines[1], "   33  1RR");
    EXPECT_NE(run.err.find("codes without a glyph"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("127 to 155 not written"), std::string::npos) << run.err;
    // The curve, flattened: 8 units wide, the bounds N and V either side of
    // 'R', a run of points from the left bound on the baseline (N, [) to
    // the right bound on it (V, [).
    EXPECT_EQ(lines[2].substr(0, 5), "   34");
    EXPECT_EQ(lines[2].substr(8, 4), "NVN[");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 2), "V[");
    EXPECT_EQ(lines[94].substr(0, 10), "  126  1RR");

    // Read back: the first glyph exactly.
    ASSERT_EQ(runTool({"import-hershey", at("out.jhf"), at("BACK.FNT")}).status, 0);
    EditorRun back = loadInEditor(dir, "BACK");
    EXPECT_EQ(glyphBytes(back.record(0)), (GlyphBytes{64, 96, 96, 92, 33, 96, 148, 224}));
}

// Points that an import cut at the grid's last row or column lie 19.75 and
// 47.75 units from the baseline and the origin: written as the nearest
// units, 20 and 48, just beyond the grid, they come back cut at its edge.
TEST_F(FontToolTest, PointsAtTheGridsEdgeRoundToTheNearestUnit) {
    const GlyphBytes edges = glyph(64, {{96, 64, 176},
                                        {33, 64, 255},
                                        {96, 128, 100},
                                        {33, 255, 100},
                                        {96, 200, 200},
                                        {33, 255, 255}});
    writeFont(at("IN.FNT"), {{65, edges}});
    ASSERT_EQ(runTool({"export-hershey", at("IN.FNT"), at("out.jhf")}).status, 0);
    const std::vector<std::string> lines = linesOf(readFile(at("out.jhf")));
    ASSERT_EQ(lines.size(), 95u);
    // Bounds -8 and 8 (J, Z); the strokes from (64, 176) to (64, 255), from
    // (128, 100) to (255, 100) and from (200, 200) to (255, 255).
    EXPECT_EQ(lines[33], "   65  9JZJ[Jo RZHzH Rlazo");
    ASSERT_EQ(runTool({"import-hershey", at("out.jhf"), at("BACK.FNT")}).status, 0);
    EXPECT_EQ(readGlyphs(dir, "BACK").at(65), edges);
}

// The largest distance of a point of `a` from the polylines of `b`.
double farthest(const std::vector<Polyline>& a, const std::vector<Polyline>& b) {
    double worst = 0;
    for (const Polyline& line : a)
        for (const OutlinePoint& p : line) {
            double nearest = HUGE_VAL;
            for (const Polyline& other : b)
                for (std::size_t i = 0; i + 1 < other.size(); ++i) {
                    const OutlinePoint &s = other[i], &e = other[i + 1];
                    const double dx = e.x - s.x, dy = e.y - s.y, length = dx * dx + dy * dy;
                    const double t =
                        length > 0
                            ? std::clamp(((p.x - s.x) * dx + (p.y - s.y) * dy) / length, 0.0, 1.0)
                            : 0.0;
                    nearest = std::min(nearest, std::hypot(s.x + t * dx - p.x, s.y + t * dy - p.y));
                }
            worst = std::max(worst, nearest);
        }
    return worst;
}

TEST_F(FontToolTest, EveryHersheyFontComesBackWithinHalfAUnitAndTheRounding) {
    const std::vector<fs::path> fonts = filesIn(HersheyFonts, ".jhf");
    if (fonts.empty()) GTEST_SKIP() << "no Hershey fonts in " << HersheyFonts;
    // The imports hold straight lines only: nothing is flattened, and every
    // point comes back within half a unit of rounding, 2 grid units, the
    // points cut at the grid's edge too.
    const double tolerance = 2 + 1e-9;
    for (const fs::path& font : fonts) {
        ASSERT_EQ(runTool({"import-hershey", font.string(), at("IN.FNT")}).status, 0) << font;
        ASSERT_EQ(runTool({"export-hershey", at("IN.FNT"), at("out.jhf")}).status, 0) << font;
        ASSERT_EQ(runTool({"import-hershey", at("out.jhf"), at("BACK.FNT")}).status, 0) << font;
        EditorRun in = loadInEditor(dir, "IN");
        EditorRun back = loadInEditor(dir, "BACK");
        for (int k = 0; k < 95; ++k) {
            const GlyphRecord& a = in.record(k);
            const GlyphRecord& b = back.record(k);
            if (a[0] == 0) continue;
            ASSERT_GT(b[0], 0) << font << " code " << k + 32;
            EXPECT_EQ(a[1], b[1]) << font << " code " << k + 32 << ": the width";
            const auto original = toPolylines(glyphDrawing(a).pieces, 0.1);
            const auto again = toPolylines(glyphDrawing(b).pieces, 0.1);
            EXPECT_LE(farthest(original, again), tolerance) << font << " code " << k + 32;
            EXPECT_LE(farthest(again, original), tolerance) << font << " code " << k + 32;
        }
    }
}

} // namespace
} // namespace fonted::font::testing
