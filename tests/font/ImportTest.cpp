// import-hershey and import-svgfont: every font of the two test sets comes
// out as a font file the editor loads, decodes without repair, draws in full
// and saves and loads unchanged; small fonts come out byte for byte as the
// placement on the grid says; names and output paths are as the user gave.
#include <algorithm>
#include <cctype>
#include <map>

#include "FontToolSupport.h"
#include "fontfile/FontFile.h"

namespace fonted::font::testing {
namespace {

const fs::path HersheyFonts = "/usr/share/hershey-fonts";
const fs::path SvgFonts = FONTED_SVG_FONTS_DIR;

std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Imports the font into NAME.FNT, loads it with the editor's F5 and checks
// every glyph the way the editor takes it. Returns the codes that have bytes.
std::vector<int> importAndCheck(const fs::path& dir, const std::string& command,
                                const fs::path& source) {
    const std::string name = upper(source.stem().string());
    const ToolRun run = runTool({command, source.string(), (dir / (name + ".FNT")).string()});
    EXPECT_EQ(run.status, 0) << source << ": " << run.err;

    EditorRun loaded = loadInEditor(dir, name);
    EXPECT_TRUE(loaded.editor->files.reported.empty()) << source;
    const GlyphTable& table = loaded.editor->glyphs.glyphTable;
    std::vector<int> codes;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[static_cast<std::size_t>(k)];
        if (record[0] == 0) continue;
        codes.push_back(k + FirstCode);
        const GlyphCheck check = checkGlyph(record);
        EXPECT_LE(record[0], 202) << source << " code " << k + FirstCode;
        EXPECT_TRUE(check.unchanged) << source << " code " << k + FirstCode;
        EXPECT_TRUE(check.endFilled) << source << " code " << k + FirstCode;
        EXPECT_TRUE(check.drawnInFull) << source << " code " << k + FirstCode;
        if (check.lineCommands > 0) {
            EXPECT_GT(check.linePixels, 0) << source << " code " << k + FirstCode;
        }
    }

    // Saved and loaded again as bytes: the same glyphs.
    auto header = std::make_unique<FontHeader>();
    buildFontHeader(*header, name, table);
    auto again = std::make_unique<GlyphTable>();
    auto againHeader = std::make_unique<FontHeader>();
    applyFont(parseFontFile(serialiseFontFile(table, *header)), *again, *againHeader);
    for (int k = 0; k < FileGlyphCount; ++k)
        EXPECT_EQ(glyphBytes((*again)[static_cast<std::size_t>(k)]),
                  glyphBytes(table[static_cast<std::size_t>(k)]))
            << source << " code " << k + FirstCode;
    return codes;
}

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
        GTEST_SKIP() << "no SVG fonts in " << SvgFonts
                     << " (make svg-fonts, or tools/fetch-svg-fonts.sh DIR, fetches them)";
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

// The Hershey font below spans x 0..16 (the width of the first glyph) and y
// -12..2 in its units, so one unit is 255 / 16 grid units: x 8 lands on
// 127.5 and rounds to 128, y 2 on 223.125, y 0 on 191.25.
const std::map<int, GlyphBytes> HersheyPair = {
    {32, {255, 96, 128, 0, 33, 128, 223, 224}},
    {33, {128, 96, 32, 191, 33, 96, 191, 96, 64, 159, 33, 64, 223, 224}},
};

// The SVG font below has an em box 510 units high (ascent 400, descent 110)
// and is at most 500 units wide: half a grid unit per unit, the baseline on
// grid row 200.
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
                  {{65, {150, 96, 0, 200, 34, 75, 0, 150, 200, 224}},
                   {128, {250, 96, 50, 200, 65, 100, 100, 150, 100, 200, 200, 224}},
                   {66, {100, 96, 0, 200, 35, 0, 100, 50, 100, 0, 200, 224}},
                   {67, {200, 96, 0, 200, 35, 50, 200, 50, 100, 0, 100, 224}}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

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
