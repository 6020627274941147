// svg --text: glyph after glyph as plain stroked paths, placed by their
// origin and baseline, in a picture whose box holds every stroke; the em's
// size, the line height and the letter spacing as asked.
#include <pugixml.hpp>

#include <cmath>
#include <sstream>

#include "FontToolSupport.h"
#include "app/font/SvgPathData.h"
#include "app/font/TextSetting.h"
#include "app/font/outline/CharacterCodes.h"
#include "base/Utf8.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

struct Picture {
    std::string width, height;
    double box[4] = {0, 0, 0, 0}; // left, top, width, height
    std::vector<std::string> paths;
};

Picture readPicture(const std::string& file) {
    Picture picture;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(file.c_str())) << readFile(file);
    const pugi::xml_node svg = document.child("svg");
    picture.width = svg.attribute("width").value();
    picture.height = svg.attribute("height").value();
    std::istringstream box(svg.attribute("viewBox").value());
    for (double& value : picture.box) box >> value;
    for (pugi::xml_node path : svg.child("g").children("path"))
        picture.paths.push_back(path.attribute("d").value());
    return picture;
}

// How far inside the box the strokes' points keep at the least (negative:
// outside it).
double leastRoom(const Picture& picture) {
    double room = HUGE_VAL;
    for (const std::string& d : picture.paths)
        for (const OutlinePiece& piece : parsePathData(d))
            for (const OutlinePoint& p : piece.points)
                room = std::min({room, p.x - picture.box[0], p.y - picture.box[1],
                                 picture.box[0] + picture.box[2] - p.x,
                                 picture.box[1] + picture.box[3] - p.y});
    return room;
}

// A: a peak, B: a curve, the space: nothing to draw.
const Glyphs ThreeGlyphs = {{65, glyph(40, {{96, 0, 200}, {34, 20, 0, 40, 200}})},
                            {66, glyph(30, {{96, 0, 0}, {65, 10, 0, 20, 10, 30, 20}})},
                            {32, glyph(25, {{96, 0, 0}})}};

TEST_F(FontToolTest, TextIsSetGlyphAfterGlyphFromItsOriginAndBaseline) {
    writeFont(at("IN.FNT"), ThreeGlyphs);
    const ToolRun run = runTool({"svg", at("IN.FNT"), at("text.svg"), "--text", "AB A\nB?"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("U+003F"), std::string::npos) << "the ? has no glyph: " << run.err;
    const Picture picture = readPicture(at("text.svg"));
    // Grid column 64 is each glyph's origin and row 176 the baseline; the
    // second line's baseline is 1.25 em (160 units) lower. The space writes
    // no path.
    EXPECT_EQ(picture.paths, (std::vector<std::string>{"M -64 24 L -44 -176 -24 24",
                                                       "M -24 -176 C -14 -176 -4 -166 6 -156",
                                                       "M 31 24 L 51 -176 71 24",
                                                       "M -64 -16 C -54 -16 -44 -6 -34 4"}));
    // The box: the strokes with their round ends (2 units) and a unit more
    // on the left, top and bottom, and the advances (135) and the second
    // line's descent (0.2 em below its baseline) on the right and bottom.
    EXPECT_EQ(std::vector<double>(picture.box, picture.box + 4),
              (std::vector<double>{-67, -179, 202, 365}));
    EXPECT_EQ(picture.width, "202px");
    EXPECT_EQ(picture.height, "365px");
}

struct Layout {
    std::vector<std::string> options;
    std::vector<std::string> paths;
    std::string width;
};

class TextLayouts : public FontToolTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(TextLayouts, PlaceTheGlyphsAndSizeThePicture) {
    writeFont(at("IN.FNT"), ThreeGlyphs);
    std::vector<std::string> args{"svg", at("IN.FNT"), at("text.svg"), "--text", "AA\nA"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture = readPicture(at("text.svg"));
    EXPECT_EQ(picture.paths, GetParam().paths);
    EXPECT_EQ(picture.width, GetParam().width);
    EXPECT_GE(leastRoom(picture), TextStrokeWidth / 2 + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Options, TextLayouts,
                         ::testing::Values(
                             // From the first stroke's round end, 3 units left of the origin, to
                             // the advances' end at 80 (the second line is narrower): 147 units.
                             Layout{{},
                                    {"M -64 24 L -44 -176 -24 24", "M -24 24 L -4 -176 16 24",
                                     "M -64 184 L -44 -16 -24 184"},
                                    "147px"},
                             // An em of 10 mm: 147 units are 147 / 128 em.
                             Layout{{"--size", "10mm"},
                                    {"M -64 24 L -44 -176 -24 24", "M -24 24 L -4 -176 16 24",
                                     "M -64 184 L -44 -16 -24 184"},
                                    "11.484mm"},
                             // Half an em more between the letters, two ems between the lines:
                             // 3 + 40 + 64 + 40 units wide.
                             Layout{{"--spacing", "0.5", "--line-height", "2", "--size", "1in"},
                                    {"M -64 24 L -44 -176 -24 24", "M 40 24 L 60 -176 80 24",
                                     "M -64 280 L -44 80 -24 280"},
                                    "1.648in"}),
                         [](const auto& info) {
                             std::string options;
                             for (const std::string& option : info.param.options)
                                 options += option + " ";
                             return ::fonted::testing::caseName(
                                 options.empty() ? "defaults" : options, info.index);
                         });

// The box's four values are written in their order, whichever of them are
// equal: a line of blanks 129 units wide is as wide as the em's ascent and
// descent are high (from row -103 to 26).
struct SquareCase {
    const char* what;
    Glyphs glyphs;
    std::string text;
    std::string viewBox;
};

class PictureBoxes : public FontToolTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(PictureBoxes, HoldFourValues) {
    writeFont(at("IN.FNT"), GetParam().glyphs);
    const ToolRun run = runTool({"svg", at("IN.FNT"), at("text.svg"), "--text", GetParam().text});
    ASSERT_EQ(run.status, 0) << run.err;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(at("text.svg").c_str()));
    EXPECT_STREQ(document.child("svg").attribute("viewBox").value(), GetParam().viewBox.c_str());
    EXPECT_EQ(xmlFault(at("text.svg")), "") << readFile(at("text.svg"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PictureBoxes,
    ::testing::Values(
        SquareCase{"as wide as high", {{32, glyph(43, {{96, 0, 0}})}}, "   ", "0 -103 129 129"},
        SquareCase{"one unit narrower", {{32, glyph(64, {{96, 0, 0}})}}, "  ", "0 -103 128 129"},
        // Three strokes within the em from its origin, the first one's round
        // end 3 units left of it, three advances of 42 units.
        SquareCase{"as wide as high, drawn",
                   {{73, glyph(42, {{96, 64, 80}, {33, 64, 176}})}},
                   "III",
                   "-3 -103 129 129"}),
    [](const auto& info) { return ::fonted::testing::caseName(info.param.what, info.index); });

TEST_F(FontToolTest, TextOptionsOutOfRangeAreUsageErrors) {
    writeFont(at("IN.FNT"), ThreeGlyphs);
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--size", "10"},
                                                    {"--size", "10furlongs"},
                                                    {"--size", "-3mm"},
                                                    {"--size", "0px"},
                                                    {"--size", "nanmm"},
                                                    {"--line-height", "-1"},
                                                    {"--spacing", "x"}}) {
        std::vector<std::string> args{"svg", at("IN.FNT"), at("text.svg"), "--text", "A"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(runTool(args).status, 2) << options[0] << " " << options[1];
        EXPECT_FALSE(fs::exists(at("text.svg")));
    }
}

// Every character of every font of the test sets, imported and set as one
// text: every stroke inside the picture's box, with room for its round end
// and half a grid unit more.
TEST_F(FontToolTest, NoStrokeOfAnyImportedFontIsCutOff) {
    struct Set {
        const char* command;
        std::vector<fs::path> fonts;
    };
    const std::vector<Set> sets = {{"import-hershey", filesIn(HersheyFonts, ".jhf")},
                                   {"import-svgfont", filesIn(SvgFonts, ".svg")},
                                   {"import-lff", filesIn(LffFonts, ".lff")}};
    std::string everything;
    for (int code = FirstFontCode; code <= LastFontCode; ++code)
        appendUtf8(everything, characterForCode(code));
    int fonts = 0;
    for (const Set& set : sets)
        for (const fs::path& font : set.fonts) {
            ASSERT_EQ(runTool({set.command, font.string(), at("F.FNT")}).status, 0) << font;
            ASSERT_EQ(runTool({"svg", at("F.FNT"), at("all.svg"), "--text", everything}).status, 0);
            const Picture picture = readPicture(at("all.svg"));
            EXPECT_FALSE(picture.paths.empty()) << font;
            EXPECT_GE(leastRoom(picture), TextStrokeWidth / 2 + 0.5) << font;
            ++fonts;
        }
    if (fonts == 0) GTEST_SKIP() << "no fonts of the test sets";
}

} // namespace
} // namespace fonted::font::testing
