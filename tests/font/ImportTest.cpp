// import-hershey and import-svgfont: every font of the two test sets comes
// out as a font file the editor loads, decodes without repair, draws in full
// and saves and loads unchanged; small fonts come out byte for byte as the
// placement on the grid says; names and output paths are as the user gave.
#include <algorithm>
#include <cctype>
#include <map>

#include "FontToolSupport.h"
#include "fontfile/FontFile.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

using ImportSet = FontToolTest;

TEST_F(ImportSet, EveryHersheyFontImportsAndTheEditorTakesEveryGlyph) {
    const std::vector<fs::path> fonts = filesIn(HersheyFonts, ".jhf");
    if (fonts.empty()) GTEST_SKIP() << "no Hershey fonts in " << HersheyFonts;
    for (const fs::path& font : fonts) {
        // Debian's files hold one glyph record per line, in character order
        // from the space on: codes 32 up to at most 126 have bytes.
        std::istringstream lines(readFile(font));
        int records = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \r") != std::string::npos) ++records;
        std::vector<int> expected;
        for (int code = 32; code < 32 + std::min(records, 95); ++code) expected.push_back(code);
        EXPECT_EQ(importAndCheck(dir, "import-hershey", font), expected) << font;
    }
}

TEST_F(ImportSet, EverySvgFontOfTheTestSetImportsAndTheEditorTakesEveryGlyph) {
    const std::vector<fs::path> fonts = filesIn(SvgFonts, ".svg");
    if (fonts.empty())
        GTEST_SKIP() << "no SVG fonts in " << SvgFonts << " (make svg-fonts fetches them)";
    for (const fs::path& font : fonts) {
        const std::vector<int> codes = importAndCheck(dir, "import-svgfont", font);
        // Every printable ASCII character, and letters of code page 437.
        for (int code = 32; code <= 126; ++code)
            EXPECT_TRUE(std::count(codes.begin(), codes.end(), code)) << font << " code " << code;
        EXPECT_TRUE(std::count(codes.begin(), codes.end(), 128)) << font << ": no C cedilla";
    }
}

// ---- Placement, byte for byte -------------------------------------------

struct SmallFont {
    const char* what;
    const char* command;
    const char* fileName;
    std::string text;
    std::map<int, GlyphBytes> glyphs; // every other code empty
};

class SmallFonts : public FontToolTest, public ::testing::WithParamInterface<SmallFont> {};

TEST_P(SmallFonts, ComeOutAsThePlacementSays) {
    const SmallFont& font = GetParam();
    writeFile(at(font.fileName), font.text);
    const ToolRun run = runTool({font.command, at(font.fileName), at("OUT.FNT")});
    ASSERT_EQ(run.status, 0) << run.err;
    EditorRun loaded = loadInEditor(dir, "OUT");
    for (int code = 32; code <= 155; ++code) {
        const auto expected = font.glyphs.find(code);
        EXPECT_EQ(glyphBytes(loaded.record(code - 32)),
                  expected == font.glyphs.end() ? GlyphBytes{} : expected->second)
            << "code " << code;
    }
}

// Every font lands on the grid at one em to 128 grid units, the glyph's
// origin on column 64 and the baseline on row 176. A Hershey unit is a 32nd
// of an em, 4 grid units; x counts from the glyph's left bound and y = 9 is
// the baseline: the point (0, -12) of the first glyph, 8 units right of its
// left bound J, lands on (96, 92).
const std::map<int, GlyphBytes> HersheyPair = {
    {32, {64, 96, 96, 92, 33, 96, 148, 224}},
    {33, {32, 96, 72, 140, 33, 88, 140, 96, 80, 132, 33, 80, 148, 224}},
};

// The SVG font below has 1000 units to the em: 0.128 grid units each, y
// upwards from the baseline. Its em box (ascent 400, descent 110) places
// nothing.
const char* const SvgHeader =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>\n"
    "<font horiz-adv-x=\"400\"><font-face units-per-em=\"1000\" ascent=\"400\" "
    "descent=\"-110\"/>\n";

INSTANTIATE_TEST_SUITE_P(
    Import, SmallFonts,
    ::testing::Values(
        SmallFont{"Hershey, one record a line", "import-hershey", "pair.jhf",
                  "    1  3JZRFRT\n    2  6NVPRTR RRPRT\n", HersheyPair},
        SmallFont{"Hershey, a record over two lines", "import-hershey", "pair.jhf",
                  "    1  3JZRFRT\r\n    2  6NVPRTR R\r\nRPRT\r\n", HersheyPair},
        SmallFont{"SVG: lines, a quadratic as its exact cubic, Z, relative H and V",
                  "import-svgfont",
                  "small.svg",
                  std::string(SvgHeader) +
                      "<glyph unicode=\"A\" horiz-adv-x=\"300\" d=\"M 0 0 L 150 400 L 300 0\"/>\n"
                      "<glyph unicode=\"&#xC7;\" horiz-adv-x=\"500\" d=\"M100,0Q250,300,400,0\"/>\n"
                      "<glyph unicode=\"B\" horiz-adv-x=\"200\" d=\"M 0 0 L 0 200 L 100 200 Z\"/>\n"
                      "<glyph unicode=\"C\" d=\"m0 0h100v200l-100 0\"/>\n"
                      "<glyph unicode=\"A\" d=\"M 0 0 L 10 10\"/>\n"  // a second A: not used
                      "<glyph unicode=\"fi\" d=\"M 0 0 L 10 10\"/>\n" // two characters: left out
                      "<glyph unicode=\"&#x263A;\" d=\"M 0 0 L 10 10\"/>\n" // no code for it
                      "</font></defs></svg>\n",
                  {{65, {38, 96, 64, 176, 34, 83, 125, 102, 176, 224}},
                   {128, {64, 96, 77, 176, 65, 90, 150, 102, 150, 115, 176, 224}},
                   {66, {26, 96, 64, 176, 35, 64, 150, 77, 150, 64, 176, 224}},
                   {67, {51, 96, 64, 176, 35, 77, 176, 77, 150, 64, 150, 224}}}}),
    FONTED_CASE_NAMES(what));

// ---- Names and paths ----------------------------------------------------

using ImportNames = FontToolTest;

// The name as the file stores it: the length at position 5, then the name.
std::string storedName(const std::string& file) {
    const std::string bytes = readFile(file);
    if (bytes.size() < 5) return "?";
    return bytes.substr(5, static_cast<unsigned char>(bytes[4]));
}

TEST_F(ImportNames, TheNameIsTheInputsBaseNameOrTheOneGiven) {
    writeFile(at("pair.v2.jhf"), "    1  3JZRFRT\n");
    ASSERT_EQ(runTool({"import-hershey", at("pair.v2.jhf"), at("A.FNT")}).status, 0);
    EXPECT_EQ(storedName(at("A.FNT")), "pair.v2");
    ASSERT_EQ(
        runTool({"import-hershey", at("pair.v2.jhf"), at("B.FNT"), "--name", "Pair L"}).status, 0);
    EXPECT_EQ(storedName(at("B.FNT")), "Pair L");
    // Four leading zero bytes, and nothing after the last glyph.
    const std::string bytes = readFile(at("B.FNT"));
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.size(), 255u + 6u + 8u);

    const ToolRun tooLong = runTool(
        {"import-hershey", at("pair.v2.jhf"), at("C.FNT"), "--name", std::string(256, 'x')});
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_FALSE(fs::exists(at("C.FNT")));
    EXPECT_EQ(
        runTool({"import-hershey", at("pair.v2.jhf"), at("D.FNT"), "--name", std::string(255, 'x')})
            .status,
        0);
    EXPECT_EQ(storedName(at("D.FNT")), std::string(255, 'x'));
}

TEST_F(ImportNames, TheFileLandsAtExactlyThePathGivenAndReplacesAnOlderOne) {
    writeFile(at("pair.jhf"), "    1  3JZRFRT\n    2  6NVPRTR RRPRT\n");
    fs::create_directory(dir / "fonts");
    // An older, longer file of that name goes entirely.
    writeFile(dir / "fonts" / "lower.fnt", std::string(40000, 'x'));
    ASSERT_EQ(
        runTool({"import-hershey", at("pair.jhf"), (dir / "fonts" / "lower.fnt").string()}).status,
        0);
    EXPECT_EQ(listing(dir / "fonts"), std::vector<std::string>{"lower.fnt"});
    EXPECT_EQ(readFile(dir / "fonts" / "lower.fnt").size(), 255u + 4u + 8u + 14u);

    // With a file in capitals beside it, the tools read the one named.
    writeFile(dir / "fonts" / "other.jhf", "    1  3JZRFRT\n");
    ASSERT_EQ(runTool({"import-hershey", (dir / "fonts" / "other.jhf").string(),
                       (dir / "fonts" / "LOWER.FNT").string()})
                  .status,
              0);
    const ToolRun info = runTool({"info", (dir / "fonts" / "lower.fnt").string()});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("name: \"pair\""), std::string::npos) << info.out;
    EXPECT_NE(runTool({"info", (dir / "fonts" / "LOWER.FNT").string()}).out.find("\"other\""),
              std::string::npos);
}

} // namespace
} // namespace fonted::font::testing
