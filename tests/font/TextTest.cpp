// svg --text: glyph after glyph as plain stroked paths, placed by their
// origin and baseline, in a picture whose box holds every stroke; the em's
// size, the line height and the letter spacing as asked.
#include <pugixml.hpp>

#include <cmath>
#include <sstream>

#include "app/font/outline/Polylines.h"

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
    std::string everything;
    for (int code = FirstFontCode; code <= LastFontCode; ++code)
        appendUtf8(everything, characterForCode(code));
    const std::vector<TestFont> fonts = testSetFonts();
    if (fonts.empty()) GTEST_SKIP() << "no fonts of the test sets";
    for (const auto& [command, font] : fonts) {
        ASSERT_EQ(runTool({command, font.string(), at("F.FNT")}).status, 0) << font;
        ASSERT_EQ(runTool({"svg", at("F.FNT"), at("all.svg"), "--text", everything}).status, 0);
        const Picture picture = readPicture(at("all.svg"));
        EXPECT_FALSE(picture.paths.empty()) << font;
        EXPECT_GE(leastRoom(picture), TextStrokeWidth / 2 + 0.5) << font;
    }
}

// ---- Where the text comes from, and how its lines align ------------------

// The tool with `input` as its standard input.
ToolRun runToolReading(const std::vector<std::string>& args, const std::string& input) {
    std::vector<const char*> argv{"fonted-font"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    ToolRun run;
    run.status = runFontTool(static_cast<int>(argv.size()), argv.data(), in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

const std::vector<std::string> FirstLine{"M -64 24 L -44 -176 -24 24", "M -24 24 L -4 -176 16 24"};

std::vector<std::string> withSecondLine(const std::string& path) {
    std::vector<std::string> paths = FirstLine;
    paths.push_back(path);
    return paths;
}

struct TextSource {
    const char* what;
    std::vector<std::string> options; // "TEXT" stands for the text file's path
    std::string file;                 // the text file's bytes
    std::string input;                // standard input
    std::vector<std::string> paths;
};

class TextSources : public FontToolTest, public ::testing::WithParamInterface<TextSource> {};

TEST_P(TextSources, SetTheTextAndItsLines) {
    writeFont(at("IN.FNT"), ThreeGlyphs);
    writeFile(at("text.txt"), GetParam().file);
    std::vector<std::string> args{"svg", at("IN.FNT"), at("text.svg")};
    for (const std::string& option : GetParam().options)
        args.push_back(option == "TEXT" ? at("text.txt") : option);
    const ToolRun run = runToolReading(args, GetParam().input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readPicture(at("text.svg")).paths, GetParam().paths);
}

// The lines "AA" (80 units) and "A" (40 units): the second one moves right
// by half or all of the difference.
INSTANTIATE_TEST_SUITE_P(
    Options, TextSources,
    ::testing::Values(TextSource{"align left",
                                 {"--text", "AA\nA", "--align", "left"},
                                 "",
                                 "",
                                 withSecondLine("M -64 184 L -44 -16 -24 184")},
                      TextSource{"align center",
                                 {"--text", "AA\nA", "--align", "center"},
                                 "",
                                 "",
                                 withSecondLine("M -44 184 L -24 -16 -4 184")},
                      TextSource{"align right",
                                 {"--text", "AA\nA", "--align", "right"},
                                 "",
                                 "",
                                 withSecondLine("M -24 184 L -4 -16 16 184")},
                      TextSource{"align right, longer last line",
                                 {"--text", "A\nAA", "--align", "right"},
                                 "",
                                 "",
                                 {"M -24 24 L -4 -176 16 24", "M -64 184 L -44 -16 -24 184",
                                  "M -24 184 L -4 -16 16 184"}},
                      // A file's last new line ends its last line; "\r\n" is a new line too,
                      // and a byte order mark no character.
                      TextSource{"a file",
                                 {"--text-file", "TEXT"},
                                 "AA\nA\n",
                                 "",
                                 withSecondLine("M -64 184 L -44 -16 -24 184")},
                      TextSource{"a file without its last new line",
                                 {"--text-file", "TEXT"},
                                 "AA\nA",
                                 "",
                                 withSecondLine("M -64 184 L -44 -16 -24 184")},
                      TextSource{"a file with carriage returns",
                                 {"--text-file", "TEXT"},
                                 "\xEF\xBB\xBF"
                                 "AA\r\nA\r\n",
                                 "",
                                 withSecondLine("M -64 184 L -44 -16 -24 184")},
                      TextSource{"standard input, right aligned",
                                 {"--text-file", "-", "--align", "right"},
                                 "",
                                 "AA\nA\n",
                                 withSecondLine("M -24 184 L -4 -16 16 184")}),
    [](const auto& info) { return ::fonted::testing::caseName(info.param.what, info.index); });

TEST_F(FontToolTest, TextSourcesAndSizesMisgivenAreRefused) {
    writeFont(at("IN.FNT"), ThreeGlyphs);
    writeFile(at("text.txt"), "A");
    struct Case {
        std::vector<std::string> options;
        int status;
    };
    const std::vector<Case> cases{
        {{}, 2},
        {{"--text", "A", "--text-file", at("text.txt")}, 2},
        {{"--text", "A", "--size", "10mm", "--cap-height", "7mm"}, 2},
        {{"--text", "A", "--cap-height", "7"}, 2},
        {{"--text", "A", "--align", "middle"}, 2},
        {{"--text", "A", "--stroke-width", "thin"}, 2},
        {{"--text", "A", "--stroke-width", "0mm"}, 2},
        {{"--text-file", at("missing.txt")}, 1},
        {{"--text-file", at("text.txt")}, 1}, // over the output, below
    };
    for (const Case& c : cases) {
        const bool overText = c.status == 1 && c.options[1] == at("text.txt");
        const std::string output = overText ? at("text.txt") : at("text.svg");
        std::vector<std::string> args{"svg", at("IN.FNT"), output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.options);
        EXPECT_NE(run.err, "");
        EXPECT_FALSE(fs::exists(at("text.svg")));
        EXPECT_EQ(readFile(at("text.txt")), "A");
    }
}

// ---- The pen's width -----------------------------------------------------

TEST_F(FontToolTest, StrokeWidthsAreLengthsOnThePageOrAHairline) {
    writeFont(at("IN.FNT"), ThreeGlyphs);
    struct Case {
        std::vector<std::string> options;
        std::string width;  // the group's stroke-width
        std::string effect; // its vector-effect
    };
    // 10 mm to the em: 0.5 mm is 6.4 grid units, 1 pt 1.12889 units.
    for (const Case& c :
         std::vector<Case>{{{"--size", "10mm"}, "4", ""},
                           {{"--size", "10mm", "--stroke-width", "0.5mm"}, "6.4", ""},
                           {{"--size", "10mm", "--stroke-width", "1pt"}, "4.516", ""},
                           {{"--stroke-width", "2px"}, "2", ""},
                           {{"--cap-height", "10mm", "--stroke-width", "hairline"},
                            "0.001in",
                            "non-scaling-stroke"}}) {
        std::vector<std::string> args{"svg", at("IN.FNT"), at("text.svg"), "--text", "AB"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(runTool(args).status, 0);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(at("text.svg").c_str()));
        const pugi::xml_node group = document.child("svg").child("g");
        EXPECT_EQ(std::string(group.attribute("stroke-width").value()), c.width);
        EXPECT_EQ(std::string(group.attribute("vector-effect").value()), c.effect);
        // The box leaves room for the pen's round ends.
        const double width = c.effect.empty() ? std::stod(c.width) : 0;
        EXPECT_GE(leastRoom(readPicture(at("text.svg"))), width / 2 + 0.5);
    }
}

// ---- The cap height ------------------------------------------------------

// The height of a picture's strokes in millimetres.
double drawnHeightMm(const std::string& file) {
    const Picture picture = readPicture(file);
    EXPECT_TRUE(picture.height.ends_with("mm")) << picture.height;
    const double mm = std::stod(picture.height) / picture.box[3];
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const std::string& d : picture.paths)
        for (const Polyline& line : toPolylines(parsePathData(d), 1e-3))
            for (const OutlinePoint& p : line) {
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
    return (bottom - top) * mm;
}

TEST_F(FontToolTest, CapHeightSizesEveryFontsCapitals) {
    int fonts = 0;
    for (const auto& [command, font] : testSetFonts()) {
        ASSERT_EQ(runTool({command, font.string(), at("F.FNT")}).status, 0) << font;
        const ToolRun run =
            runTool({"svg", at("F.FNT"), at("h.svg"), "--text", "H", "--cap-height", "10mm"});
        if (run.status == 1 && run.err.find("no capitals") != std::string::npos) continue;
        ASSERT_EQ(run.status, 0) << font << run.err;
        if (readPicture(at("h.svg")).paths.empty()) continue; // no H: below
        EXPECT_NEAR(drawnHeightMm(at("h.svg")), 10, 0.05) << font;
        ++fonts;
    }
    if (fonts == 0) GTEST_SKIP() << "no fonts of the test sets";
}

// Without an H, the middle one of the capitals' heights: of A (200 units
// high), B (100) and C (50), B's.
TEST_F(FontToolTest, CapHeightWithoutAnHIsTheMiddleCapitals) {
    writeFont(at("IN.FNT"), {{65, glyph(40, {{96, 0, 200}, {34, 20, 0, 40, 200}})},
                             {66, glyph(40, {{96, 0, 200}, {33, 0, 100}})},
                             {67, glyph(40, {{96, 0, 200}, {33, 0, 150}})},
                             {97, glyph(40, {{96, 0, 200}, {33, 0, 190}})}});
    ASSERT_EQ(
        runTool({"svg", at("IN.FNT"), at("b.svg"), "--text", "B", "--cap-height", "5mm"}).status,
        0);
    EXPECT_NEAR(drawnHeightMm(at("b.svg")), 5, 1e-3);
    // The em follows: 100 units are 5 mm, so the em of 128 is 6.4 mm.
    ASSERT_EQ(runTool({"svg", at("IN.FNT"), at("a.svg"), "--text", "A", "--size", "6.4mm"}).status,
              0);
    EXPECT_EQ(readFile(at("a.svg")),
              (runTool({"svg", at("IN.FNT"), at("c.svg"), "--text", "A", "--cap-height", "5mm"}),
               readFile(at("c.svg"))));

    // A font without capitals has no cap height to go by.
    writeFont(at("LOWER.FNT"), {{97, glyph(40, {{96, 0, 200}, {33, 0, 190}})}});
    const ToolRun run =
        runTool({"svg", at("LOWER.FNT"), at("l.svg"), "--text", "a", "--cap-height", "5mm"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no capitals"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(at("l.svg")));
}

} // namespace
} // namespace fonted::font::testing
