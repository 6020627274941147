// export-svgfont: well-formed SVG, one glyph per code with
// bytes, and a round trip through import-svgfont that gives back the same
// bytes for fonts on the grid, whichever extremes their glyphs touch.
#include <pugixml.hpp>

#include <cstring>
#include <map>

#include "FontToolSupport.h"
#include "app/font/ToolFiles.h"
#include "app/font/outline/CharacterCodes.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// A polyline of n points from (x, y) in steps of (dx, dy).
GlyphBytes polyline(int n, int x, int y, int dx, int dy) {
    // The command byte is 32 plus the number of points, so n may be at most 32: 64 is the last
    // polyline command, and 65 already starts a curve.
    GlyphBytes bytes{32 + n};
    // The start (x, y) itself is not written, since the pen is already there from the command
    // before; polyline(2, 20, 200, 30, 0) gives 34, 50, 200, 80, 200.
    for (int i = 1; i <= n; ++i) bytes.insert(bytes.end(), {x + i * dx, y + i * dy});
    return bytes;
}

// One case: the glyph bytes by character code. They must already be in the form import-svgfont
// writes, because the comparison is byte for byte.
struct GridFont {
    const char* what;
    Glyphs glyphs;
};

// Serves both the TEST_P over the fonts below and a TEST_F, which has no parameter and so must not
// call GetParam().
class RoundTrip : public FontToolTest, public ::testing::WithParamInterface<GridFont> {};

TEST_P(RoundTrip, GivesBackTheSameBytes) {
    writeFont(at("IN.FNT"), GetParam().glyphs);
    const ToolRun exported = runTool({"export-svgfont", at("IN.FNT"), at("out.svg")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const ToolRun imported = runTool({"import-svgfont", at("out.svg"), at("BACK.FNT")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Whole maps are compared, so a code lost or added on the way fails as well as a changed width
    // or point.
    EXPECT_EQ(readGlyphs(dir, "BACK"), GetParam().glyphs);
    // Equal bytes are not enough: the importer must not report having simplified a path either.
    EXPECT_EQ(imported.err.find("simplified"), std::string::npos) << imported.err;
}

// Long runs have to be split where the importer splits them. In the last case 32 steps of (3, 1)
// from (10, 10) end at (106, 42), which is where the next polyline of 5 starts.
INSTANTIATE_TEST_SUITE_P(
    Fonts, RoundTrip,
    ::testing::Values(
        GridFont{"all in the middle of the grid",
                 {{65, glyph(90, {{96, 60, 70}, {34, 80, 90, 100, 70}})},
                  {66, glyph(40, {{96, 50, 50}, {65, 60, 40, 70, 40, 80, 50}})}}},
        GridFont{"touching every edge, widths 0 and 255",
                 {{33, glyph(255, {{96, 0, 0}, {35, 255, 0, 255, 255, 0, 255}})},
                  {34, glyph(0, {{96, 128, 128}, {33, 128, 129}})},
                  {126, glyph(17, {{96, 0, 255}, {33, 255, 0}})}}},
        GridFont{"only the top and the left edge",
                 {{72, glyph(100, {{96, 0, 0}, {33, 10, 20}})},
                  {73, glyph(100, {{96, 5, 0}, {33, 0, 30}})}}},
        GridFont{"only the bottom and the right edge; a lone move; code 127 and 155",
                 {{72, glyph(30, {{96, 255, 255}, {33, 200, 240}})},
                  {32, glyph(12, {{96, 0, 0}})},
                  {127, glyph(20, {{96, 3, 4}, {33, 5, 6}})},
                  {155, glyph(20, {{96, 3, 4}, {33, 5, 6}})}}},
        GridFont{"full commands, split runs, moves, curves of 31 segments",
                 {{87, glyph(200, {{96, 10, 10}, polyline(32, 10, 10, 3, 1), polyline(5, 106, 42, 1, 7),
                                   {96, 10, 10}, {96, 50, 50}, polyline(1, 50, 50, 0, 0),
                                   {96, 20, 200}, polyline(2, 20, 200, 30, 0)})},
                  {67, [] {
                       // Written out whole, without glyph(): the width 120, a move to (0, 128),
                       // then 95, which is 64 plus 31 curve segments.
                       GlyphBytes bytes{120, 96, 0, 128, 95};
                       // Each segment is two control points and an end point 8 columns further on.
                       // The last, i = 30, ends at 248; one more would end at 256, beyond a byte.
                       for (int i = 0; i < 31; ++i)
                           bytes.insert(bytes.end(), {i * 8 + 2, 100, i * 8 + 6, 150, i * 8 + 8, 128});
                       // The 32nd segment needs a command of its own, 65. Its control points touch
                       // row 0 and column 255, and 224 closes the glyph.
                       bytes.insert(bytes.end(), {65, 250, 0, 255, 10, 240, 20, 224});
                       return bytes;
                   }()}}}),
    FONTED_CASE_NAMES(what));

TEST_F(RoundTrip, OfAnImportedFontGivesBackItsBytes) {
    // In a Hershey record the count includes the leading pair of side bearings, and coordinates
    // are offsets from R: JZ is -8 to 8. The " R" in the second glyph lifts the pen, giving two
    // strokes.
    writeFile(at("pair.jhf"), "    1  3JZRFRT\n    2  6NVPRTR RRPRT\n    3  4JZKFRTZF\n");
    ASSERT_EQ(runTool({"import-hershey", at("pair.jhf"), at("IN.FNT")}).status, 0);
    ASSERT_EQ(runTool({"export-svgfont", at("IN.FNT"), at("out.svg")}).status, 0);
    ASSERT_EQ(runTool({"import-svgfont", at("out.svg"), at("BACK.FNT")}).status, 0);
    // The expected bytes are whatever import-hershey wrote, so this checks only that export and
    // import preserve them.
    EXPECT_EQ(readGlyphs(dir, "BACK"), readGlyphs(dir, "IN"));
}

TEST_F(FontToolTest, TheExportIsWellFormedXmlWithOneGlyphPerCodeThatHasBytes) {
    // The codes are out of order and each has its own width, so an advance given to the wrong
    // character shows.
    writeFont(at("IN.FNT"),
              {{38, glyph(50, {{96, 10, 10}, {33, 20, 20}})},  // &
               {34, glyph(51, {{96, 10, 10}, {33, 20, 30}})},  // "
               {60, glyph(52, {{96, 10, 10}, {33, 20, 40}})},  // <
               {130, glyph(53, {{96, 10, 10}, {33, 20, 50}})}, // é
               {32, glyph(54, {{96, 0, 0}})}},
              "A & <B>");
    ASSERT_EQ(runTool({"export-svgfont", at("IN.FNT"), at("out.svg")}).status, 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(at("out.svg").c_str())) << readFile(at("out.svg"));
    const pugi::xml_node font = document.child("svg").child("defs").child("font");
    // pugixml returns a null node for a missing child, so the chain above can be checked once,
    // here.
    ASSERT_TRUE(font);
    const pugi::xml_node face = font.child("font-face");
    // One em is 128 grid units; the baseline is grid row 176 and the origin
    // grid column 64; ascent and descent hold the grid's 256 rows between them.
    EXPECT_STREQ(face.attribute("units-per-em").value(), "128");
    EXPECT_STREQ(face.attribute("font-family").value(), "A & <B>");
    EXPECT_EQ(face.attribute("ascent").as_int(), 176);
    // Row 255, the lowest, is 176 - 255 = -79 from the baseline.
    EXPECT_EQ(face.attribute("descent").as_int(), -79);

    std::map<std::string, int> advances;
    // pugixml has decoded the entities by now, so the keys are the characters themselves, in
    // UTF-8.
    for (pugi::xml_node g : font.children("glyph"))
        advances[g.attribute("unicode").value()] = g.attribute("horiz-adv-x").as_int();
    EXPECT_EQ(advances, (std::map<std::string, int>{
                            {"&", 50}, {"\"", 51}, {"<", 52}, {"\xC3\xA9", 53}, {" ", 54}}));
    // x from the origin, y upwards from the baseline: the point (20, 50) of
    // code 130 is (-44, 126).
    const pugi::xml_node acute = font.find_child_by_attribute("glyph", "unicode", "\xC3\xA9");
    // The move to (10, 10) becomes 10 - 64 = -54 and 176 - 10 = 166.
    EXPECT_STREQ(acute.attribute("d").value(), "M -54 166 L -44 126");
    // The space draws nothing: it has its advance and no path at all.
    const pugi::xml_node space = font.find_child_by_attribute("glyph", "unicode", " ");
    // Without this check a missing glyph would pass the next one, as a null node has no
    // attributes.
    ASSERT_TRUE(space);
    EXPECT_FALSE(space.attribute("d"));
}

} // namespace
} // namespace fonted::font::testing
