// The table of formats: each format's import and export commands, their help
// and the manual page's list come from it; every export draws the font file
// once, noting each glyph it holds that the editor does not draw in full;
// and the one text layout that svg --text and the specimen set lines with.
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FontToolSupport.h"
#include "app/font/ManualPage.h"
#include "app/font/formats/Format.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/TextLayout.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// The lines of `err` that contain `text`.
std::vector<std::string> linesWith(const std::string& err, const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

const char* const NotDrawn = ": the editor does not draw it in full; exported as far as it draws";

struct ExportCase {
    const char* command;
    const char* output;
    std::vector<int> notedCodes; // noted as not drawn in full, in this order
    std::vector<std::string> otherNotes;
};

class ExportNotes : public FontToolTest, public ::testing::WithParamInterface<ExportCase> {};

// A glyph the editor draws, and three it does not draw in full (no move at
// byte 2): one in ASCII, code 127 and code 128.
TEST_P(ExportNotes, NameEachGlyphNotDrawnInFullThatTheFormatHolds) {
    const GlyphBytes broken = glyph(40, {{33, 10, 10}});
    writeFont(at("IN.FNT"), {{65, glyph(50, {{96, 60, 100}, {33, 90, 176}})},
                             {66, broken},
                             {127, broken},
                             {128, broken}});
    const ToolRun run = runTool({GetParam().command, at("IN.FNT"), at(GetParam().output)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected;
    for (int code : GetParam().notedCodes)
        expected.push_back("fonted-font: code " + codeName(code) + NotDrawn);
    EXPECT_EQ(linesWith(run.err, NotDrawn), expected) << run.err;
    for (const std::string& note : GetParam().otherNotes)
        EXPECT_EQ(linesWith(run.err, note).size(), 1u) << note << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportNotes,
    ::testing::Values(
        ExportCase{"export-svgfont", "out.svg", {66, 127, 128}, {}},
        ExportCase{"export-lff",
                   "out.lff",
                   {66, 128},
                   {"code " + codeName(127) +
                    ": not written (.lff fonts are read for the codes 32 to 126 and 128 to 155)"}},
        ExportCase{"export-hershey",
                   "out.jhf",
                   {66},
                   {"2 glyphs of the codes 127 to 155 not written (the format holds 32 to 126)"}}),
    FONTED_CASE_NAMES(command));

// The commands --help lists are the table's: import-NAME for each format
// that reads, export-NAME for each that writes, with the entry's words.
TEST(FormatTable, GivesTheToolsCommandsAndTheirHelp) {
    const ToolRun help = runTool({"--help"});
    ASSERT_EQ(help.status, 0);
    ASSERT_FALSE(formats().empty());
    for (const Format* format : formats()) {
        EXPECT_EQ(findFormat(format->name), format);
        const std::string name(format->name);
        std::vector<std::tuple<std::string, std::string_view, std::string_view>> commands;
        if (format->read != nullptr)
            commands.emplace_back("import-" + name, format->importHelp, format->sourceHelp);
        if (format->write != nullptr)
            commands.emplace_back("export-" + name, format->exportHelp, format->targetHelp);
        ASSERT_FALSE(commands.empty()) << name << " is neither read nor written";
        for (const auto& [command, line, what] : commands) {
            EXPECT_NE(help.out.find(command), std::string::npos) << command;
            const ToolRun own = runTool({command, "--help"});
            ASSERT_EQ(own.status, 0) << command;
            EXPECT_NE(own.out.find(std::string(line)), std::string::npos) << own.out;
            EXPECT_NE(own.out.find(std::string(what)), std::string::npos) << own.out;
        }
    }
    EXPECT_EQ(findFormat("no-such-format"), nullptr);
}

TEST(ManualPage, ListsEveryFormatsCommandsWhereThePageMarksThem) {
    const std::string source = readFile(FONTED_SOURCE_DIR "/man/fonted-font.1.in");
    const std::optional<std::string> page = manualPage(source);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->find(".\\\" <"), std::string::npos) << "a mark is left";
    for (const Format* format : formats()) {
        const std::string name(format->name), extension(format->extension);
        std::vector<std::string> lines;
        if (format->read != nullptr) {
            lines.push_back(".B fonted\\-font import\\-" + name + "\n.I IN" + extension +
                            " OUT.FNT\n");
            lines.push_back(".B fonted\\-font import\\-" + name + "\n.I IN" + extension +
                            " NAME.fntset\n.B \\-\\-set\n");
            lines.push_back(".BI import\\-" + name + " \" IN OUT\"\n" +
                            std::string(format->importManual));
        }
        if (format->write != nullptr) {
            lines.push_back(".B fonted\\-font export\\-" + name + "\n.I IN.FNT OUT" + extension +
                            "\n");
            lines.push_back(".B fonted\\-font export\\-" + name + "\n.I IN.fntset OUT" + extension +
                            "\n");
            lines.push_back(".BI export\\-" + name + " \" IN OUT\"\n" +
                            std::string(format->exportManual));
        }
        for (const std::string& line : lines)
            EXPECT_NE(page->find(line), std::string::npos) << line;
    }
    // A source without the marks is not a page of the formats.
    EXPECT_FALSE(manualPage(".TH FONTED\\-FONT 1\n").has_value());
}

// Layout: glyphs A (advance 10) and B (20); C is not in the font, nor is a
// character outside the font file's codes.
struct LayoutCase {
    const char* what;
    std::u32string text;
    double spacing;
    std::vector<std::vector<double>> origins; // per line
    std::vector<double> ends;
    std::vector<char32_t> missing;
};

class TextLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutCases, PlaceEachGlyphAfterTheOneBefore) {
    OutlineFont font;
    font.glyphs['A' - FirstCode] = {true, 10, {}};
    font.glyphs['B' - FirstCode] = {true, 20, {}};
    const LayoutCase& c = GetParam();
    const LaidText laid = layOutText(c.text, glyphsByCode(font), 50, c.spacing);
    ASSERT_EQ(laid.lines.size(), c.origins.size());
    for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        const TextLine& line = laid.lines[i];
        EXPECT_EQ(line.baseline, 50.0 * static_cast<double>(i));
        EXPECT_EQ(line.end, c.ends[i]);
        std::vector<double> origins;
        for (const PlacedGlyph& placed : line.glyphs) origins.push_back(placed.x);
        EXPECT_EQ(origins, c.origins[i]) << "line " << i;
    }
    EXPECT_EQ(laid.missing, c.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextLayoutCases,
    ::testing::Values(
        LayoutCase{"one line", U"ABA", 0, {{0, 10, 30}}, {40}, {}},
        LayoutCase{"spacing between glyphs only", U"AB", 2, {{0, 12}}, {32}, {}},
        LayoutCase{"new lines, an empty one", U"AB\n\nB", 2, {{0, 12}, {}, {0}}, {32, 0, 20}, {}},
        LayoutCase{
            "missing characters take no room", U"ACB\u4E00", 1, {{0, 11}}, {31}, {U'C', U'\u4E00'}},
        LayoutCase{"empty text", U"", 0, {{}}, {0}, {}}),
    FONTED_CASE_NAMES(what));

} // namespace
} // namespace fonted::font::testing
