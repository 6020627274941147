// import-lff and export-lff: .lff fonts byte for byte as the grid's em says,
// arcs within half a grid unit, references drawn in place, malformed lines
// skipped with their line numbers; every font of the test set imported and
// taken by the editor; polyline fonts out and in again unchanged, and the
// exported files read back by the format's own rules.
#include <cmath>
#include <set>
#include <sstream>

#include "FontToolSupport.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "support/CaseNames.h"

namespace fonted::font::testing {
namespace {

struct SmallLff {
    const char* what;
    std::string text;
    Glyphs glyphs;                  // every other code empty
    std::vector<std::string> notes; // each on standard error
};

class SmallLffFonts : public FontToolTest, public ::testing::WithParamInterface<SmallLff> {};

TEST_P(SmallLffFonts, ComeOutAsTheGridsEmSays) {
    writeFile(at("small.lff"), GetParam().text);
    const ToolRun run = runTool({"import-lff", at("small.lff"), at("OUT.FNT")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readGlyphs(dir, "OUT"), GetParam().glyphs);
    for (const std::string& note : GetParam().notes)
        EXPECT_NE(run.err.find(note), std::string::npos) << note << " in:\n" << run.err;
    if (GetParam().notes.empty()) {
        EXPECT_EQ(run.err, "");
    }
}

// 12 units to the em, 128 grid units: a unit is 32 / 3 grid units, x from
// column 64, y upwards from row 176. The letter spacing of 3 units is 32
// grid units, the word spacing of 6.75 units 72.
INSTANTIATE_TEST_SUITE_P(
    Import, SmallLffFonts,
    ::testing::Values(
        SmallLff{
            "polylines, a reference, a half circle, the space, a second A",
            "# Format:            LibreCAD Font 1\n"
            "# Name:              Small\n"
            "# LetterSpacing:     3\n"
            "# WordSpacing:       6.75\n\n"
            "[0020]\n\n"
            "[0041] A\n0,0;4.5,9;9,0\nC002d\n\n"
            "[002D] -\n1.5,3;7.5,3\n\n"
            "[#0042] B\n0,0;6,0,A1\n\n"
            "[0041] A\n0,0;1,1\n",
            {{32, {72, 96, 0, 0, 224}},
             // The rightmost point (160) less the origin, plus 32.
             {65, {128, 96, 64, 176, 34, 112, 80, 160, 176, 96, 80, 144, 33, 144, 144, 224}},
             {45, {112, 96, 80, 144, 33, 144, 144, 224}},
             // Bulge 1: half a turn anticlockwise, below the chord, as
             // two quarter-circle cubics about (96, 176), radius 32.
             {66,
              {96, 96, 64, 176, 66, 64, 194, 78, 208, 96, 208, 114, 208, 128, 194, 128, 176, 224}}},
            {}},
        SmallLff{"numbers in exponent form; malformed lines and references skipped",
                 "[0043] C\n"
                 "1.5e0,0;+3,9.0E0\n"
                 "0,0;x,1\n"
                 "C0043\n"
                 "C0099\n"
                 "C0044\n"
                 "0,0;1e7,1\n"
                 "[0044] D\nC0045\n"
                 "[0045] E\nC0044\n0,0;3,0\n"
                 "[0046] F\n0,0;nan,1\n",
                 {{32, {72, 96, 0, 0, 224}}, // no space in the file: the word spacing's
                  {67, {64, 96, 80, 176, 33, 96, 80, 96, 64, 176, 33, 96, 176, 224}},
                  {68, {64, 96, 64, 176, 33, 96, 176, 224}},
                  {69, {64, 96, 64, 176, 33, 96, 176, 224}}},
                 {"line 3: a vertex that is not two numbers",
                  "line 4: a reference to the glyph itself",
                  "line 5: a reference to U+0099, which the font does not have",
                  "line 7: a vertex that is not two numbers within a million units",
                  "line 11: a reference to U+0044, which refers back to this glyph",
                  "line 14: a vertex"}},
        SmallLff{"no space: a blank glyph as wide as the word spacing",
                 "# WordSpacing: 9\n[0041] A\n0,0;4.5,9\n",
                 {{32, {96, 96, 0, 0, 224}}, {65, {80, 96, 64, 176, 33, 112, 80, 224}}},
                 {}},
        SmallLff{
            "a space of its own stays as it is",
            "# WordSpacing: 9\n[0020]\n0,0;1,0\n[0041] A\n0,0;4.5,9\n",
            {{32, {43, 96, 64, 176, 33, 75, 176, 224}}, {65, {80, 96, 64, 176, 33, 112, 80, 224}}},
            {}}),
    FONTED_CASE_NAMES(what));

// The circle of bulge 1 between (0, 0) and (6, 0): every point drawn within
// half a grid unit of it (the curve sampled finely).
TEST_F(FontToolTest, ArcsAreDrawnWithinHalfAGridUnit) {
    writeFile(at("arcs.lff"), "[0041] A\n0,0;6,0,A1;0,0,A0.4142;0,0,A-0.2\n");
    ASSERT_EQ(runTool({"import-lff", at("arcs.lff"), at("OUT.FNT")}).status, 0);
    auto table = std::make_unique<GlyphTable>();
    auto header = std::make_unique<FontHeader>();
    readFontAt(at("OUT.FNT"), *table, *header);
    const GlyphDrawing drawing = glyphDrawing((*table)[65 - FirstCode]);
    ASSERT_TRUE(drawing.complete);
    // Grid: the circle about (96, 176) of radius 32 through both ends; the
    // two arcs back have other centres: those are checked for staying on
    // their chords' circles by their ends only.
    OutlinePoint pen = drawing.pieces.front().points.front();
    int checked = 0;
    for (const OutlinePiece& piece : drawing.pieces) {
        if (piece.kind != PieceKind::Curves) {
            pen = piece.points.back();
            continue;
        }
        for (std::size_t i = 0; i + 2 < piece.points.size(); i += 3) {
            const OutlinePoint p0 = pen, p1 = piece.points[i], p2 = piece.points[i + 1],
                               p3 = piece.points[i + 2];
            pen = p3;
            if (checked >= 2) continue; // the first half circle's two quarters
            ++checked;
            for (int k = 0; k <= 100; ++k) {
                const double t = k / 100.0, u = 1 - t;
                const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x +
                                 t * t * t * p3.x;
                const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y +
                                 t * t * t * p3.y;
                EXPECT_NEAR(std::hypot(x - 96, y - 176), 32, 0.5 + 0.71) << t; // and the rounding
                EXPECT_GE(y, 176 - 0.5) << "below the chord";
            }
        }
    }
    EXPECT_EQ(checked, 2);
    // Back to the start along a quarter circle (bulge tan 22.5 degrees) and a
    // flatter arc the other way: the pen ends where it started.
    EXPECT_EQ(pen, (OutlinePoint{64, 176}));
}

// ---- The test set -------------------------------------------------------

// The code point of a glyph header line ("[0041]" or "[#0041]", after any
// blanks), -1 for any other line.
long headerCodePoint(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t\r\f\v");
    if (at == std::string::npos || line[at] != '[') return -1;
    if (++at < line.size() && line[at] == '#') ++at;
    const std::size_t digits = line.find_first_not_of("0123456789ABCDEFabcdef", at);
    if (digits == at || digits == std::string::npos || line[digits] != ']') return -1;
    return static_cast<long>(std::stoul(line.substr(at, digits - at), nullptr, 16));
}

// The codes of a file's glyph headers that a font file holds.
std::set<int> codesOf(const std::string& text) {
    std::set<int> codes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const long point = headerCodePoint(line);
        if (point < 0) continue;
        const int code = codeForCharacter(static_cast<char32_t>(point));
        if (code >= 0 && code != 127) codes.insert(code);
    }
    return codes;
}

bool holdsCurves(const Glyphs& glyphs) {
    for (const auto& [code, bytes] : glyphs) {
        GlyphRecord record{};
        record[0] = static_cast<std::int16_t>(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            record[i + 1] = static_cast<std::int16_t>(bytes[i]);
        for (const OutlinePiece& piece : glyphDrawing(record).pieces)
            if (piece.kind == PieceKind::Curves) return true;
    }
    return false;
}

// An .lff file read by the format's rules: the spacings and each glyph's
// polylines in the file's units.
struct LffRead {
    double letterSpacing = -1, wordSpacing = -1;
    std::map<int, std::vector<std::vector<OutlinePoint>>> glyphs;
};

LffRead readLff(const std::string& text) {
    LffRead read;
    std::istringstream lines(text);
    int code = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# LetterSpacing:", 0) == 0) read.letterSpacing = std::stod(line.substr(16));
        if (line.rfind("# WordSpacing:", 0) == 0) read.wordSpacing = std::stod(line.substr(14));
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            code = codeForCharacter(static_cast<char32_t>(std::stoul(line.substr(1), nullptr, 16)));
            read.glyphs[code];
            continue;
        }
        std::vector<OutlinePoint> polyline;
        std::istringstream vertices(line);
        for (std::string vertex; std::getline(vertices, vertex, ';');) {
            const std::size_t comma = vertex.find(',');
            EXPECT_EQ(vertex.find(',', comma + 1), std::string::npos) << "no arcs: " << line;
            polyline.push_back(
                {std::stod(vertex.substr(0, comma)), std::stod(vertex.substr(comma + 1))});
        }
        read.glyphs[code].push_back(polyline);
    }
    return read;
}

TEST_F(FontToolTest, EveryLffFontOfTheTestSetImportsAndComesBack) {
    const std::vector<fs::path> fonts = filesIn(LffFonts, ".lff");
    if (fonts.empty())
        GTEST_SKIP() << "no .lff fonts in " << LffFonts << " (make lff-fonts fetches them)";
    int polylineFonts = 0;
    for (const fs::path& font : fonts) {
        const std::vector<int> codes = importAndCheck(dir, "import-lff", font);
        std::set<int> expected = codesOf(readFile(font));
        expected.insert(32); // the space: the file's own or the word spacing's
        EXPECT_EQ(std::set<int>(codes.begin(), codes.end()), expected) << font;

        const std::string name = upper(font.stem().string());
        // Words are set apart.
        const ToolRun text =
            runTool({"svg", at(name + ".FNT"), at("text.svg"), "--text", "Hello World"});
        EXPECT_EQ(text.status, 0) << font;
        EXPECT_EQ(text.err.find("U+0020"), std::string::npos) << font << ": " << text.err;

        ASSERT_EQ(runTool({"export-lff", at(name + ".FNT"), at("out.lff")}).status, 0) << font;
        const Glyphs imported = readGlyphs(dir, name);
        const LffRead read = readLff(readFile(at("out.lff")));

        // By the format's rules: every vertex on the grid point it came
        // from, the advances the spacings give.
        const double grid = 128.0 / 12;
        EXPECT_GE(read.letterSpacing, 0) << font;
        for (const auto& [code, bytes] : imported) {
            const auto found = read.glyphs.find(code);
            ASSERT_NE(found, read.glyphs.end()) << font << " code " << code;
            double rightmost = -1;
            for (const auto& polyline : found->second)
                for (const OutlinePoint& p : polyline) {
                    const double x = 64 + p.x * grid, y = 176 - p.y * grid;
                    EXPECT_GE(x, -0.5);
                    EXPECT_LE(x, 255.5);
                    EXPECT_GE(y, -0.5);
                    EXPECT_LE(y, 255.5);
                    rightmost = std::max(rightmost, p.x);
                }
            const double advance = found->second.empty() ? read.wordSpacing
                                                         : std::nearbyint(rightmost * grid) / grid +
                                                               read.letterSpacing;
            if (!holdsCurves({{code, bytes}})) {
                EXPECT_NEAR(advance * grid, bytes[0], 1e-6) << font << " code " << code;
            }
        }

        // Polyline fonts come back byte for byte.
        if (holdsCurves(imported)) continue;
        ++polylineFonts;
        const ToolRun back = runTool({"import-lff", at("out.lff"), at("BACK.FNT")});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(readGlyphs(dir, "BACK"), imported) << font;
    }
    EXPECT_GT(polylineFonts, 0);
}

TEST_F(FontToolTest, ExportedLffCurvesAreFlattenedWithinATenthOfAGridUnit) {
    // A quarter circle of radius 64 about (64, 176) as one cubic.
    writeFont(at("IN.FNT"), {{79, glyph(80, {{96, 128, 176}, {65, 128, 141, 99, 112, 64, 112}})}});
    ASSERT_EQ(runTool({"export-lff", at("IN.FNT"), at("out.lff")}).status, 0);
    const LffRead read = readLff(readFile(at("out.lff")));
    ASSERT_EQ(read.glyphs.at(79).size(), 1u);
    const std::vector<OutlinePoint>& line = read.glyphs.at(79).front();
    EXPECT_GT(line.size(), 4u);
    // Each chord's middle lies within a tenth of a grid unit of the cubic
    // (checked against the cubic sampled finely).
    std::vector<OutlinePoint> curve;
    for (int k = 0; k <= 2000; ++k) {
        const double t = k / 2000.0, u = 1 - t;
        curve.push_back(
            {u * u * u * 128 + 3 * u * u * t * 128 + 3 * u * t * t * 99 + t * t * t * 64,
             u * u * u * 176 + 3 * u * u * t * 141 + 3 * u * t * t * 112 + t * t * t * 112});
    }
    const double grid = 128.0 / 12;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double mx = 64 + (line[i].x + line[i + 1].x) / 2 * grid;
        const double my = 176 - (line[i].y + line[i + 1].y) / 2 * grid;
        double nearest = HUGE_VAL;
        for (const OutlinePoint& c : curve)
            nearest = std::min(nearest, std::hypot(c.x - mx, c.y - my));
        EXPECT_LE(nearest, 0.1 + 0.01) << i;
    }
}

TEST_F(FontToolTest, DeepAndDoublingChainsOfReferencesFinish) {
    // 'A' draws glyph 1 twice, which draws glyph 2 twice, and so on 20,000
    // deep: far more vertices than a glyph may have, and far deeper than a
    // call stack.
    std::string text = "[0041] A\nC10000\nC10000\n";
    for (int i = 0; i < 20000; ++i) {
        char glyph[64];
        std::snprintf(glyph, sizeof glyph, "[%X]\nC%X\nC%X\n", 0x10000 + i, 0x10001 + i,
                      0x10001 + i);
        text += glyph;
    }
    char last[64];
    std::snprintf(last, sizeof last, "[%X]\n0,0;1,1\n", 0x10000 + 20000);
    text += last;
    writeFile(at("chain.lff"), text);
    const ToolRun run = runTool({"import-lff", at("chain.lff"), at("OUT.FNT")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("more than 20000 vertices"), std::string::npos) << run.err;
    const Glyphs glyphs = readGlyphs(dir, "OUT");
    ASSERT_EQ(glyphs.count(65), 1u);
    EXPECT_TRUE(checkGlyph(loadInEditor(dir, "OUT").record(65 - 32)).drawnInFull);

    // The 20,000 characters beyond the codes would each draw the most a
    // glyph may: together they keep to a budget, and the rest are left out
    // with a note, rather than the import taking gigabytes.
    const ToolRun set = runTool({"import-lff", at("chain.lff"), at("chain.fntset"), "--set"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.err.find("characters beyond the codes left out: together they would draw more "
                           "than 4000000 vertices"),
              std::string::npos)
        << set.err;
}

} // namespace
} // namespace fonted::font::testing
