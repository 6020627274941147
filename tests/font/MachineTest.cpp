// hpgl and gcode: the layout of svg --text as strokes in millimetres, y
// upwards, for plotters and lasers. The HP-GL is drawn by a plotter
// program's own renderer and compared with the SVG picture; the G-code is
// read back line by line and its strokes compared with the picture's.
#include <nlohmann/json.hpp>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "MachineSupport.h"
#include "app/font/SvgPathData.h"
#include "app/font/TextSetting.h"
#include "app/font/machine/PenOrder.h"
#include "app/font/outline/Polylines.h"
#include "support/CaseNames.h"
#include "support/Processes.h"

namespace fonted::font::testing {
namespace {

// A: a peak, B: two curves, O: a closed curve, the space: nothing to draw.
const Glyphs CurvedGlyphs = {
    {65, glyph(40, {{96, 0, 200}, {34, 20, 0, 40, 200}})},
    {66,
     glyph(36,
           {{96, 0, 200}, {33, 0, 100}, {66, 40, 100, 40, 200, 0, 200, 40, 0, 40, 100, 0, 100}})},
    {79, glyph(50, {{96, 25, 0}, {66, 55, 0, 55, 200, 25, 200, -5, 200, -5, 0, 25, 0}})},
    {32, glyph(25, {{96, 0, 0}})}};

struct GcodeCase {
    const char* what;
    std::vector<std::string> options;
    std::string penDown = "G0 Z0", penUp = "G0 Z5";
    bool inOrder = false; // the strokes in the text's order
};

class GcodePrograms : public FontToolTest, public ::testing::WithParamInterface<GcodeCase> {};

TEST_P(GcodePrograms, TraceThePicturesStrokes) {
    writeFont(at("IN.FNT"), CurvedGlyphs);
    const std::vector<std::string> layout{"--text", "ABO\nOB A", "--size", "12mm"};
    std::vector<std::string> args{"gcode", at("IN.FNT"), at("out.gcode")};
    args.insert(args.end(), layout.begin(), layout.end());
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> svg{"svg", at("IN.FNT"), at("out.svg")};
    svg.insert(svg.end(), layout.begin(), layout.end());
    for (std::size_t i = 0; i < GetParam().options.size(); i += 2)
        if (GetParam().options[i] == "--align")
            svg.insert(svg.end(), {"--align", GetParam().options[i + 1]});
    ASSERT_EQ(runTool(svg).status, 0);

    const Program program =
        readGcode(readFile(at("out.gcode")), GetParam().penDown, GetParam().penUp);
    EXPECT_EQ(program.fault, "");
    // The default tolerance, and the rounding to a thousandth of a millimetre.
    expectSameStrokes(program.strokes, pictureStrokes(at("out.svg")), 0.01 + 0.001,
                      GetParam().inOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Options, GcodePrograms,
    ::testing::Values(
        GcodeCase{"defaults", {}},
        GcodeCase{"in the text's order", {"--order", "text"}, "G0 Z0", "G0 Z5", true},
        GcodeCase{"a laser",
                  {"--pen-down", "M3 S1000", "--pen-up", "M5", "--feed", "600"},
                  "M3 S1000",
                  "M5"},
        GcodeCase{"right aligned", {"--align", "right", "--order", "text"}, "G0 Z0", "G0 Z5", true},
        GcodeCase{"centred", {"--align", "center"}}),
    [](const auto& info) { return ::fonted::testing::caseName(info.param.what, info.index); });

TEST_F(FontToolTest, GcodeStrokesKeepTheirFeedAndTheFirstLinesOrigin) {
    // One stroke: the peak of A, from its foot at the origin.
    writeFont(at("IN.FNT"), {{65, glyph(40, {{96, 64, 176}, {34, 84, 16, 104, 176}})}});
    const ToolRun run = runTool(
        {"gcode", at("IN.FNT"), at("a.gcode"), "--text", "A", "--size", "128mm", "--feed", "750"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(at("a.gcode")),
              "G21\nG90\nG0 Z5\nG0 X0 Y0\nG0 Z0\nG1 X20 Y160 F750\nG1 X40 Y0\nG0 Z5\n");
}

// Commands given for the pen are written on a line of their own: a new line
// or another control character in one would smuggle in other lines.
TEST_F(FontToolTest, PenCommandsThatWouldBreakTheLineAreUsageErrors) {
    writeFont(at("IN.FNT"), CurvedGlyphs);
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"--pen-up", "M5\nG0 X9999"},
                                               {"--pen-down", "M3\rS1000"},
                                               {"--pen-down", "M3\tS1000"},
                                               {"--pen-up", std::string("M5\x7f")},
                                               {"--pen-up", ""}}) {
        std::vector<std::string> args{"gcode", at("IN.FNT"), at("out.gcode"), "--text", "A"};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << options[1];
        EXPECT_NE(run.err.find("--pen-up"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(at("out.gcode")));
    }
}

// ---- DXF, as other software reads it ------------------------------------

TEST_F(FontToolTest, DxfHoldsThePicturesStrokesInMillimetres) {
    writeFont(at("IN.FNT"), CurvedGlyphs);
    const std::vector<std::string> layout{"--text", "ABO\nOB A", "--cap-height",
                                          "9mm",    "--align",   "center"};
    std::vector<std::string> dxf{"dxf", at("IN.FNT"), at("t.dxf"), "--tolerance", "0.002"};
    std::vector<std::string> svg{"svg", at("IN.FNT"), at("t.svg")};
    dxf.insert(dxf.end(), layout.begin(), layout.end());
    svg.insert(svg.end(), layout.begin(), layout.end());
    const ToolRun run = runTool(dxf);
    ASSERT_EQ(run.status, 0) << run.err;
    // The text's order unless --order short is asked for: no note of travel.
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(runTool(svg).status, 0);
    const DxfReadings read = readDxfs({at("t.dxf")}, at("read.log"));
    if (!read.skipped.empty()) GTEST_SKIP() << read.skipped;
    ASSERT_EQ(read.documents.size(), 1u);
    const nlohmann::json& document = read.documents[0];
    EXPECT_EQ(document["insunits"], 4);
    EXPECT_TRUE(document["errors"].empty()) << document["errors"];
    expectSameStrokes(dxfStrokes(document), pictureStrokes(at("t.svg")), 0.002 + 1e-6, true);
}

// ---- HP-GL against the picture, both drawn by other programs -------------

struct Ink {
    int width = 0, height = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               dark[static_cast<std::size_t>(y * width + x)];
    }
};

// The dark pixels of a PNG, cut to the box that holds them.
bool readInk(const std::string& path, Ink& ink) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> gray(PNG_IMAGE_SIZE(image));
    png_color background{255, 255, 255};
    image.flags = 0;
    const bool read = png_image_finish_read(&image, &background, gray.data(), 0, nullptr) != 0;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    png_image_free(&image);
    if (!read) return false;
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (gray[static_cast<std::size_t>(y * width + x)] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return false;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    ink.dark.assign(static_cast<std::size_t>(ink.width * ink.height), false);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink.dark[static_cast<std::size_t>((y - top) * ink.width + x - left)] =
                gray[static_cast<std::size_t>(y * width + x)] < 128;
    return true;
}

// The dark pixels of `a` with no dark pixel of `b` within `reach` pixels,
// the two boxes' centres put together (a pen drawn a pixel wider on either
// side widens the box by two).
int strayPixels(const Ink& a, const Ink& b, int reach) {
    const int shiftX = (b.width - a.width) / 2, shiftY = (b.height - a.height) / 2;
    int stray = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.at(x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = b.at(x + shiftX + dx, y + shiftY + dy);
            if (!near) ++stray;
        }
    return stray;
}

bool haveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(FontToolTest, HpglDrawsAsThePicture) {
    if (!haveCommand("hp2xx") || !haveCommand("rsvg-convert"))
        GTEST_SKIP() << "hp2xx or rsvg-convert is missing (tools/setup.sh installs them)";
    // The curved glyphs, and a font of each kind of the test set where it
    // is at hand: the two programs' runs are slow, so not every font.
    std::vector<TestFont> fonts{{"", "curves"}};
    for (const TestFont& font : {TestFont{"import-hershey", HersheyFonts / "futural.jhf"},
                                 TestFont{"import-svgfont", SvgFonts / "EMSAllure.svg"},
                                 TestFont{"import-lff", LffFonts / "romans.lff"}})
        if (fs::exists(font.path)) fonts.push_back(font);
    for (const TestFont& font : fonts) {
        SCOPED_TRACE(font.path);
        if (font.import.empty())
            writeFont(at("IN.FNT"), CurvedGlyphs);
        else
            ASSERT_EQ(runTool({font.import, font.path.string(), at("IN.FNT")}).status, 0);
        // 10 pixels to the millimetre, a pen of 0.3 mm.
        const std::vector<std::string> layout{
            "--text",  font.import.empty() ? "ABO\nO BA" : "The quick brown fox\njumps over",
            "--size",  "20mm",
            "--align", "center"};
        std::vector<std::string> svg{"svg", at("IN.FNT"), at("t.svg"), "--stroke-width", "0.3mm"};
        std::vector<std::string> hpgl{"hpgl", at("IN.FNT"), at("t.hpgl")};
        svg.insert(svg.end(), layout.begin(), layout.end());
        hpgl.insert(hpgl.end(), layout.begin(), layout.end());
        ASSERT_EQ(runTool(svg).status, 0);
        const ToolRun run = runTool(hpgl);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(readFile(at("t.hpgl")).starts_with("IN;SP1;"));
        EXPECT_TRUE(readFile(at("t.hpgl")).ends_with("PU;SP0;\n"));
        ASSERT_EQ(fonted::testing::commandOutput("cd '" + dir.string() +
                                                 "' && hp2xx -q -m png -t -d 254 -p 3 -f h.png "
                                                 "t.hpgl && rsvg-convert -d 254 -p 254 -b white "
                                                 "-o s.png t.svg"),
                  "");
        Ink plotted, pictured;
        ASSERT_TRUE(readInk(at("h.png"), plotted));
        ASSERT_TRUE(readInk(at("s.png"), pictured));
        EXPECT_NEAR(plotted.width, pictured.width, 3);
        EXPECT_NEAR(plotted.height, pictured.height, 3);
        // Every dark pixel within 0.3 mm (the pen's width) of the other
        // picture's, both ways, and all but one in a thousand within 0.2 mm:
        // the two programs join the pen's strokes at sharp turns each in its
        // own way.
        for (const auto& [a, b] :
             {std::pair{&plotted, &pictured}, std::pair{&pictured, &plotted}}) {
            const auto dark = std::count(a->dark.begin(), a->dark.end(), true);
            EXPECT_EQ(strayPixels(*a, *b, 3), 0);
            EXPECT_LE(strayPixels(*a, *b, 2), dark / 1000);
        }
    }
}

// ---- The short order -----------------------------------------------------

// Every stroke of `ordered` is one of `given`, its points the same or
// exactly reversed, each used once.
void expectSameStrokesReordered(const std::vector<PenPath>& ordered,
                                const std::vector<PenPath>& given) {
    ASSERT_EQ(ordered.size(), given.size());
    std::vector<bool> used(given.size(), false);
    for (const PenPath& path : ordered) {
        bool found = false;
        for (std::size_t k = 0; k < given.size() && !found; ++k) {
            if (used[k]) continue;
            Stroke reversed(given[k].points.rbegin(), given[k].points.rend());
            if (path.points == given[k].points || path.points == reversed) used[k] = found = true;
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(FontToolTest, TheShortOrderShortensThePenUpTravel) {
    const fs::path futural = HersheyFonts / "futural.jhf";
    if (!fs::exists(futural)) GTEST_SKIP() << "no " << futural;
    ASSERT_EQ(runTool({"import-hershey", futural.string(), at("F.FNT")}).status, 0);
    auto table = std::make_unique<GlyphTable>();
    auto header = std::make_unique<FontHeader>();
    readFontAt(at("F.FNT"), *table, *header);
    const TextFont font = textFontOf(*table);
    TextLayout layout;
    layout.emSize = 10;
    layout.unit = "mm";

    std::vector<std::string> texts{"The quick brown fox jumps over the lazy dog"};
    std::mt19937 random(1234);
    for (int length : {30, 200, 1500}) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += random() % 12 == 0 ? '\n' : static_cast<char>(33 + random() % 94);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::vector<std::string> notes;
        const std::vector<PenPath> given = setTextPaths(font, text, layout, 0.01, notes);
        const std::vector<PenPath> greedy = nearestNeighbourOrder(given);
        const std::vector<PenPath> shortest = shortOrder(given);
        expectSameStrokesReordered(greedy, given);
        expectSameStrokesReordered(shortest, given);
        const double asGiven = penUpTravel(given), nearest = penUpTravel(greedy),
                     travel = penUpTravel(shortest);
        EXPECT_LE(travel, nearest) << text;
        EXPECT_LE(nearest, asGiven) << text;
        if (text == texts.front()) {
            EXPECT_LE(travel, 0.75 * asGiven);
        }
    }

    // The tool says how much shorter.
    const ToolRun run =
        runTool({"hpgl", at("F.FNT"), at("f.hpgl"), "--text", texts.front(), "--size", "10mm"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("pen-up travel "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" mm in the short order"), std::string::npos) << run.err;
}

} // namespace
} // namespace fonted::font::testing
