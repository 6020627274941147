// info: the name, the leading bytes, and per glyph its byte count and the
// problems the decoding pass would repair or the renderer could not draw,
// found in fonts made to have them.
#include <algorithm>
#include <cstdio>
#include <map>

#include "FontToolSupport.h"
#include "app/font/FontInfo.h"
#include "app/font/ToolFiles.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

// Full polylines of 32 points each, after a move: 1 + 3 + 65 n bytes.
GlyphBytes fullPolylines(int n) {
    GlyphBytes bytes{20, 96, 0, 0};
    for (int k = 0; k < n; ++k) {
        bytes.push_back(64);
        for (int i = 0; i < 32; ++i) bytes.insert(bytes.end(), {i, k});
    }
    return bytes;
}

GlyphBytes then(GlyphBytes bytes, std::initializer_list<int> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

struct ProblemCase {
    const char* what;
    GlyphBytes bytes;
    std::vector<GlyphProblem> problems; // the first ones found, in order
    int byte;                           // where the first shows
    bool repaired;
};

class Problems : public FontToolTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(Problems, AreFoundWhereTheyAre) {
    const ProblemCase& c = GetParam();
    auto table = std::make_unique<GlyphTable>();
    putGlyph(*table, 65, c.bytes);
    std::vector<std::string> notes;
    writeFontAt(at("P.FNT"), *table, "P", notes);
    auto loaded = std::make_unique<GlyphTable>();
    auto header = std::make_unique<FontHeader>();
    readFontAt(at("P.FNT"), *loaded, *header);
    const FontReport report = inspectFont(*loaded, *header);
    ASSERT_EQ(report.glyphs.size(), 1u);
    const GlyphReport& glyph = report.glyphs.front();
    EXPECT_EQ(glyph.code, 65);
    EXPECT_EQ(glyph.byteCount, static_cast<int>(c.bytes.size()));
    std::vector<GlyphProblem> kinds;
    for (const ProblemNote& note : glyph.problems) kinds.push_back(note.kind);
    kinds.resize(std::min(kinds.size(), c.problems.size()));
    EXPECT_EQ(kinds, c.problems);
    if (!glyph.problems.empty()) {
        EXPECT_EQ(glyph.problems.front().byte, c.byte);
    }
    EXPECT_EQ(glyph.repaired, c.repaired);
    // The editor agrees: a glyph is repaired exactly when its decoding pass
    // changes its bytes.
    EXPECT_EQ(!checkGlyph((*loaded)[65 - 32]).unchanged, c.repaired);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, Problems,
    ::testing::Values(
        ProblemCase{"sound", {20, 96, 10, 10, 33, 10, 200, 224}, {}, 0, false},
        ProblemCase{
            "byte 2 not the move", {20, 33, 10, 10, 224}, {GlyphProblem::BrokenStart}, 2, true},
        ProblemCase{"the width only", {20}, {GlyphProblem::BrokenStart}, 2, true},
        ProblemCase{"a move without one more byte",
                    {20, 96, 10, 10},
                    {GlyphProblem::MoveLengthRule},
                    2,
                    true},
        ProblemCase{
            "no end byte", {20, 96, 10, 10, 33, 10, 200}, {GlyphProblem::MissingEnd}, 0, false},
        ProblemCase{
            "a stop byte", {20, 96, 10, 10, 0, 33, 1, 1, 224}, {GlyphProblem::StopByte}, 5, false},
        ProblemCase{"an inert byte",
                    {20, 96, 10, 10, 5, 33, 1, 1, 224},
                    {GlyphProblem::InertByte},
                    5,
                    false},
        ProblemCase{"a polyline short of points",
                    {20, 96, 10, 10, 35, 1, 1, 224},
                    {GlyphProblem::UnreadPoints},
                    5,
                    false},
        ProblemCase{"bytes after the end",
                    {20, 96, 10, 10, 33, 1, 1, 224, 33, 5, 5},
                    {GlyphProblem::BytesAfterEnd},
                    9,
                    false},
        ProblemCase{"points beyond slot 200",
                    then(fullPolylines(3), {35, 1, 1, 2, 2, 3, 3, 224}),
                    {GlyphProblem::PointsPastSlot200},
                    200,
                    false},
        ProblemCase{"a move at byte 200",
                    then(fullPolylines(3), {96, 1, 1, 33, 2, 2, 224}),
                    {GlyphProblem::MoveLengthRule},
                    200,
                    true}),
    FONTED_CASE_NAMES(what));

TEST_F(FontToolTest, InfoShowsNameLeadingBytesAndOneLinePerGlyph) {
    // A file as another program may have written it: leading bytes, a glyph
    // of 300 bytes (more than a record keeps) and an offset table that goes
    // down after it.
    std::string file = {1, 2, 3, 4, 3, 'A', 'b', 'c'};
    std::vector<int> entries(125, 300);
    entries[0] = 0;
    entries[2] = 250; // glyph 1 (code 33): 250 - 300 < 0
    entries[3] = 258;
    for (int j = 4; j < 125; ++j) entries[j] = 258;
    for (int e : entries) file += {static_cast<char>(e >> 8), static_cast<char>(e & 0xFF)};
    std::string glyph0 = {20, 96, 10, 10};
    glyph0 += std::string(295, 32); // empty polylines, then the end
    glyph0 += static_cast<char>(224);
    file += glyph0;
    file += std::string{20, 96, 10, 10, 33, 10, 20, static_cast<char>(224)};
    writeFile(at("other.fnt"), file);

    const ToolRun run = runTool({"info", at("other.fnt")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("name: \"Abc\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("leading bytes: 1 2 3 4"), std::string::npos) << run.out;
    std::map<int, std::string> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) {
        int code = 0;
        if (std::sscanf(line.c_str(), "%d", &code) == 1) lines[code] = line;
    }
    EXPECT_NE(lines[32].find("the file holds 300 bytes"), std::string::npos) << lines[32];
    EXPECT_NE(lines[32].find(" 250 "), std::string::npos) << "the bytes kept: " << lines[32];
    EXPECT_NE(lines[33].find("offset table goes down"), std::string::npos) << lines[33];
    EXPECT_EQ(lines[34].substr(lines[34].size() - 8), "       8") << "no problem: " << lines[34];
    EXPECT_EQ(lines.count(35), 0u) << "empty glyphs are not listed";
}

} // namespace
} // namespace fonted::font::testing
